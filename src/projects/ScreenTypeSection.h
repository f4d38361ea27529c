#pragma once

#include "device/files/ProjectSection.h"

#include <functional>

namespace slate {

// The section ScreenType: the layout type of the wall. Type=LED_SCREEN_SAME
// (0), LED_SCREEN_DIFFERENT (1) or LCD_SCREEN (2); any key of the section is
// read, and another value leaves the layout type as it is.
class ScreenTypeSection : public ProjectSectionOwner {
public:
    ScreenTypeSection(std::function<int()> layoutMode, std::function<void(int)> setLayoutMode);

    ProjectFillStep FillStep() const override { return ProjectFillStep::ScreenType; }
    QStringList Families() const override;
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

    // The value written for a layout type; empty for an unknown one.
    static QString TypeText(int layoutMode);
    // The layout type a value names; -1 for any other text.
    static int TypeFromText(QStringView text);

private:
    std::function<int()> layoutMode_;
    std::function<void(int)> setLayoutMode_;
};

} // namespace slate
