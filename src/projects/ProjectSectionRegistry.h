#pragma once

#include "device/files/ProjectSection.h"

#include <memory>
#include <vector>

namespace slate {

// The owners of the project file's sections, and the two things a save and a
// load need of them all at once. Window thread only.
class ProjectSectionRegistry {
public:
    void Register(std::shared_ptr<ProjectSectionOwner> owner);

    // The captured writes of every owner, in fill order (owners of one step in
    // the order they were registered).
    std::vector<ProjectSectionWrite> CaptureSave(const ProjectSaveOptions &options) const;
    // Those of the owners of one step only.
    std::vector<ProjectSectionWrite> CaptureSave(const ProjectSaveOptions &options, ProjectFillStep step) const;
    // The families read by the owners of the steps filled after `step`.
    QStringList FamiliesFilledAfter(ProjectFillStep step) const;

    struct Reader {
        QStringList families;
        std::unique_ptr<ProjectSectionReader> reader;
    };
    // A fresh reader of every owner that reads this kind of load, in fill order.
    std::vector<Reader> NewReaders(const ProjectLoadOptions &options) const;

private:
    std::vector<std::shared_ptr<ProjectSectionOwner>> ordered() const;

    std::vector<std::shared_ptr<ProjectSectionOwner>> owners_;
};

} // namespace slate
