#pragma once

#include "projects/ProjectCommands.h"
#include "projects/ProjectSectionRegistry.h"
#include "projects/ProjectSession.h"

#include <QObject>

#include <memory>

namespace slate {

class AppServices;
class COrrin_SlateDlg;

// The project subsystem joined to the main window: its section owners, the
// save and load session behind the window's project signals, and the
// commands New, Open and Save Project of its menu.
class MainWindowProjects : public QObject {
    Q_OBJECT
public:
    // Before the window's start-up: the sections and the signals. Saves and
    // loads run on the services' job queue.
    MainWindowProjects(COrrin_SlateDlg &window, AppServices &services);
    ~MainWindowProjects() override;
    // After the start-up, when the menu exists.
    void ConnectMenu();

    ProjectSectionRegistry &Registry() { return m_registry; }
    ProjectSession &Session() { return *m_session; }
    ProjectCommands &Commands() { return *m_commands; }

private:
    void onSaveRequested(const QString &path);

    COrrin_SlateDlg &m_window;
    ProjectSectionRegistry m_registry;
    std::unique_ptr<ProjectSession> m_session;
    std::unique_ptr<ProjectCommands> m_commands;
};

} // namespace slate
