// The project sections of the output groups and the matrix routing: saved
// and loaded back, and read from hand-written and hostile files.
#include "device/files/ProjectReader.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "outputs/MatrixSection.h"
#include "outputs/MpipLayoutEditor.h"
#include "outputs/MpipProjectSection.h"
#include "outputs/OutputGroupSection.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSectionRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

struct Sections {
    InputTable inputs;
    OutputGroups groups;
    MatrixRouting routing{inputs, {}};
    int groupLoads = 0;
    int matrixLoads = 0;

    ProjectSectionRegistry registry()
    {
        ProjectSectionRegistry r;
        r.Register(std::make_shared<OutputGroupSection>([this] { return &groups; }, [this] { ++groupLoads; }));
        r.Register(std::make_shared<MatrixSection>([this] { return &routing; }, [this] { ++matrixLoads; }));
        return r;
    }

    // Builds a fresh registry, asks it for readers for this path and load kind, and parses the
    // whole file into them. Only then does each reader apply its result against the shared report,
    // so the models change after the file has been read in full. It also fails the test if the
    // file could not be opened.
    ProjectLoadReport load(const QString &path, ProjectLoadKind kind = ProjectLoadKind::Full)
    {
        auto r = registry();
        auto readers = r.NewReaders({path, kind});
        ProjectParseResult result = ParseProjectFile(path, readers);
        EXPECT_TRUE(result.opened);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        return result.report;
    }
};

// Returns false only when the file cannot be opened; the result of each write is not checked. The
// text is written without newline conversion, so the \r\n pairs in the tests reach the file
// exactly as typed.
bool WriteUtf16(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // FF FE is the UTF-16 little-endian byte order mark; the text follows as QString's own 16-bit
    // code units, two bytes per unit.
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return true;
}

TEST(OutputSections, RoundTripOfGroupsAndMatrix)
{
    Sections saved;
    saved.groups.SetName(0, QStringLiteral("Front wall, left and right"));  // 26 characters
    saved.groups.SetName(15, QStringLiteral("Лево"));
    saved.groups.Add(0, 0x0081);
    saved.groups.Add(0, 0x3802);
    // An empty name is saved; on load it reads back as the default for index 3, which is
    // "outputGroup4" because defaults count from 1.
    saved.groups.SetName(3, QString());
    // Twelve inputs and six outputs, with output 2 fed by 0x0101 and output 5 by 0x1800. The file
    // writes these in decimal as 257 and 6144, and lists only the routed outputs.
    saved.routing.LoadFromProject(12, 6, {{2, 0x0101}, {5, 0x1800}});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outputs.pro"));
    ASSERT_TRUE(WriteProjectFile(path, saved.registry().CaptureSave({path, true})));
    const QString text = *ReadProjectText(path);
    // The matrix before the groups, the groups from section 0 to 15.
    EXPECT_LT(text.indexOf(QStringLiteral("[MATRIX_SETTING]")), text.indexOf(QStringLiteral("[OutputGroup0]")));
    EXPECT_TRUE(text.contains(QStringLiteral("[MATRIX_SETTING]\r\nMATRIX_INPUTNUM=12\r\nMATRIX_OUTPUTNUM=6\r\n"
                                             "MATRIX_OUTPUT2=257\r\nMATRIX_OUTPUT5=6144\r\n")));
    // Port ids are written in decimal: 0x0081 is 129 and 0x3802 is 14338. GroupOpNum gives the
    // member count, and the members follow as output0, output1 and so on, in order.
    EXPECT_TRUE(text.contains(QStringLiteral("[OutputGroup0]\r\nGroupRname=Front wall, left and right\r\n"
                                             "GroupOpNum=2\r\noutput0=129\r\noutput1=14338\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[OutputGroup15]\r\nGroupRname=Лево\r\nGroupOpNum=0\r\n")));

    Sections loaded;
    // A full load replaces every group rather than merging, so this member must be gone
    // afterwards, as checked below.
    loaded.groups.Add(7, 0x0001); // replaced by the file
    const ProjectLoadReport report = loaded.load(path);
    EXPECT_EQ(report.SkippedCount(), 0);
    EXPECT_EQ(loaded.groups.Name(0), QStringLiteral("Front wall, left an")); // 19 characters back
    EXPECT_EQ(loaded.groups.Members(0), (std::vector<PortId>{0x0081, 0x3802}));
    EXPECT_EQ(loaded.groups.Name(3), QStringLiteral("outputGroup4")); // empty gives the default
    EXPECT_EQ(loaded.groups.Name(15), QStringLiteral("Лево"));
    EXPECT_TRUE(loaded.groups.Members(7).empty());
    EXPECT_EQ(loaded.routing.InputCount(), 12);
    EXPECT_EQ(loaded.routing.OutputCount(), 6);
    EXPECT_EQ(loaded.routing.InputToOutput(), saved.routing.InputToOutput());
    EXPECT_EQ(loaded.routing.OutputToInput(), saved.routing.OutputToInput());
    // Each section's load callback fires exactly once per full load.
    EXPECT_EQ(loaded.groupLoads, 1);
    EXPECT_EQ(loaded.matrixLoads, 1);

    // A scene or preset laid over the model leaves both alone.
    Sections overlay;
    // With an overlay load, neither callback fires and group 0 keeps its default name, so both
    // sections ignore the file.
    overlay.load(path, ProjectLoadKind::Overlay);
    EXPECT_EQ(overlay.groupLoads + overlay.matrixLoads, 0);
    EXPECT_EQ(overlay.groups.Name(0), QStringLiteral("outputGroup1"));
}

