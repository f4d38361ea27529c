// The LOGOINFO sections: written for the outputs that have a record, read
// back into the table, kept when no processor reported the outputs, and the
// slot masks rewritten alone after a logo command.
#include "device/files/IniDoc.h"
#include "device/files/Profile.h"
#include "device/tables/OutputTable.h"
#include "overlays/LogoProjectSection.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSectionRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

// Fixture that registers one LogoProjectSection with the registry, so every save and load below
// goes through it; the section reads and writes the fixture's OutputTable, and its callback
// records in shown each logo it hands on. Members are built in declaration order, so outputs
// exists before section takes it.
struct LogoSectionTest : ::testing::Test {
    QTemporaryDir dir;
    OutputTable outputs;
    std::vector<_LOGO_INFO> shown;
    std::shared_ptr<LogoProjectSection> section =
        std::make_shared<LogoProjectSection>(outputs, [this](const _LOGO_INFO &l) { shown.push_back(l); });
    ProjectSectionRegistry registry;

    LogoSectionTest() { registry.Register(section); }

    // Allocates count outputs and gives output i the port id MakePortId(i, 2, 0x2000), the same id
    // Record(i) uses, so a record lands on the output with that index.
    void Ports(int count)
    {
        outputs.AllocOutputTable(count);
        for (int i = 0; i < count; ++i) {
            _PORT_INFO p;
            p.id = MakePortId(i, 2, 0x2000);
            p.index = std::uint32_t(i);
            p.total = std::uint32_t(count);
            outputs.SetOutputPortInfo(p);
        }
    }
    // Builds a record with no field left at its default; blue is i, so the records for outputs 3
    // and 7 differ and a mix-up between them would fail the comparisons.
    _LOGO_INFO Record(int i)
    {
        _LOGO_INFO l;
        l.port = MakePortId(i, 2, 0x2000);
        l.choice = 4;
        l.red = 1;
        l.green = 2;
        l.blue = std::uint8_t(i);
        l.slotMask = 0b110;
        l.loadValues = {7, 8, 9};
        // The empty second path checks that an empty value is still written and read back.
        l.filePaths = {QStringLiteral("C:\\pics\\a b.bmp"), QString(), QStringLiteral("/srv/p%1.bmp").arg(i)};
        l.widths = {1920, 0, 3840, 1, 2};
        l.heights = {1080, 0, 2160, 3, 4};
        return l;
    }
    // A save captures every registered section for the given path before the file is written.
    bool Save(const QString &path) { return WriteProjectFile(path, registry.CaptureSave({path, true})); }
    void Load(const QString &path, ProjectLoadKind kind)
    {
        // Readers are made fresh for each load, with the load kind, and each applies the parse
        // report; the ASSERT in this void helper ends only the helper.
        auto readers = registry.NewReaders({path, kind});
        auto result = ParseProjectFile(path, readers);
        ASSERT_TRUE(result.opened);
        for (auto &r : readers)
            r.reader->Apply(result.report);
    }
};

