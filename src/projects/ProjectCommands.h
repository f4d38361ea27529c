#pragma once

#include "projects/NewProjectWizard.h"

#include <QString>

#include <functional>
#include <optional>

namespace slate {

class ProjectSession;

// What the project commands ask of the window; each may be replaced in tests.
struct ProjectCommandHooks {
    std::function<bool()> ensureLogin;
    std::function<QString()> chooseOpenFile; // empty: cancelled
    std::function<QString()> chooseSaveFile; // empty: cancelled
    std::function<std::optional<NewProject>()> runWizard;
    std::function<void(const QString &text)> message;
    // The new project's layout: screens and layers removed, the layout type
    // set, the screens of the arrangement built, the output view shown.
    std::function<void(const NewProject &project)> buildNewProject;
    std::function<void(const QString &path)> rememberProject; // "Info.ini" [Project] FilePath
    std::function<void(const QString &line)> log;
};

// "Open Project", "Save Project" and "New Project" of the main menu.
class ProjectCommands {
public:
    ProjectCommands(ProjectSession &session, ProjectCommandHooks hooks);

    // The hooks as set (tests replace the dialogs here).
    ProjectCommandHooks &Hooks() { return hooks_; }

    void OnOpenProject();
    void OnSaveProject();
    void OnNewProject();

    // True for an existing file; otherwise the operator is told, false.
    bool CheckFileExists(const QString &path) const;
    // A project saved under a name that is not there yet gets a folder of its
    // own: folder/Hall.pro becomes folder/Hall/Hall.pro (the folder made). A
    // link there is no free name, wherever it leads: the path as chosen.
    static QString ProjectSavePath(const QString &chosen, const std::function<void(const QString &)> &log);

private:
    ProjectSession &session_;
    ProjectCommandHooks hooks_;
};

} // namespace slate
