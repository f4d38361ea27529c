/*
 * Holds the section owners in the order they were registered and gathers from them what a save
 * writes and what a load reads. ordered() returns a copy sorted by FillStep with a stable sort, so
 * owners of one step keep their registration order. The full CaptureSave and NewReaders walk that
 * copy. The per-step CaptureSave and FamiliesFilledAfter walk registration order. An owner that
 * returns an empty write or no reader is left out.
 */
#include "projects/ProjectSectionRegistry.h"

#include <algorithm>

namespace slate {

void ProjectSectionRegistry::Register(std::shared_ptr<ProjectSectionOwner> owner)
{
    // A null owner is ignored, so every stored owner can be dereferenced without a check.
    if (owner)
        owners_.push_back(std::move(owner));
}

std::vector<std::shared_ptr<ProjectSectionOwner>> ProjectSectionRegistry::ordered() const
{
    // Example: owners A(step 2), B(1), C(2) registered in that order come out B, A, C, while
    // owners_ keeps A, B, C.
    auto owners = owners_;
    std::stable_sort(owners.begin(), owners.end(),
                     [](const auto &a, const auto &b) { return a->FillStep() < b->FillStep(); });
    return owners;
}

std::vector<ProjectSectionWrite> ProjectSectionRegistry::CaptureSave(const ProjectSaveOptions &options) const
{
    std::vector<ProjectSectionWrite> writes;
    for (const auto &owner : ordered()) {
        // A write that tests false means the owner has nothing to save for these options.
        if (ProjectSectionWrite write = owner->CaptureSave(options))
            writes.push_back(std::move(write));
    }
    return writes;
}

std::vector<ProjectSectionWrite> ProjectSectionRegistry::CaptureSave(const ProjectSaveOptions &options,
                                                                    ProjectFillStep step) const
{
    std::vector<ProjectSectionWrite> writes;
    for (const auto &owner : owners_) {
        if (owner->FillStep() != step)
            continue;
        if (ProjectSectionWrite write = owner->CaptureSave(options))
            writes.push_back(std::move(write));
    }
    return writes;
}

QStringList ProjectSectionRegistry::FamiliesFilledAfter(ProjectFillStep step) const
{
    QStringList families;
    for (const auto &owner : owners_)
        if (owner->FillStep() > step)
            families += owner->Families();
    return families;
}

std::vector<ProjectSectionRegistry::Reader> ProjectSectionRegistry::NewReaders(const ProjectLoadOptions &options) const
{
    std::vector<Reader> readers;
    for (const auto &owner : ordered()) {
        if (auto reader = owner->NewReader(options))
            readers.push_back(Reader{owner->Families(), std::move(reader)});
    }
    return readers;
}

} // namespace slate