TEST(OutputSections, TwoInputsOnOneOutputSaveTheOneALoadTakes)
{
    Sections saved;
    saved.routing.LoadFromProject(0, 4, {});
    saved.inputs.AllocInputTable(2);
    saved.inputs.SetInputPortInfo({0x0101, 0, 2, {}});
    saved.inputs.SetInputPortInfo({0x0102, 1, 2, {}});
    saved.routing.SetOutputCount(4);
    std::array<std::uint8_t, 32> cables{};
    const std::uint8_t triples[] = {3, 1, 2, 3, 2, 2};
    std::copy(std::begin(triples), std::end(triples), cables.begin());
    // Both triples name output 3, each with a different input, so two inputs end up on one output.
    saved.routing.ApplyDeviceSources(cables);
    ASSERT_EQ(saved.routing.InputToOutput().size(), 2u);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("twice.pro"));
    ASSERT_TRUE(WriteProjectFile(path, saved.registry().CaptureSave({path, true})));
    // The file is keyed by output, so only one MATRIX_OUTPUT3 line can hold both inputs; on
    // loading, the test expects 0x0101 to be the one kept.
    EXPECT_EQ(ReadProjectText(path)->count(QStringLiteral("MATRIX_OUTPUT3=")), 1);
    Sections loaded;
    loaded.load(path);
    EXPECT_EQ(loaded.routing.InputToOutput(), (std::map<PortId, int>{{0x0101, 3}}));
}

