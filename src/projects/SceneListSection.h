#pragma once

#include "device/files/ProjectSection.h"

#include <QStringList>

#include <functional>

namespace slate {

// The scene list in a project file: "Scene-%d" with FilePath and FileName,
// written only into the file that becomes the current project and read only
// when a project is opened. A save under a new name ("Save Project" to
// another file) first copies the scene files of the project it came from.
class SceneListSection : public ProjectSectionOwner {
public:
    // names: the list to write; apply: the list read from an opened project.
    SceneListSection(std::function<QStringList()> names, std::function<void(const QStringList &)> apply);

    ProjectFillStep FillStep() const override { return ProjectFillStep::Scenes; }
    QStringList Families() const override { return {QStringLiteral("Scene")}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

private:
    std::function<QStringList()> names_;
    std::function<void(const QStringList &)> apply_;
};

// Copies each scene file from one project's folder to another's, each copy
// written whole; nothing when the folders are the same. Only regular files
// no larger than a project file may be are copied. The names that could not
// be copied.
QStringList CopySceneFiles(const QString &fromProject, const QString &toProject, const QStringList &names);

} // namespace slate
