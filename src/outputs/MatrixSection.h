#pragma once

#include "device/files/ProjectSection.h"
#include "outputs/MatrixRouting.h"

#include <functional>

namespace slate {

// The section "MATRIX_SETTING": the matrix input and output counts and, per
// cabled matrix output n, "MATRIX_OUTPUT<n>" = the processor input's id. A
// full load reads it by name; the output count is bounded by the largest
// matrix before any key is looked up, and a repeated key counts once, the
// first, as everywhere in a project file.
class MatrixSection : public ProjectSectionOwner {
public:
    // routing: the routing at call time (null: nothing to save or load into);
    // loaded: runs on the window thread after a load was applied.
    MatrixSection(std::function<MatrixRouting *()> routing, std::function<void()> loaded);

    ProjectFillStep FillStep() const override { return ProjectFillStep::Matrix; }
    QStringList Families() const override { return {QStringLiteral("MATRIX_SETTING")}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

    // What the file's fixed-size reads keep of a value.
    static constexpr int kValueChars = 119;

private:
    std::function<MatrixRouting *()> routing_;
    std::function<void()> loaded_;
};

} // namespace slate