TEST(OutputSections, HandWrittenAndHostileFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.pro"));
    ASSERT_TRUE(WriteUtf16(path, QStringLiteral("[MATRIX_SETTING]\r\n"
                                                "MATRIX_INPUTNUM=999\r\n"
                                                "MATRIX_OUTPUTNUM=2147483647\r\n"
                                                "MATRIX_OUTPUT1=257\r\n"
                                                "MATRIX_OUTPUT1=258\r\n"
                                                "MATRIX_OUTPUT3=70000\r\n"
                                                "[OutputGroup2]\r\n"
                                                "GroupRname=Wall\r\n"
                                                "GroupOpNum=99999999\r\n"
                                                "output0=129\r\n"
                                                "output0=130\r\n"
                                                "output2=x\r\n")));
    Sections loaded;
    loaded.load(path);
    // Both 999 and 2147483647 are brought down to kMatrixPortCount.
    EXPECT_EQ(loaded.routing.InputCount(), kMatrixPortCount);
    EXPECT_EQ(loaded.routing.OutputCount(), kMatrixPortCount);
    // A repeated key counts once, the first; values are cut to 16 bits.
    EXPECT_EQ(loaded.routing.InputToOutput(), (std::map<PortId, int>{{0x0101, 1}, {PortId(70000), 3}}));
    EXPECT_EQ(loaded.groups.Name(2), QStringLiteral("Wall"));
    // The count is bounded; a missing or unreadable member reads as 0.
    const auto &members = loaded.groups.Members(2);
    // GroupOpNum 99999999 yields exactly kProjectMaxCount members. output0 appears twice and keeps
    // its first value, 129; output1 is absent and output2 is not a number, so both read as 0.
    ASSERT_EQ(members.size(), std::size_t(kProjectMaxCount));
    EXPECT_EQ(members[0], 129);
    EXPECT_EQ(members[1], 0);
    EXPECT_EQ(members[2], 0);
    EXPECT_EQ(loaded.groups.Name(0), QStringLiteral("outputGroup1"));

    // Without the sections: default names, empty groups, both counts 0.
    const QString empty = dir.filePath(QStringLiteral("empty.pro"));
    // The same object is loaded again, so this also shows that a load resets the state left by the
    // earlier file.
    ASSERT_TRUE(WriteUtf16(empty, QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n")));
    loaded.load(empty);
    EXPECT_EQ(loaded.groups.Name(2), QStringLiteral("outputGroup3"));
    EXPECT_TRUE(loaded.groups.Members(2).empty());
    EXPECT_EQ(loaded.routing.InputCount(), 0);
    EXPECT_EQ(loaded.routing.OutputCount(), 0);
    EXPECT_TRUE(loaded.routing.InputToOutput().empty());
}

// Two multi-preview outputs among three; the editor counts three ports, the
// last of which names no output and has no section.
struct MpipSections {
    OutputTable outputs;
    InputTable inputs;
    // The editor works over the same output and input tables that the section reads and writes.
    MpipLayoutEditor editor{outputs, inputs, {}};
    // Starts at -1 so that a countLoaded call with 0 can be told apart from no call at all.
    int count = -1;
    // Collects every window that the section reports while loading, in the order they are
    // reported.
    std::vector<_MPIP_WINDOW> shown;

    MpipSections()
    {
        outputs.AllocOutputTable(4);
        outputs.SetOutputPortInfo({0x0000, 0, 4, {}});
        outputs.SetOutputPortInfo({0x1001, 1, 4, {}});
        outputs.SetOutputPortInfo({0x1082, 2, 4, {}});
        outputs.SetOutputPortInfo({0x1003, 3, 4, {}});
        // The editor counts three ports, although the table holds four outputs.
        editor.SetPortCount(3);
    }
    ProjectSectionRegistry registry()
    {
        ProjectSectionRegistry r;
        MpipProjectSection::Hooks hooks;
        hooks.editor = [this] { return &editor; };
        hooks.countLoaded = [this](int n) { count = n; };
        hooks.windowLoaded = [this](const _MPIP_WINDOW &w) { shown.push_back(w); };
        r.Register(std::make_shared<MpipProjectSection>(outputs, hooks));
        return r;
    }
};

TEST(OutputSections, MultiPreviewLayoutsRoundTrip)
{
    MpipSections saved;
    _MPIP_INFO first;
    first.MPREVIEWTYPE = 64;
    first.MPREVIEWOPPORT = 0x1001;
    // This value is not written to the file, so the loaded copy expects it zeroed and the name
    // cleared.
    first.PORTINPUT = 0x1800; // memory only
    first.PORTINPUTNAME = QStringLiteral("1-HDMI");
    for (int k = 0; k < 9; ++k) {
        _MPIP_WINDOW &w = first.windows[std::size_t(k)];
        first.MPREVIEWIPPORT[std::size_t(k)] = 0x1800 + k;
        w = {64, std::uint8_t(k % 2), 10 * k, 20 * k, 640, 360, 1, 1, 2, 1900 - k, 1000, 1920, 1080,
             std::uint8_t(k), 0x1001};
    }
    saved.outputs.SetOutputMpipInfo(first);
    _MPIP_INFO second = first;
    second.MPREVIEWTYPE = 7;
    second.MPREVIEWOPPORT = 0x1082;
    for (auto &w : second.windows)
        w.PORT = 0x1082;
    saved.outputs.SetOutputMpipInfo(second);
    _MPIP_INFO none;
    none.MPREVIEWOPPORT = 0x1003;
    saved.outputs.SetOutputMpipInfo(none);
    // The third layout now names no output. It is therefore not written, although MPREVIEWNUM
    // still counts the editor's three ports.
    saved.outputs.GetMpipInfo(2)->MPREVIEWOPPORT = 0xFFFF;
    // With port 1 selected, the first layout is saved with MPREVIEWSELECT=0 and the second with 1.
    saved.editor.SelectPort(1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mpip.pro"));
    ASSERT_TRUE(WriteProjectFile(path, saved.registry().CaptureSave({path, true})));
    const QString text = *ReadProjectText(path);
    // 4097 is 0x1001 and 6144 is 0x1800. CROP_HORG holds the 1920 set in each window.
    EXPECT_TRUE(text.contains(QStringLiteral("[MPREVIEWNUMBER]\r\nMPREVIEWNUM=3\r\n[MPREVIEW-0]\r\n"
                                             "MPREVIEWTYPE=64\r\nMPREVIEWOPPORT=4097\r\nMPREVIEWSELECT=0\r\n"
                                             "MPREVIEWIPPORT-0=6144\r\nMPIPLAYERCROP_HORG-0=1920\r\n")));
    // Window 8's keys end with its port and are followed straight away by the next layout's
    // header, so windows are written 0 to 8.
    EXPECT_TRUE(text.contains(QStringLiteral("MPIPLAYERMODE-8=64\r\nMPIPLAYERPORT-8=4097\r\n[MPREVIEW-1]\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[MPREVIEW-1]\r\nMPREVIEWTYPE=7\r\nMPREVIEWOPPORT=4226\r\nMPREVIEWSELECT=1")));
    EXPECT_FALSE(text.contains(QStringLiteral("[MPREVIEW-2]")));

    MpipSections loaded;
    auto r = loaded.registry();
    auto readers = r.NewReaders({path, ProjectLoadKind::Full});
    ProjectParseResult result = ParseProjectFile(path, readers);
    for (auto &reader : readers)
        reader.reader->Apply(result.report);
    EXPECT_EQ(result.report.SkippedCount(), 0);
    EXPECT_TRUE(result.report.Damage().isEmpty()) << result.report.Damage().join(u'\n').toStdString();
    EXPECT_EQ(loaded.count, 3);
    ASSERT_NE(loaded.outputs.GetMpipInfo(0), nullptr);
    _MPIP_INFO expected = first;
    expected.PORTINPUT = 0;
    expected.PORTINPUTNAME.clear();
    EXPECT_EQ(*loaded.outputs.GetMpipInfo(0), expected);
    EXPECT_EQ(loaded.outputs.GetMpipInfo(1)->MPREVIEWTYPE, 7);
    EXPECT_EQ(loaded.outputs.GetMpipInfo(2), nullptr);
    // Two saved layouts of nine windows each give 18 windowLoaded calls.
    ASSERT_EQ(loaded.shown.size(), 18u);
    EXPECT_EQ(loaded.shown[4], first.windows[4]);
}

// The windows the processor never reported stay marked through a file: the
// mark goes with the layout that has one (and with no other, so a file of
// layouts read whole is as it always was) and comes back with it alone; a
// mark no layout could hold is read as every window unreported.
TEST(OutputSections, MultiPreviewWindowsNeverReportedStayMarked)
{
    MpipSections saved;
    for (const PortId output : {0x1001, 0x1082, 0x1003}) {
        _MPIP_INFO layout;
        layout.MPREVIEWTYPE = 4;
        layout.MPREVIEWOPPORT = output;
        for (auto &w : layout.windows)
            w.PORT = output;
        saved.outputs.SetOutputMpipInfo(layout);
    }
    // 0b1010 is saved as MPREVIEWUNREPORTED=10. All nine bits in layout 2 make 511.
    saved.outputs.GetMpipInfo(0)->unreportedWindows = 0b1010;
    saved.outputs.GetMpipInfo(2)->unreportedWindows = 0b111111111;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mpip.pro"));
    ASSERT_TRUE(WriteProjectFile(path, saved.registry().CaptureSave({path, true})));
    QString text = *ReadProjectText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("[MPREVIEW-0]\r\nMPREVIEWTYPE=4\r\nMPREVIEWOPPORT=4097\r\n"
                                             "MPREVIEWSELECT=1\r\nMPREVIEWUNREPORTED=10\r\nMPREVIEWIPPORT-0=0\r\n")));
    // Only the two layouts with a non-zero mark get the key.
    EXPECT_EQ(text.count(QStringLiteral("MPREVIEWUNREPORTED=")), 2);

    // Loads with Overlay, yet the layouts and marks still arrive, so this section reads on an
    // overlay as well. The lambda returns how many values were clamped.
    const auto load = [&path](MpipSections &into) {
        auto r = into.registry();
        auto readers = r.NewReaders({path, ProjectLoadKind::Overlay});
        ProjectParseResult result = ParseProjectFile(path, readers);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        return result.report.ClampedCount();
    };
    MpipSections loaded;
    EXPECT_EQ(load(loaded), 0);
    EXPECT_EQ(loaded.outputs.GetMpipInfo(0)->unreportedWindows, 0b1010);
    // Layout 1 has no key, so it reads as 0 and takes no mark from the layout read before it.
    EXPECT_EQ(loaded.outputs.GetMpipInfo(1)->unreportedWindows, 0); // after a marked layout
    EXPECT_EQ(loaded.outputs.GetMpipInfo(2)->unreportedWindows, 0b111111111);

    // 4096 is bit 12, beyond the nine windows whose bits fit in 511. Reading it counts one clamp
    // and marks all nine windows.
    text.replace(QStringLiteral("MPREVIEWUNREPORTED=10\r\n"), QStringLiteral("MPREVIEWUNREPORTED=4096\r\n"));
    ASSERT_TRUE(WriteUtf16(path, text));
    MpipSections odd;
    EXPECT_EQ(load(odd), 1);
    EXPECT_EQ(odd.outputs.GetMpipInfo(0)->unreportedWindows, 0b111111111);
}

TEST(OutputSections, MultiPreviewSectionsOfHandWrittenFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.pro"));
    // A count of 0 ignores the sections; a window beyond the nine is skipped.
    ASSERT_TRUE(WriteUtf16(path, QStringLiteral("[MPREVIEWNUMBER]\r\nMPREVIEWNUM=0\r\n"
                                                "[MPREVIEW-0]\r\nMPREVIEWOPPORT=4097\r\nMPIPLAYERPORT-0=4097\r\n")));
    MpipSections loaded;
    auto load = [&] {
        auto r = loaded.registry();
        auto readers = r.NewReaders({path, ProjectLoadKind::Full});
        ProjectParseResult result = ParseProjectFile(path, readers);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        return result.report;
    };
    load();
    // A count of 0 still reaches countLoaded, but no layout is created.
    EXPECT_EQ(loaded.count, 0);
    EXPECT_EQ(loaded.outputs.GetMpipInfo(0), nullptr);
    ASSERT_TRUE(WriteUtf16(path, QStringLiteral("[MPREVIEWNUMBER]\r\nMPREVIEWNUM=1\r\n"
                                                "[MPREVIEW-0]\r\nMPREVIEWOPPORT=4097\r\nMPIPLAYERHS-9=5\r\n"
                                                "MPIPLAYERONOFF-2=1\r\nMPIPLAYERPORT-2=4097\r\n")));
    const ProjectLoadReport report = load();
    // Window index 9 lies outside 0 to 8, so it is skipped and counted without any damage, while
    // window 2's keys still apply.
    EXPECT_EQ(report.SkippedCount(), 1);
    EXPECT_TRUE(report.Damage().isEmpty());
    ASSERT_NE(loaded.outputs.GetMpipInfo(0), nullptr);
    EXPECT_EQ(loaded.outputs.GetMpipInfo(0)->windows[2].ONOFF, 1);
    // Two layouts of one port (bit 15 is no part of it): one would replace
    // the other, and a save would keep one of them.
    ASSERT_TRUE(WriteUtf16(path, QStringLiteral("[MPREVIEWNUMBER]\r\nMPREVIEWNUM=2\r\n"
                                                "[MPREVIEW-0]\r\nMPREVIEWOPPORT=4097\r\nMPIPLAYERPORT-0=4097\r\n"
                                                "MPIPLAYERPORT-1=4097\r\n"
                                                "[MPREVIEW-1]\r\nMPREVIEWOPPORT=36865\r\nMPIPLAYERPORT-0=4097\r\n")));
    // 36865 is 0x9001; with bit 15 cleared it becomes 4097, the same port as layout 0, which gives
    // one damage entry.
    EXPECT_EQ(load().Damage().size(), 1);
}

} // namespace
} // namespace slate
