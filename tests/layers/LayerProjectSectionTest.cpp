// The layers' project sections: what a save writes, and a table written,
// read back and compared.
#include "device/files/IniDoc.h"
#include "device/tables/LayerOrder.h"
#include "device/tables/LayerTable.h"
#include "layers/LayerProjectSection.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSectionRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace slate;

namespace {

// Splits the saved text on CRLF, finds the slot's header line, and gathers the non-empty lines up
// to the next line starting with '[' or the end of the text; with no such header, the result is an
// empty list.
QStringList SectionLines(const QString &text, int slot)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // indexOf compares whole lines, so looking for [LAYER-43] can never match [LAYER-431].
    const int start = int(lines.indexOf(QStringLiteral("[LAYER-%1]").arg(slot)));
    if (start < 0)
        return {};
    QStringList section;
    for (int i = start + 1; i < lines.size() && !lines[i].startsWith(u'['); ++i)
        if (!lines[i].isEmpty())
            section << lines[i];
    return section;
}

TEST(LayerProjectSection, AFreshTableWritesEverySlotClosed)
{
    LayerTable table;
    IniDoc doc;
    SaveLayersToProject(&doc, table.records());
    const QString text = doc.Text();
    // One header for each slot: a fresh table writes all kLayerCount records, even though none is
    // open.
    EXPECT_EQ(text.count(QStringLiteral("[LAYER-")), kLayerCount);
    // The last slot shows the values a fresh record writes, with every key in the order the save
    // puts them.
    EXPECT_EQ(SectionLines(text, 431),
              (QStringList{"LAYERID=431", "LAYERONOFF=0", "LAYERSRC=65535", "LAYERHS=0", "LAYERVS=0",
                           "LAYERHACTIVE=1920", "LAYERVACTIVE=1080", "LAYERZOOMHS=0", "LAYERZOOMVS=0",
                           "LAYERZOOMHACTIVE=3840", "LAYERZOOMVACTIVE=3840", "LAYERBORDERONOFF=0",
                           "LAYERBORDERRED=0", "LAYERBORDERGREEN=0", "LAYERBORDERBLUE=0", "LAYERTRANSPARENCY=0",
                           "INPUT4KAREASLOT=0"}));
    SaveLayersToProject(nullptr, table.records()); // nothing, no crash
}

TEST(LayerProjectSection, SectionsFollowTheSlotsAfterAReorder)
{
    LayerTable table;
    // A negative left edge and an open state mark record 5, so its section can be picked out after
    // it moves to slot 2.
    table.FindLayer(5)->HS = -16;
    table.FindLayer(5)->onOff = 1;
    ASSERT_TRUE(MoveLayerRecords(table, 5, 2));
    IniDoc doc;
    SaveLayersToProject(&doc, table.records());
    // Sections follow slot order, so the moved record appears under [LAYER-2] with its id
    // renumbered to 2.
    const QStringList moved = SectionLines(doc.Text(), 2);
    EXPECT_TRUE(moved.contains(QStringLiteral("LAYERID=2")));
    EXPECT_TRUE(moved.contains(QStringLiteral("LAYERHS=-16")));
    EXPECT_TRUE(moved.contains(QStringLiteral("LAYERONOFF=1")));
}

// Each test gets its own temporary folder; path names the project file that the test writes there
// and then loads.
struct RoundTrip : testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("wall.pro"));

    // Registers one LayerProjectSection whose callback copies the applied records into loaded,
    // parses the file with the registry's readers, and then has each reader apply what it read;
    // the optional report is handed back so tests can check skipped and clamped counts.
    static LayerRecords Load(const QString &file, ProjectLoadReport *report = nullptr)
    {
        LayerRecords loaded{};
        LayerTable unused;
        ProjectSectionRegistry registry;
        registry.Register(std::make_shared<LayerProjectSection>(unused, [&](std::span<const _LAYER_INFO> layers) {
            std::copy(layers.begin(), layers.end(), loaded.begin());
        }));
        auto readers = registry.NewReaders({file});
        ProjectParseResult result = ParseProjectFile(file, readers);
        EXPECT_TRUE(result.opened);
        // All readers apply into the same result.report, and it is copied out only after every one
        // has run.
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        if (report)
            *report = result.report;
        return loaded;
    }
};

