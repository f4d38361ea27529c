/*
 * Project sections for the output ports, the screens and the split types. Each CaptureSave takes
 * its data at once and returns a writer that later works only on that copy, so a write done later
 * sees the state of the moment of capture. Only ScreensSection reads anything back; its reader
 * passes the read screens to apply.
 */
#include "projects/ScreenSections.h"

#include "device/tables/OutputTable.h"
#include "workarea/ScreenProjectSections.h"

namespace slate {
namespace {

class ScreensReader : public ScreenSectionsReader {
public:
    explicit ScreensReader(std::function<void(const ProjectScreens &)> apply) : apply_(std::move(apply)) {}

    void Apply(ProjectLoadReport &) override
    {
        if (apply_)
            apply_(Result());
    }

private:
    std::function<void(const ProjectScreens &)> apply_;
};

} // namespace

ProjectSectionWrite OutputPortsSection::CaptureSave(const ProjectSaveOptions &)
{
    // Shared and const so the writer can be copied and run later without touching outputs_.
    auto copy = std::make_shared<const OutputTable>(outputs_);
    return [copy](IniDoc &doc) { SaveOutputPortsToProject(&doc, *copy); };
}

QStringList ScreensSection::Families() const
{
    return ScreenSectionsReader::Families();
}

ProjectSectionWrite ScreensSection::CaptureSave(const ProjectSaveOptions &)
{
    // The repair changes the live table itself, so each save may alter outputs_ before copying it.
    RepairScreenLevels(outputs_);
    auto copy = std::make_shared<OutputTable>(outputs_);
    return [copy](IniDoc &doc) { SaveScreensToProject(&doc, *copy); };
}

std::unique_ptr<ProjectSectionReader> ScreensSection::NewReader(const ProjectLoadOptions &)
{
    return std::make_unique<ScreensReader>(apply_);
}

ProjectSectionWrite SplitTypesSection::CaptureSave(const ProjectSaveOptions &)
{
    // Without a splitTypes function the section is written with an empty list.
    auto types = splitTypes_ ? splitTypes_() : std::vector<std::pair<PortId, int>>{};
    return [types = std::move(types)](IniDoc &doc) { SaveSplitTypesToProject(&doc, types); };
}

} // namespace slate
