#pragma once

#include "projects/PresetCommands.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectSectionRegistry.h"
#include "projects/ProjectSession.h"

#include "device/link/ThreadHop.h"

#include <QObject>

#include <functional>
#include <memory>

namespace slate {

class AppServices;
class COrrin_SlateDlg;
class CPresetRenameDlg;
class CCustomScheduleDlg;
class CRunScheduleDlg;
class RelabelOnShow;

// The project subsystem joined to the main window: its section owners, the
// save and load session behind the window's project signals, the commands
// New, Open and Save Project of its menu, the preset commands with their
// panel, and the file side of the scene panels.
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
    PresetCommands &Presets() { return m_presets; }
    // Built when its menu item is first chosen; null before.
    CPresetRenameDlg *PresetPanel() const { return m_presetPanel; }
    // The schedule windows, built when first opened or asked for.
    CCustomScheduleDlg *ScheduleEditorDlg();
    CRunScheduleDlg *ScheduleRunnerDlg();

private:
    void onSaveRequested(const QString &path);
    // The close's save of the project (the layout shown, or the one kept
    // before a look); what to tell the operator, if anything.
    QString saveAtClose(const QString &path, bool keptBeforeLook, const std::function<bool()> &agreeToEmpty);
    void connectPresets();
    void connectScenes();
    void connectSchedules();

    COrrin_SlateDlg &m_window;
    AppServices &m_services;
    ProjectSectionRegistry m_registry;
    std::unique_ptr<ProjectSession> m_session;
    std::unique_ptr<ProjectCommands> m_commands;
    PresetCommands m_presets;
    CPresetRenameDlg *m_presetPanel = nullptr; // the window's child, made after us and ended by us
    CCustomScheduleDlg *m_scheduleEditor = nullptr;
    CRunScheduleDlg *m_scheduleRunner = nullptr;
    std::function<CCustomScheduleDlg *()> m_makeScheduleEditor;
    std::function<CRunScheduleDlg *()> m_makeScheduleRunner;
    RelabelOnShow *m_scheduleEditorTexts = nullptr;
    RelabelOnShow *m_scheduleRunnerTexts = nullptr;
    ThreadHop *m_hop = new ThreadHop(this); // the project queue's answers to the window thread
};

} // namespace slate