TEST_F(RoundTrip, AWrittenTableReadsBackTheSame)
{
    LayerTable table;
    _LAYER_INFO *a = table.FindLayer(0);
    a->onOff = 1;
    a->source = 0x6000;
    a->area4k = 3;
    a->HS = -16;
    a->VS = 40;
    a->HACTIVE = 1280;
    a->VACTIVE = 720;
    a->ZOOMHACTIVE = 1920;
    a->ZOOMHS = 960;
    a->borderOn = 1;
    a->borderRed = 200;
    a->borderBlue = 30;
    a->transparency = 128;
    // A closed slot that still has a source checks that the fields of a closed record also survive
    // the trip.
    table.FindLayer(431)->source = 0x1801; // closed, with a source

    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<LayerProjectSection>(table, nullptr));
    const auto writes = registry.CaptureSave({path, true});
    // The copy was taken when the save began: later changes are not written.
    const _LAYER_INFO saved = *a;
    a->HS = 999;
    ASSERT_TRUE(WriteProjectFile(path, writes));
    // HS goes back to its captured value, so the table again matches what the written file should
    // hold for the comparison below.
    a->HS = saved.HS;

    const LayerRecords loaded = Load(path);
    for (int id = 0; id < kLayerCount; ++id) {
        _LAYER_INFO expected = table.records()[std::size_t(id)];
        // canvasItem is not expected back from a file, so the expectation clears it before
        // comparing.
        expected.canvasItem = nullptr;
        // Neither the previous window nor the remark travels.
        expected.lastLeft = expected.lastTop = expected.lastRight = expected.lastBottom = 0;
        EXPECT_EQ(loaded[std::size_t(id)], expected) << id;
    }
}

TEST_F(RoundTrip, ValuesNoLayerCanHoldAreBroughtIntoRange)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Slot 3 carries one value out of range for each field, and [LAYER-432] and [LAYER--1] name
    // slots outside the table, so both must be dropped.
    file.write("[LAYER-3]\r\nLAYERONOFF=7\r\nLAYERSRC=70000\r\nLAYERZOOMHACTIVE=0\r\nLAYERZOOMHS=9000\r\n"
               "LAYERBORDERRED=300\r\nLAYERTRANSPARENCY=-5\r\nINPUT4KAREASLOT=15\r\n"
               "[LAYER-432]\r\nLAYERONOFF=1\r\n[LAYER--1]\r\nLAYERONOFF=1\r\n");
    file.close();
    const LayerRecords loaded = Load(path);
    const _LAYER_INFO &l = loaded[3];
    EXPECT_EQ(l.onOff, 1);
    // Only the low 16 bits are kept: 70000 - 65536 gives 4464.
    EXPECT_EQ(l.source, 70000 & 0xFFFF);
    EXPECT_EQ(l.ZOOMHACTIVE, 1);    // as the frame would send it
    EXPECT_EQ(l.ZOOMHS, 3840 - 1); // the shown part stays inside the source
    // Border red 300 is capped at 255, transparency -5 rises to 0, and area slot 15 falls back to
    // 0.
    EXPECT_EQ(l.borderRed, 255);
    EXPECT_EQ(l.transparency, 0);
    EXPECT_EQ(l.area4k, 0);
    // Slot 3 is the only open record: the sections for 432 and -1 were not folded into any other
    // slot.
    EXPECT_EQ(std::count_if(loaded.begin(), loaded.end(), [](const _LAYER_INFO &r) { return r.isOpen(); }), 1);
}

