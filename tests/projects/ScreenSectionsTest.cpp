// The screens' sections through the project writer and reader: a canvas with
// screens saved to a file and loaded into an empty program.
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/files/Profile.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSession.h"
#include "projects/ScreenSections.h"
#include "workarea/CPaintDlg.h"
#include "workarea/ScreenProjectSections.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

struct Program {
    OutputTable outputs;
    InputTable inputs;
    // The canvas is declared after both tables because members are built in declaration order and
    // it takes their addresses; moved above them, it would get pointers to tables not yet
    // constructed.
    CPaintDlg canvas{nullptr, &outputs, &inputs};
    std::vector<PortId> usedPorts;

    Program()
    {
        // Every screenPortUsed signal is recorded in emit order, so the tests can check which
        // screens reached the canvas and in what sequence.
        QObject::connect(&canvas, &CPaintDlg::screenPortUsed, [this](PortId port) { usedPorts.push_back(port); });
    }

    // The same three sections serve both directions: CaptureSave reads the output table and the
    // canvas's split types, and on load the screens section hands what it read to
    // canvas.LoadProjectScreens.
    ProjectSectionRegistry Registry()
    {
        ProjectSectionRegistry registry;
        registry.Register(std::make_shared<OutputPortsSection>(outputs));
        registry.Register(std::make_shared<ScreensSection>(
            outputs, [this](const ProjectScreens &loaded) { canvas.LoadProjectScreens(loaded); }));
        registry.Register(std::make_shared<SplitTypesSection>([this] { return canvas.SplitTypesInCanvasOrder(); }));
        return registry;
    }
};

TEST(ScreenSectionsTest, SavedScreensComeBackOnTheCanvasAndInTheTable)
{
    Program saved;
    saved.outputs.AllocOutputTable(3);
    // This gives three ports, 0x0100 to 0x0102, at entries 0 to 2; screens are added only for the
    // first and the last.
    for (int i = 0; i < 3; ++i)
        saved.outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0100 + i), std::uint32_t(i), 3, QString()});
    _SCREEN_INFO a = NewScreenInfo(1, 0x0100);
    a.leftSeam = 6;
    a.brightness = 400; // repaired to 128 when saved
    a.edgeBlend[2] = {1, 1, 30, 2, 100, 600};
    _SCREEN_INFO c = NewScreenInfo(2, 0x0102);
    c.mosaicLeft = 3840;
    c.userTables[0] = {1, 2, 3, 4};
    saved.canvas.OnScreenAdded(a);
    saved.canvas.OnScreenAdded(c);
    // Selecting the cell of port 0x0102 makes SetSplitType act on that screen, which is why the 7
    // later turns up at entry 2, the entry of that port.
    saved.canvas.canvas().model().SelectCell(saved.canvas.canvas().model().FindScreen(0x0102));
    saved.canvas.SetSplitType(7, QString());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.pro"));
    ASSERT_TRUE(WriteProjectFile(path, saved.Registry().CaptureSave({path, true})));
    // The repair shows in the saved program's own table, so capturing a save changes the live
    // screen record, not just the written copy.
    EXPECT_EQ(saved.outputs.at(0)->screen->brightness, 128);

    Program loaded;
    auto registry = loaded.Registry();
    auto readers = registry.NewReaders({path});
    ProjectParseResult result = ParseProjectFile(path, readers);
    ASSERT_TRUE(result.opened);
    // All of the text is parsed first, and only then does each reader apply its part, all against
    // the same report.
    for (auto &reader : readers)
        reader.reader->Apply(result.report);

    ASSERT_EQ(loaded.outputs.count(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(loaded.outputs.at(i)->port);
        EXPECT_EQ(loaded.outputs.at(i)->port->id, saved.outputs.at(i)->port->id);
        // Whole screen records are compared, so seams, edge blend, mosaic offset, user tables and
        // the repaired brightness must all come back; entry 1 must match whatever the saved side
        // holds there.
        EXPECT_EQ(loaded.outputs.at(i)->screen, saved.outputs.at(i)->screen) << i;
    }
    EXPECT_EQ(loaded.outputs.at(2)->screen->splitType, 7);
    const CCell *cell = loaded.canvas.canvas().model().FindScreen(0x0102);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->m_nSplitType, 7);
    EXPECT_TRUE(loaded.canvas.canvas().model().FindScreen(0x0100));
    // One signal is emitted per loaded screen, in the order the screens were saved.
    EXPECT_EQ(loaded.usedPorts, (std::vector<PortId>{0x0100, 0x0102}));
}

