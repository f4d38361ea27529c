#pragma once

#include "device/files/ProjectSection.h"
#include "device/tables/MpipInfo.h"

#include <functional>

namespace slate {

class MpipLayoutEditor;
class OutputTable;

// The sections "MPREVIEWNUMBER" and "MPREVIEW-n": the number of
// multi-preview outputs and, per output with a layout, its layout code, its
// output and each window with its source, and the windows the processor
// never reported (they hold zeros), which come back marked with the layout.
// A port whose record names no output (0xFFFF) has no section but is
// counted. Loaded records go into the output of their port id, and each
// window read is shown by the editor as a report of the processor would be.
class MpipProjectSection : public ProjectSectionOwner {
public:
    struct Hooks {
        // The editor at call time (null: nothing to save; loads still reach the table).
        std::function<MpipLayoutEditor *()> editor;
        // The file's count of multi-preview outputs.
        std::function<void(int count)> countLoaded;
        // A window read: the stored window, after its record went into the table.
        std::function<void(const _MPIP_WINDOW &window)> windowLoaded;
    };
    MpipProjectSection(OutputTable &outputs, Hooks hooks);

    ProjectFillStep FillStep() const override { return ProjectFillStep::MultiPreview; }
    QStringList Families() const override { return {QStringLiteral("MPREVIEWNUMBER"), QStringLiteral("MPREVIEW")}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

private:
    OutputTable &outputs_;
    Hooks hooks_;
};

} // namespace slate
