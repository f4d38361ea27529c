#pragma once

#include "device/files/ProjectSection.h"
#include "device/tables/PortId.h"

#include <functional>
#include <utility>
#include <vector>

namespace slate {

class OutputTable;
struct ProjectScreens;

// OUTPUTPORTNUMBER and OUTPUTPORT-: written from a copy of the output table.
// The screens' owner reads them, so the table exists before its screens.
class OutputPortsSection : public ProjectSectionOwner {
public:
    explicit OutputPortsSection(OutputTable &outputs) : outputs_(outputs) {}

    ProjectFillStep FillStep() const override { return ProjectFillStep::OutputPorts; }
    QStringList Families() const override { return {}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &) override { return nullptr; }

private:
    OutputTable &outputs_;
};

// SCREEN- with the seam sections named by their ports; reads the ports too
// and hands what it read to `apply` on the window thread.
class ScreensSection : public ProjectSectionOwner {
public:
    ScreensSection(OutputTable &outputs, std::function<void(const ProjectScreens &)> apply)
        : outputs_(outputs), apply_(std::move(apply))
    {
    }

    ProjectFillStep FillStep() const override { return ProjectFillStep::Screens; }
    QStringList Families() const override;
    // Repairs out-of-range levels in the live records, then copies them.
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

private:
    OutputTable &outputs_;
    std::function<void(const ProjectScreens &)> apply_;
};

// WNDSPLITTYPE of every screen item, in canvas order; read with the screens.
class SplitTypesSection : public ProjectSectionOwner {
public:
    explicit SplitTypesSection(std::function<std::vector<std::pair<PortId, int>>()> splitTypes)
        : splitTypes_(std::move(splitTypes))
    {
    }

    ProjectFillStep FillStep() const override { return ProjectFillStep::SplitTypes; }
    QStringList Families() const override { return {}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &) override { return nullptr; }

private:
    std::function<std::vector<std::pair<PortId, int>>()> splitTypes_;
};

} // namespace slate