// Loaded screens are stored in the output entries a lookup by port finds: the
// first of two entries of one port (types apart), none for an unknown port,
// and never an entry without a port record.
TEST(ScreenSectionsTest, ALoadedScreenIsStoredInTheFirstEntryOfItsPort)
{
    Program program;
    program.outputs.AllocOutputTable(4);
    program.outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0102), 0, 4, QString()});
    program.outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x8101), 1, 4, QString()});
    // Entry 3 keeps no port record at all.
    program.outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0101), 2, 4, QString()}); // the same port as 1
    ProjectScreens loaded;
    loaded.screens = {NewScreenInfo(1, 0x0101), NewScreenInfo(2, 0x0102), NewScreenInfo(3, 0x0105)};
    program.canvas.LoadProjectScreens(loaded);

    const auto screenId = [&](int n) {
        const auto &screen = program.outputs.at(n)->screen;
        return screen ? int(screen->id) : 0;
    };
    // Tracing the three loaded screens: 0x0102 lands in entry 0, 0x0101 in entry 1 (the first
    // entry whose port is 0x0101 apart from its type bits), and 0x0105 finds no entry; entries 2
    // and 3 receive nothing.
    EXPECT_EQ(screenId(0), 2);
    EXPECT_EQ(screenId(1), 1);
    EXPECT_EQ(screenId(2), 0);
    EXPECT_EQ(screenId(3), 0);
    // The canvas still gets all three screens, including 0x0105, which has no table entry.
    for (const PortId port : {PortId(0x0101), PortId(0x0102), PortId(0x0105)})
        EXPECT_NE(program.canvas.canvas().model().FindScreen(port), nullptr) << port;
    EXPECT_EQ(program.usedPorts, (std::vector<PortId>{0x0101, 0x0102, 0x0105}));
}

TEST(ScreenSectionsTest, ASplitTypeWrittenAtOnceFollowsTheSaveAskedBeforeIt)
{
    Program program;
    program.outputs.AllocOutputTable(1);
    program.outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0102), 0, 1, QString()});
    program.canvas.OnScreenAdded(NewScreenInfo(1, 0x0102));
    const ProjectSectionRegistry registry = program.Registry();
    JobQueue jobs;
    ShownLayout layout;
    ProjectSession session(registry, jobs, layout, {});
    // The writer posts the split-type write to the session's file queue instead of writing at
    // once, so it runs after the background save already queued.
    program.canvas.SetSplitTypeWriter([&session](const QString &file, std::vector<PortId> ports, int type) {
        ASSERT_TRUE(session.PostFileWrite([=] { EXPECT_TRUE(WriteSplitTypes(file, ports, type)); }));
    });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.pro"));
    QSignalSpy saved(&session, &ProjectSession::saveFinished);
    session.SaveInBackground(path, false); // captured now, with split type 0
    program.canvas.canvas().model().SelectCell(program.canvas.canvas().model().FindScreen(0x0102));
    // Had this write run before the queued save, the save would have rewritten the file with the 0
    // it captured.
    program.canvas.SetSplitType(9, path);
    // Checking the count first covers a save that finished before the spy started waiting.
    ASSERT_TRUE(saved.count() > 0 || saved.wait(5000));
    session.Shutdown(); // runs what is queued to the end
    // The section name 258 is 0x0102, the screen's port, written in decimal.
    EXPECT_EQ(ReadProfileString(path, u"258", u"WNDSPLITTYPE"), QStringLiteral("9"));
}

} // namespace
} // namespace slate
