#pragma once

#include <QObject>

#include <memory>

namespace slate {

class AppServices;
class CBasePhotoDlg;
class COrrin_SlateDlg;
class LogoReplyHandlers;
class MainWindowProjects;

// Backgrounds and logos joined to the main window: the background panel and
// its two menu commands, its replies, and its project sections.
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
    LogoReplyHandlers &LogoReplies() { return *m_logoReplies; }

private:
    COrrin_SlateDlg &m_window;
    MainWindowProjects &m_projects;
    CBasePhotoDlg *m_panel = nullptr;
    std::unique_ptr<LogoReplyHandlers> m_logoReplies;
};

} // namespace slate
