#pragma once

#include <QObject>

#include <memory>

namespace slate {

class AppServices;
class CBasePhotoDlg;
class COrrin_SlateDlg;
class CaptionReplyHandlers;
class LogoReplyHandlers;
class MSubTitleDlg;
class MainWindowProjects;

// Captions, backgrounds and logos joined to the main window: the background
// panel and its two menu commands, its replies and its project sections; the
// caption panel, its menu command and its replies.
class MainWindowOverlays : public QObject {
    Q_OBJECT
public:
    // Before the window's start-up: the panel, the replies and the sections,
    // on the services' link and output table.
    MainWindowOverlays(COrrin_SlateDlg &window, AppServices &services, MainWindowProjects &projects);
    ~MainWindowOverlays() override;
    // After the start-up, when the menu exists.
    void ConnectMenu();

    CBasePhotoDlg *BackgroundPanel() const { return m_panel; }
    MSubTitleDlg *CaptionPanel() const { return m_captions; }
    LogoReplyHandlers &LogoReplies() { return *m_logoReplies; }

private:
    COrrin_SlateDlg &m_window;
    MainWindowProjects &m_projects;
    CBasePhotoDlg *m_panel = nullptr;
    std::unique_ptr<LogoReplyHandlers> m_logoReplies;
    MSubTitleDlg *m_captions = nullptr;
    std::unique_ptr<CaptionReplyHandlers> m_captionReplies;
};

} // namespace slate
