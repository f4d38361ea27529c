// Every section built so far, through one save and one load: the sections
// stand in the fill order, and what is loaded equals what was saved.
#include "ProjectTestSupport.h"
#include "device/files/ProjectReader.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/ScreenInfo.h"
#include "layers/LayerGroupProjectSection.h"
#include "layers/LayerGroups.h"
#include "layers/LayerProjectSection.h"
#include "projects/ProjectDocument.h"
#include "projects/ScreenSections.h"
#include "projects/ScreenTypeSection.h"
#include "workarea/ScreenProjectSections.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

// One copy of all state the sections read and write; the loaded* fields receive what load
// callbacks deliver, so an empty Model shows exactly what a load brought in.
struct Model {
    int layoutMode = 0;
    OutputTable outputs;
    LayerTable layers;
    std::vector<std::pair<PortId, int>> splitTypes;
    std::optional<ProjectScreens> loadedScreens;
    std::vector<_LAYER_INFO> loadedLayers;
    LayerGroupMasks groupMasks{};
    // groups is built from groupMasks and members initialise in declaration order, so groupMasks
    // must stay declared above it.
    LayerGroupSet groups{groupMasks};

    // Each call builds a new registry whose sections reach this Model through lambdas capturing
    // this, so the Model must outlive the registry and every reader it hands out.
    ProjectSectionRegistry registry()
    {
        ProjectSectionRegistry r;
        // Registered out of order on purpose: the fill order decides.
        r.Register(std::make_shared<LayerGroupProjectSection>(groupMasks, [this] { return &groups; }));
        r.Register(std::make_shared<LayerProjectSection>(
            layers, [this](std::span<const _LAYER_INFO> l) { loadedLayers.assign(l.begin(), l.end()); }));
        r.Register(std::make_shared<SplitTypesSection>([this] { return splitTypes; }));
        // On save this section reads outputs; on load it hands a ProjectScreens value to the
        // callback instead of writing outputs, which is why the test checks loadedScreens.
        r.Register(std::make_shared<ScreensSection>(outputs, [this](const ProjectScreens &s) { loadedScreens = s; }));
        r.Register(std::make_shared<OutputPortsSection>(outputs));
        r.Register(std::make_shared<ScreenTypeSection>([this] { return layoutMode; },
                                                       [this](int mode) { layoutMode = mode; }));
        return r;
    }
};

// Three outputs, screens on the first and last, one layer open with a
// border, two groups: a little of everything the sections write, names
// beyond ASCII among it.
void FillWall(Model &saved)
{
    // The screen type section writes this as the first entry of the file; the loaded model must
    // come back with 1.
    saved.layoutMode = 1;
    // Three output entries, so OUTPUTPORT-0 to OUTPUTPORT-2 are expected in the file.
    saved.outputs.AllocOutputTable(3);
    for (int i = 0; i < 3; ++i)
        saved.outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0200 + i), std::uint32_t(i), 3u, QString()});
    for (int i : {0, 2}) {
        // Screen ids are i + 1, so entries 0 and 2 give SCREEN-1 and SCREEN-3; entry 1 keeps no
        // screen.
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), PortId(0x0200 + i), 100 + i, 90);
        screen.name = QStringLiteral("Wall %1 ✓").arg(i);
        screen.mosaicLeft = 1920 * i;
        screen.leftSeam = 4 + i;
        screen.bottomSeam = 2;
        // Values differ per screen, so screens swapped on load would fail the comparison.
        screen.userTables[3] = {1, 2 + i, 3, 200 + i};
        saved.outputs.at(i)->screen = screen;
        // Split types live outside the outputs and reach the file only through SplitTypesSection:
        // 3 for port 0x0200, 5 for 0x0202.
        saved.splitTypes.emplace_back(PortId(0x0200 + i), 3 + i);
    }
    saved.layers.InitLayers();
    // Layer 17 is copied from the freshly initialised table, changed, then applied back; the other
    // layers keep their initial values and are still compared on load.
    _LAYER_INFO layer = *saved.layers.FindLayer(17);
    layer.onOff = 1;
    layer.source = 0x0101;
    layer.HS = -40;
    layer.VACTIVE = 720;
    layer.borderOn = 1;
    layer.borderGreen = 200;
    layer.transparency = 30;
    saved.layers.ApplyLayer(&layer);
    // Two nonzero masks in different groups; the rest stay zero, so a shifted group or index would
    // fail the whole-array comparison.
    saved.groupMasks[2][5] = 129;
    saved.groupMasks[7][53] = 0x80;
    saved.groups.SetName(0, QStringLiteral("Stage ✓"));
    saved.groups.SetTimeText(3, QStringLiteral("12"));
}