// "[LAYER]" names no slot: its lines are skipped, and the sections around it
// load as written.
TEST_F(RoundTrip, ALayerHeaderWithoutItsNumberTouchesNoSlot)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The unnumbered section holds an open record with HS 64 and LAYERID=0; slot 0 staying closed
    // with HS 0, and slot 2 keeping HS 0, shows its lines reached neither the slot it names nor
    // the one before it.
    file.write("[LAYER-2]\r\nLAYERID=2\r\nLAYERONOFF=1\r\nLAYERSRC=6144\r\n"
               "[LAYER]\r\nLAYERID=0\r\nLAYERONOFF=1\r\nLAYERSRC=4097\r\nLAYERHS=64\r\n"
               "[LAYER-5]\r\nLAYERID=5\r\nLAYERONOFF=1\r\nLAYERSRC=4098\r\n");
    file.close();
    ProjectLoadReport report;
    const LayerRecords loaded = Load(path, &report);
    EXPECT_FALSE(loaded[0].isOpen());
    EXPECT_EQ(loaded[0].source, kNoPort);
    EXPECT_EQ(loaded[0].HS, 0);
    EXPECT_TRUE(loaded[2].isOpen());
    EXPECT_EQ(loaded[2].source, 6144);
    EXPECT_EQ(loaded[2].HS, 0);
    EXPECT_TRUE(loaded[5].isOpen());
    EXPECT_EQ(loaded[5].source, 4098);
    EXPECT_EQ(std::count_if(loaded.begin(), loaded.end(), [](const _LAYER_INFO &r) { return r.isOpen(); }), 2);
    // The whole unnumbered section counts as one skip, not one skip for each of its lines.
    EXPECT_EQ(report.SkippedCount(), 1);
}

// Sections after the first of a family take a quicker way through the
// reader: a section reads the same, and is reported the same, wherever it
// stands.
TEST_F(RoundTrip, ASectionReadsAlikeWhereverItStands)
{
    // The keys and values of a section, in the order given.
    using Values = std::vector<std::pair<const char *, const char *>>;
    // Builds the header and then key=value lines ending in CRLF, in the order the list gives them.
    const auto section = [](int slot, const Values &values) {
        QString text = QStringLiteral("[LAYER-%1]\r\n").arg(slot);
        for (const auto &[key, value] : values)
            text += QLatin1String(key) + QLatin1Char('=') + QLatin1String(value) + QStringLiteral("\r\n");
        return text;
    };
    struct Case {
        const char *name;
        Values plain;
        Values odd; // the same keys, values no layer holds
    };
    const Case cases[] = {
        {"every key as a save writes them",
         {{"LAYERID", "0"}, {"LAYERONOFF", "1"}, {"LAYERSRC", "4096"}, {"LAYERHS", "10"}, {"LAYERVS", "20"},
          {"LAYERHACTIVE", "640"}, {"LAYERVACTIVE", "480"}, {"LAYERZOOMHS", "0"}, {"LAYERZOOMVS", "0"},
          {"LAYERZOOMHACTIVE", "1920"}, {"LAYERZOOMVACTIVE", "1080"}, {"LAYERBORDERONOFF", "0"},
          {"LAYERBORDERRED", "1"}, {"LAYERBORDERGREEN", "2"}, {"LAYERBORDERBLUE", "3"}, {"LAYERTRANSPARENCY", "4"},
          {"INPUT4KAREASLOT", "0"}},
         {{"LAYERID", "0"}, {"LAYERONOFF", "7"}, {"LAYERSRC", "70000"}, {"LAYERHS", "99999999"},
          {"LAYERVS", "-99999999"}, {"LAYERHACTIVE", "0"}, {"LAYERVACTIVE", "x"}, {"LAYERZOOMHS", "9000"},
          {"LAYERZOOMVS", "-1"}, {"LAYERZOOMHACTIVE", "0"}, {"LAYERZOOMVACTIVE", "70000"},
          {"LAYERBORDERONOFF", "2"}, {"LAYERBORDERRED", "300"}, {"LAYERBORDERGREEN", "-1"},
          {"LAYERBORDERBLUE", "1234567890"}, {"LAYERTRANSPARENCY", "-5"}, {"INPUT4KAREASLOT", "15"}}},
        {"some keys, in another order",
         {{"LAYERONOFF", "1"}, {"LAYERHS", "10"}, {"LAYERSRC", "4096"}, {"LAYERHACTIVE", "640"},
          {"LAYERZOOMHACTIVE", "1920"}, {"LAYERZOOMHS", "0"}, {"LAYERBORDERRED", "1"}, {"LAYERID", "0"}},
         {{"LAYERONOFF", "7"}, {"LAYERHS", "99999999"}, {"LAYERSRC", "70000"}, {"LAYERHACTIVE", "0"},
          {"LAYERZOOMHACTIVE", "0"}, {"LAYERZOOMHS", "9000"}, {"LAYERBORDERRED", "300"}, {"LAYERID", "0"}}},
    };
    for (const Case &c : cases) {
        const QString alone = section(3, c.odd);
        // In after, the odd slot-3 section comes fourth, behind two plain sections and one for
        // slot 432 outside the table, so it is read only after both a read and a skipped section
        // of the same family.
        const QString after = section(1, c.plain) + section(2, c.plain) + section(432, c.plain) + section(3, c.odd)
                              + section(4, c.plain);
        struct Read {
            LayerRecords layers;
            ProjectLoadReport report;
        } read[2];
        const QString texts[] = {alone, after};
        for (int i = 0; i < 2; ++i) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(texts[i].toUtf8());
            file.close();
            read[i].layers = Load(path, &read[i].report);
        }
        // Slot 3 must match field by field in both reads; the lone read then fixes three clamps:
        // HS 99999999 to kLayerWindowLimit, HACTIVE 0 to 1, and border red 300 to 255.
        EXPECT_EQ(read[1].layers[3], read[0].layers[3]) << c.name;
        EXPECT_EQ(read[0].layers[3].HS, kLayerWindowLimit) << c.name;
        EXPECT_EQ(read[0].layers[3].HACTIVE, 1) << c.name;
        EXPECT_EQ(read[0].layers[3].borderRed, 255) << c.name;
        // Slot 4, a plain section after the odd one, keeps its own values, so no clamped value
        // carries forward.
        EXPECT_EQ(read[1].layers[4].HS, 10) << c.name;
        EXPECT_EQ(read[1].layers[4].source, 4096) << c.name;
        // Both cases clamp at least HS and border red, and the count and examples must not depend
        // on where the section stands.
        EXPECT_GE(read[0].report.ClampedCount(), 2) << c.name;
        EXPECT_EQ(read[1].report.ClampedCount(), read[0].report.ClampedCount()) << c.name;
        EXPECT_EQ(read[1].report.ClampedExamples(), read[0].report.ClampedExamples()) << c.name;
        EXPECT_EQ(read[1].report.SkippedCount(), 1) << c.name; // the slot beyond the table, at its LAYERID
    }
}

