#pragma once

#include "device/files/ProjectSection.h"
#include "outputs/OutputGroups.h"

#include <functional>

namespace slate {

// The sections "OutputGroup0" .. "OutputGroup15": each group's name
// ("GroupRname"), member count ("GroupOpNum") and members ("output0", ...).
// A full load reads them from the file by name: a value is cut to 19
// characters, a missing name gives the default, a missing member 0.
class OutputGroupSection : public ProjectSectionOwner {
public:
    // groups: the table at call time (null: nothing to save or load into);
    // loaded: runs on the window thread after a load was applied.
    OutputGroupSection(std::function<OutputGroups *()> groups, std::function<void()> loaded);

    ProjectFillStep FillStep() const override { return ProjectFillStep::OutputGroups; }
    QStringList Families() const override;
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

    static QString SectionName(int group) { return QStringLiteral("OutputGroup%1").arg(group); }
    // What the file's fixed-size reads keep of a value.
    static constexpr int kValueChars = 19;

private:
    std::function<OutputGroups *()> groups_;
    std::function<void()> loaded_;
};

} // namespace slate