TEST(ProjectRoundTripTest, SavedThenLoadedIntoAnEmptyModel)
{
    Model saved;
    FillWall(saved);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.pro"));
    ASSERT_TRUE(WriteProjectFile(path, saved.registry().CaptureSave({path, true})));

    // The sections in the fill order, the file starting with the mark.
    const QByteArray bytes = test::readAll(path);
    // The file must begin with the UTF-16 little-endian byte order mark.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = *ReadProjectText(path);
    QStringList headers;
    // Lines end in CRLF and MultilineOption splits only at \n, so each header line still ends in
    // \r before $.
    for (const auto &match : QRegularExpression(QStringLiteral("^\\[([^\\]]*)\\]\\r$"),
                                                QRegularExpression::MultilineOption)
                                 .globalMatch(text))
        headers << match.captured(1);
    // ScreenType comes first although its section was registered last, which shows the fill order,
    // not the registration order, decides.
    QStringList expected = {"ScreenType", "OUTPUTPORTNUMBER", "OUTPUTPORT-0", "OUTPUTPORT-1", "OUTPUTPORT-2",
                            "SCREEN-1",   "512",              "SCREEN-3",     "514"};
    for (int id = 0; id < kLayerCount; ++id)
        expected << QStringLiteral("LAYER-%1").arg(id);
    for (int g = 0; g < kLayerGroupCount; ++g)
        expected << QStringLiteral("Group-%1").arg(g);
    expected << QStringLiteral("GROUPSTRING");
    EXPECT_EQ(headers, expected);
    // The keys of a port section are written in this fixed order; WNDSPLITTYPE=3 is the split type
    // saved for port 0x0200.
    EXPECT_TRUE(text.contains(QStringLiteral("[512]\r\nLEFTSEAM=4\r\nRIGHTSEAM=0\r\nTOPSEAM=0\r\nBOTTOMSEAM=2\r\n"
                                             "WNDSPLITTYPE=3\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));

    Model loaded;
    auto registry = loaded.registry();
    // Readers come from the empty model's registry; parsing fills them, and only the Apply loop
    // below moves their values into the model and the report.
    auto readers = registry.NewReaders({path, ProjectLoadKind::Full});
    ProjectParseResult result = ParseProjectFile(path, readers);
    ASSERT_TRUE(result.opened);
    for (auto &reader : readers)
        reader.reader->Apply(result.report);
    // On failure the report's examples of skipped entries are printed one per line.
    EXPECT_EQ(result.report.SkippedCount(), 0) << result.report.Examples().join(u'\n').toStdString();

    EXPECT_EQ(loaded.layoutMode, 1);
    ASSERT_TRUE(loaded.loadedScreens);
    EXPECT_EQ(loaded.loadedScreens->outputCount, 3);
    ASSERT_EQ(loaded.loadedScreens->screens.size(), 2u);
    for (const _SCREEN_INFO &screen : loaded.loadedScreens->screens) {
        // The saved entry is found from the port id: 0x0202 - 0x0200 gives entry 2.
        const int entry = screen.outputPort - 0x0200;
        _SCREEN_INFO want = *saved.outputs.at(entry)->screen;
        // The saved screen carries no split type; the loaded one takes it from the split-types
        // section, so 3 + entry is merged into the expected value.
        want.splitType = 3 + entry;
        EXPECT_EQ(screen, want) << entry;
    }
    ASSERT_EQ(loaded.loadedLayers.size(), std::size_t(kLayerCount));
    for (int id = 0; id < kLayerCount; ++id)
        EXPECT_EQ(loaded.loadedLayers[std::size_t(id)], *saved.layers.FindLayer(id)) << id;
    EXPECT_EQ(loaded.groupMasks, saved.groupMasks);
    for (int g = 0; g < kLayerGroupCount; ++g) {
        EXPECT_EQ(loaded.groups.name(g), saved.groups.name(g)) << g;
        EXPECT_EQ(loaded.groups.timeText(g), saved.groups.timeText(g)) << g;
    }
}

// The bytes a save writes are pinned: a faster writer writes the same file.
TEST(ProjectRoundTripTest, TheWallIsWrittenAsTheStoredFile)
{
    Model saved;
    FillWall(saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.pro"));
    ASSERT_TRUE(WriteProjectFile(path, saved.registry().CaptureSave({path, true})));
    const QByteArray expected = test::readAll(QStringLiteral(SLATE_PROJECT_FIXTURES "/saved-wall.pro"));
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray bytes = test::readAll(path);
    // On a mismatch the temporary folder is kept so the written file can be compared with the
    // fixture.
    if (bytes != expected) {
        dir.setAutoRemove(false);
        ADD_FAILURE() << "the file differs from the stored one; written to " << path.toStdString();
    }
}

} // namespace
} // namespace slate