// A reader remembers where the keys of a section went: sections that give
// their keys in another order, or other keys, still fill the right fields.
TEST_F(RoundTrip, KeysInAnotherOrderFillTheirOwnFields)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Slot 2 swaps VS and HS, and slot 3 gives LAYERSRC where the others give LAYERVS, so a reader
    // that reused earlier key positions would fill the wrong fields.
    file.write("[LAYER-0]\r\nLAYERHS=10\r\nLAYERVS=20\r\nLAYERHACTIVE=30\r\n"
               "[LAYER-1]\r\nLAYERHS=11\r\nLAYERVS=21\r\nLAYERHACTIVE=31\r\n"
               "[LAYER-2]\r\nLAYERVS=22\r\nLAYERHS=12\r\nLAYERHACTIVE=32\r\n"
               "[LAYER-3]\r\nLAYERHS=13\r\nLAYERSRC=5\r\nLAYERHACTIVE=33\r\n"
               "[LAYER-4]\r\nLAYERHS=14\r\nLAYERVS=24\r\nLAYERHACTIVE=34\r\n");
    file.close();
    const LayerRecords loaded = Load(path);
    struct Expected {
        int hs;
        int vs;
        int width;
        int source;
    };
    // A key a section leaves out keeps the slot's fresh value.
    const Expected expected[] = {
        {10, 20, 30, kNoPort}, {11, 21, 31, kNoPort}, {12, 22, 32, kNoPort}, {13, 0, 33, 5}, {14, 24, 34, kNoPort},
    };
    // Slot 3 never gives LAYERVS, so its VS stays 0, and it is the only one with a source (5);
    // every other slot keeps kNoPort.
    for (int id = 0; id < int(std::size(expected)); ++id) {
        const _LAYER_INFO &l = loaded[std::size_t(id)];
        const Expected &e = expected[id];
        EXPECT_EQ(l.HS, e.hs) << id;
        EXPECT_EQ(l.VS, e.vs) << id;
        EXPECT_EQ(l.HACTIVE, e.width) << id;
        EXPECT_EQ(l.source, e.source) << id;
    }
}

} // namespace
