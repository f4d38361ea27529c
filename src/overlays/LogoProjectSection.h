#pragma once

#include "device/files/ProjectSection.h"
#include "device/tables/LogoInfo.h"

#include <functional>
#include <map>

namespace slate {

class OutputTable;

// The "LOGOINFO-%d" sections: one per output that has a logo record, numbered
// by the output's index, with the choice, the colour, the load values, the
// slot mask, the uploaded files and the screen sizes per choice.
class LogoProjectSection : public ProjectSectionOwner {
public:
    // apply shows a loaded record on the background panel; the record is
    // stored in the output table first.
    LogoProjectSection(OutputTable &outputs, std::function<void(const _LOGO_INFO &)> apply);

    ProjectFillStep FillStep() const override { return ProjectFillStep::Logos; }
    QStringList Families() const override;
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

    // The records by output index as a file gives them (tests, fuzzing).
    using Records = std::map<int, _LOGO_INFO>;
    static QString SectionName(int output);

    // Loaded records whose output the table does not hold (no processor
    // reported yet): kept by their number and saved again, never lost.
    const Records &Kept() const { return kept_; }

private:
    friend class LogoSectionReader;
    OutputTable &outputs_;
    std::function<void(const _LOGO_INFO &)> apply_;
    Records kept_;
};

// A write of each record's slot mask ("LOGOVALID") into a project file;
// false when a write failed.
[[nodiscard]] bool WriteLogoSlotMasks(const QString &projectFile, const std::vector<std::pair<int, std::uint8_t>> &masks);

} // namespace slate
