// Layers the processor holds closed, read back on the real main window from
// the simulated processor: each keeps the window, zoom and transparency the
// processor reported for it, so File > Save writes what the processor holds
// and not the defaults of a closed slot.
#include "device/files/Profile.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectSession.h"
#include "shell/BusyDisplay.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DamagedLinkFixture.h"
#include "support/MenuClicks.h"

#include <QSignalSpy>

namespace slate {
namespace {

using testing_support::DamagedLinkFixture;

// Seeds three closed layers into the simulated processor, each with its own window, zoom and
// transparency. The test then brings the main window up, reads the processor fully, and saves
// through the real File > Save menu item. Finally it checks each LAYER section of the written file
// against what was seeded. Closed builds a held layer with on set to 0, and kClosedLayers pairs it
// with its slot id. The values differ from layer to layer, so a value written under the wrong slot
// fails.
struct ClosedLayer {
    int id;
    sim::SimLayer held; // as the processor holds it, closed
};

sim::SimLayer Closed(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                     std::uint16_t zoomLeft, std::uint16_t zoomTop, std::uint16_t zoomWidth,
                     std::uint16_t zoomHeight, std::uint8_t transparency)
{
    sim::SimLayer l;
    l.on = 0;
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    l.zoomLeft = zoomLeft;
    l.zoomTop = zoomTop;
    l.zoomWidth = zoomWidth;
    l.zoomHeight = zoomHeight;
    l.transparency = transparency;
    return l;
}

const ClosedLayer kClosedLayers[] = {
    {9, Closed(120, 80, 800, 450, 200, 100, 1800, 2000, 37)},
    {10, Closed(1000, 300, 640, 360, 0, 0, 3840, 1920, 55)},
    {11, Closed(40, 600, 1280, 720, 960, 540, 1920, 1920, 90)},
};

struct ClosedLayersRead : DamagedLinkFixture {};

TEST_F(ClosedLayersRead, FileSaveWritesTheWindowZoomAndTransparencyTheProcessorReported)
{
    StartOnRichState([](sim::ProcessorState &s) {
        for (const ClosedLayer &c : kClosedLayers)
            s.layers[std::size_t(c.id)] = c.held;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    BringLinkUp();
    // The save must follow a full read, because the file is to hold what that read reported.
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());

    // The hook answers the save dialog with a path, so no dialog is shown.
    projects->Commands().Hooks().chooseSaveFile = [this] { return path(QStringLiteral("show.pro")); };
    QSignalSpy saves(&projects->Session(), &ProjectSession::saveFinished);
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kSaveProject)));
    // The signal may already have fired during the click, hence the count check before waiting.
    ASSERT_TRUE(saves.count() > 0 || saves.wait(10000));
    // Argument 1 is used as the outcome and argument 0 as the written path.
    ASSERT_TRUE(saves.first().at(1).toBool());
    const QString project = saves.first().at(0).toString();

    for (const ClosedLayer &c : kClosedLayers) {
        SCOPED_TRACE(c.id);
        const QString section = QStringLiteral("LAYER-%1").arg(c.id);
        // Reads one key of this layer's section. An absent key reads as "missing", so a key never
        // written fails its comparison.
        const auto saved = [&](const char *key) {
            return ReadProfileString(project, section, QString::fromLatin1(key), QStringLiteral("missing"));
        };
        EXPECT_EQ(saved("LAYERONOFF").toStdString(), "0");
        const struct {
            const char *key;
            int value;
        } expected[] = {
            {"LAYERHS", c.held.left},
            {"LAYERVS", c.held.top},
            {"LAYERHACTIVE", c.held.width},
            {"LAYERVACTIVE", c.held.height},
            {"LAYERZOOMHS", c.held.zoomLeft},
            {"LAYERZOOMVS", c.held.zoomTop},
            {"LAYERZOOMHACTIVE", c.held.zoomWidth},
            {"LAYERZOOMVACTIVE", c.held.zoomHeight},
            {"LAYERTRANSPARENCY", c.held.transparency},
        };
        for (const auto &e : expected)
            EXPECT_EQ(saved(e.key).toStdString(), std::to_string(e.value)) << e.key;
    }
}

} // namespace
} // namespace slate