// Only outputs 3 and 7 of the eight get a record, so section 0 is expected to be absent.
TEST_F(LogoSectionTest, OnlyOutputsWithARecordAreWrittenInKeyOrder)
{
    Ports(8);
    outputs.SetOutputLogoInfo(Record(3));
    outputs.SetOutputLogoInfo(Record(7));
    IniDoc doc;
    FillProjectDocument(doc, registry.CaptureSave({}));
    const QString text = doc.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("[LOGOINFO-3]")));
    EXPECT_TRUE(text.contains(QStringLiteral("[LOGOINFO-7]")));
    EXPECT_FALSE(text.contains(QStringLiteral("[LOGOINFO-0]")));
    const QStringList keys{"LOGOINDEX", "LOGOOPPORT", "LOGOR", "LOGOG", "LOGOB", "LOGO0LOAD", "LOGO1LOAD",
                           "LOGO2LOAD", "LOGOVALID", "LOGOFILEPATH-0", "LOGOFILEPATH-1", "LOGOFILEPATH-2",
                           "LOGOHACT-0", "LOGOVACT-0", "LOGOHACT-1"};
    // Each key is searched from where the previous one was found, so the test fails if any key is
    // missing or out of this order.
    qsizetype at = text.indexOf(QStringLiteral("[LOGOINFO-3]"));
    for (const QString &key : keys) {
        const qsizetype next = text.indexOf(key + QLatin1Char('='), at);
        ASSERT_GT(next, at) << key.toStdString();
        at = next;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("LOGOFILEPATH-1=\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("LOGOOPPORT=%1").arg(MakePortId(3, 2, 0x2000))));
}

// The Overlay load goes into a fresh table of eight ports; shown ends with two entries, one per
// record applied.
TEST_F(LogoSectionTest, RoundTripIntoTheTableAndAfterAFullLoadWithNoProcessor)
{
    Ports(8);
    outputs.SetOutputLogoInfo(Record(3));
    outputs.SetOutputLogoInfo(Record(7));
    const QString path = dir.filePath("p.pro");
    ASSERT_TRUE(Save(path));

    outputs.FreeOutputTable();
    Ports(8);
    Load(path, ProjectLoadKind::Overlay);
    ASSERT_TRUE(outputs.at(3)->logo);
    EXPECT_EQ(*outputs.at(3)->logo, Record(3));
    EXPECT_EQ(*outputs.at(7)->logo, Record(7));
    EXPECT_FALSE(outputs.at(0)->logo);
    EXPECT_EQ(shown.size(), 2u);

    // No processor: the table is empty, yet a save after the load keeps the records.
    outputs.FreeOutputTable();
    // After FreeOutputTable there are no outputs to place the records on, so both are expected in
    // Kept; saving again writes them, and a later Full load into eight ports applies them and
    // empties Kept.
    Load(path, ProjectLoadKind::Full);
    EXPECT_EQ(section->Kept().size(), 2u);
    const QString again = dir.filePath("q.pro");
    ASSERT_TRUE(Save(again));
    Ports(8);
    Load(again, ProjectLoadKind::Full);
    ASSERT_TRUE(outputs.at(7)->logo);
    EXPECT_EQ(*outputs.at(7)->logo, Record(7));
    EXPECT_TRUE(section->Kept().empty());
}

TEST_F(LogoSectionTest, SlotMasksAloneAreRewritten)
{
    Ports(4);
    outputs.SetOutputLogoInfo(Record(1));
    const QString path = dir.filePath("p.pro");
    ASSERT_TRUE(Save(path));
    // Mask 0b001 for output 1 reads back as LOGOVALID=1, while LOGOINDEX (choice 4) and the third
    // path keep the values of the first save.
    EXPECT_TRUE(WriteLogoSlotMasks(path, {{1, 0b001}}));
    EXPECT_EQ(ReadProfileString(path, u"LOGOINFO-1", u"LOGOVALID"), QStringLiteral("1"));
    EXPECT_EQ(ReadProfileString(path, u"LOGOINFO-1", u"LOGOINDEX"), QStringLiteral("4"));
    EXPECT_EQ(ReadProfileString(path, u"LOGOINFO-1", u"LOGOFILEPATH-2"), QStringLiteral("/srv/p1.bmp"));
}

TEST_F(LogoSectionTest, HostileValuesStayInRange)
{
    const QString path = dir.filePath("h.pro");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A section index no output has, a LOGOINDEX of 77, LOGOR=300 and key suffixes beyond the
    // arrays' sizes.
    f.write("[LOGOINFO-99999]\r\nLOGOINDEX=3\r\n[LOGOINFO-0]\r\nLOGOINDEX=77\r\nLOGOOPPORT=70000\r\nLOGOR=300\r\n"
            "LOGOFILEPATH-9=x\r\nLOGOHACT-5=1\r\n");
    f.close();
    Ports(1);
    Load(path, ProjectLoadKind::Full);
    // With one port, exactly one record is expected, either applied to output 0 or kept; the next
    // line takes whichever exists.
    ASSERT_EQ(section->Kept().size() + (outputs.at(0)->logo ? 1u : 0u), 1u);
    const _LOGO_INFO &l = section->Kept().empty() ? *outputs.at(0)->logo : section->Kept().begin()->second;
    EXPECT_EQ(l.choice, 0);
    // Only the low eight bits of 300 are kept: 300 & 0xFF is 44.
    EXPECT_EQ(l.red, 300 & 0xFF);
}

} // namespace
} // namespace slate
