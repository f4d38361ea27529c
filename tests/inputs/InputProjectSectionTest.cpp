// The input sections of a project file: what a save writes, in which order,
// and a table written, read back and compared.
#include "InputTestTables.h"

#include "device/files/IniDoc.h"
#include "device/files/ProjectReader.h"
#include "inputs/InputProjectSection.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSectionRegistry.h"
#include "projects/ScreenTypeSection.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

QStringList SectionNames(const QString &text)
{
    QStringList names;
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(u'['))
            names << line.mid(1, line.size() - 2);
    return names;
}

QStringList SectionLines(const QString &text, const QString &section)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const int start = int(lines.indexOf(QStringLiteral("[%1]").arg(section)));
    QStringList out;
    for (int i = start + 1; start >= 0 && i < lines.size() && !lines[i].startsWith(u'['); ++i)
        if (!lines[i].isEmpty())
            out << lines[i];
    return out;
}

TEST(InputProjectSection, SectionOrder)
{
    struct Case {
        const char *what;
        std::vector<PortId> ports;
        QStringList sections;
    };
    const Case cases[] = {
        {"empty table", {}, {"INPUTNUMBER"}},
        {"two one-cell inputs", {0x1800, 0x1801},
         {"INPUTNUMBER", "INPUTPORT-0", "INPUTPORT-1", "SIGNALINFO-0", "SIGNALINFO-1"}},
        {"a four-area input first", {0x6000, 0x1801},
         {"INPUTNUMBER", "INPUTPORT-0", "INPUTPORT-1", "4KAREASIGNALINFO-010", "4KAREASIGNALINFO-011",
          "4KAREASIGNALINFO-012", "4KAREASIGNALINFO-013", "SIGNALINFO-0", "SIGNALINFO-1"}},
        {"a two-area input has no area sections", {0x6800}, {"INPUTNUMBER", "INPUTPORT-0", "SIGNALINFO-0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InputTable table;
        table.AllocInputTable(int(c.ports.size()));
        for (std::size_t i = 0; i < c.ports.size(); ++i) {
            table.SetInputPortInfo({c.ports[i], std::uint32_t(i), std::uint32_t(c.ports.size()), {}});
            GiveSignal(table, c.ports[i], 1920, 1080);
        }
        IniDoc doc;
        SaveInputsToProject(&doc, table.entries());
        EXPECT_EQ(SectionNames(doc.Text()), c.sections);
    }
    SaveInputsToProject(nullptr, {}); // no document: nothing
}

TEST(InputProjectSection, KeysAndValues)
{
    InputTable table;
    FillInputs(table, {0x6000});
    table.at(0)->port->name = QStringLiteral("Stage");
    table.at(0)->PORTSRC = 1;
    _SIGNAL_INFO s = Signal(0x6000, 3840, 2160);
    s.CROPONOFF = 1;
    s.MATRIXIPID = 300;
    s.MATRIXOPID = -2;
    table.at(0)->SetInputSignalInfo(s);
    IniDoc doc;
    SaveInputsToProject(&doc, table.entries());
    const QString text = doc.Text();
    EXPECT_EQ(SectionLines(text, QStringLiteral("INPUTPORT-0")),
              (QStringList{"IPPORT=24576", "PORTNAME=Stage", "PORTSRC=1"}));
    EXPECT_EQ(SectionLines(text, QStringLiteral("4KAREASIGNALINFO-012")),
              (QStringList{"INPUTPORT=24576", "W_Hs=0", "W_Vs=0", "W_Hactive=1920", "W_Vactive=1080",
                           "W_Stand_Hact=3840", "W_Stand_Vact=2160"}));
    const QStringList signal = SectionLines(text, QStringLiteral("SIGNALINFO-0"));
    ASSERT_EQ(signal.size(), 20);
    EXPECT_EQ(signal[0], QStringLiteral("INPUTPORT=24576"));
    EXPECT_EQ(signal[3], QStringLiteral("CROPONOFF=1"));
    EXPECT_EQ(signal[18], QStringLiteral("MATRIXIPID=300"));
    EXPECT_EQ(signal[19], QStringLiteral("MATRIXOPID=-2"));
}

TEST(InputProjectSection, MissingRecordsAreSkipped)
{
    InputTable table;
    table.AllocInputTable(3);
    table.SetInputPortInfo({0x6000, 0, 3, {}}); // four areas, no signal record
    table.SetInputPortInfo({0x1801, 2, 3, {}});
    GiveSignal(table, 0x1801, 1280, 720);
    IniDoc doc;
    SaveInputsToProject(&doc, table.entries());
    EXPECT_EQ(SectionNames(doc.Text()), (QStringList{"INPUTNUMBER", "INPUTPORT-0", "INPUTPORT-2", "SIGNALINFO-2"}));
    EXPECT_EQ(SectionLines(doc.Text(), QStringLiteral("INPUTNUMBER")), QStringList{"NUMBER=3"});
}

struct InputRoundTrip : testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("wall.pro"));
    std::vector<_PORT_INFO> portsLoaded;
    std::vector<_SIGNAL_INFO> signalsLoaded;
    int layoutMode = -1;
    QStringList skipped;
    QStringList damage;
    qint64 clamped = 0;

    void Load(InputTable &into, ProjectLoadKind kind = ProjectLoadKind::Full)
    {
        ProjectSectionRegistry registry;
        registry.Register(std::make_shared<ScreenTypeSection>([] { return 0; }, [this](int m) { layoutMode = m; }));
        registry.Register(std::make_shared<InputProjectSection>(
            into, InputLoadHooks{[this](const _PORT_INFO &p) { portsLoaded.push_back(p); },
                                 [this](const _SIGNAL_INFO &s) { signalsLoaded.push_back(s); }}));
        auto readers = registry.NewReaders({path, kind});
        ProjectParseResult result = ParseProjectFile(path, readers);
        ASSERT_TRUE(result.opened);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        skipped = result.report.Examples();
        damage = result.report.Damage();
        clamped = result.report.ClampedCount();
    }
    void Save(const InputTable &table)
    {
        ProjectSectionRegistry registry;
        registry.Register(std::make_shared<InputProjectSection>(const_cast<InputTable &>(table), InputLoadHooks{}));
        ASSERT_TRUE(WriteProjectFile(path, registry.CaptureSave({path, true})));
    }
};

TEST_F(InputRoundTrip, ATableWrittenReadsBackTheSame)
{
    InputTable table;
    FillInputs(table, {0x1800, 0x6007, 0x0804});
    table.at(0)->port->name = QStringLiteral("Camera");
    table.at(1)->PORTSRC = 1;
    _SIGNAL_INFO s = Signal(0x1800, 1280, 720);
    s.CROPONOFF = 1;
    s.CROPHS = 10;
    s.BRIGHTNESS = 3;
    s.RED = 191;
    s.MATRIXCONNECT = 255;
    s.MATRIXIPID = 9;
    s.MATRIXOPID = 7;
    table.at(0)->SetInputSignalInfo(s);
    GiveSignal(table, 0x6007, 3840, 2160);
    table.at(1)->areas[1] = {7, 2, 1, 1920, 0, 1920, 1080, 3840, 2160};
    // The third input has no signal record.

    ProjectSectionRegistry registry;
    int mode = 1;
    registry.Register(std::make_shared<ScreenTypeSection>([&mode] { return mode; }, nullptr));
    registry.Register(std::make_shared<InputProjectSection>(table, InputLoadHooks{}));
    ASSERT_TRUE(WriteProjectFile(path, registry.CaptureSave({path, true})));

    InputTable loaded;
    Load(loaded);
    EXPECT_EQ(layoutMode, 1); // "LED_SCREEN_DIFFERENT" survives the round trip
    ASSERT_EQ(loaded.count(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(loaded.at(i)->port);
        EXPECT_EQ(loaded.at(i)->port->id, table.at(i)->port->id);
        EXPECT_EQ(loaded.at(i)->port->name, table.at(i)->port->name);
        EXPECT_EQ(loaded.at(i)->PORTSRC, table.at(i)->PORTSRC);
        EXPECT_EQ(loaded.at(i)->signal, table.at(i)->signal);
    }
    const _AREA4K_INFO &area = loaded.at(1)->areas[1];
    EXPECT_EQ(std::tie(area.W_Hs, area.W_Vs, area.W_Hactive, area.W_Vactive), std::make_tuple(1920, 0, 1920, 1080));
    EXPECT_EQ(area.areaNumber, 2);
    EXPECT_EQ(area.sourceKind, 1);
    EXPECT_EQ(portsLoaded.size(), 3u);
    EXPECT_EQ(portsLoaded.back().total, 3u);
    EXPECT_EQ(signalsLoaded.size(), 2u);
    EXPECT_TRUE(skipped.isEmpty());

    // A scene laid over the model keeps the table's ports.
    portsLoaded.clear();
    Load(loaded, ProjectLoadKind::Overlay);
    EXPECT_TRUE(portsLoaded.empty());
}

// What the processor never reported of an input stays marked through a file:
// the marks go with the inputs that have them (and with no other, so a file
// of inputs read whole is as it always was). A project opened takes them
// with its inputs; a file laid over the model, only with the signal record
// or areas it gives, the rest staying as the model holds it. A mark no input
// could hold is read as all of it unreported.
TEST_F(InputRoundTrip, WhatWasNeverReportedStaysMarked)
{
    constexpr PortId kNoSignal = 0x1800;  // its signal report never came
    constexpr PortId kTwoAreas = 0x6007;  // areas B and C never came
    constexpr PortId kFourKBare = 0x6000; // its signal never came: no area section either
    constexpr PortId kWhole = 0x0804;
    InputTable table;
    FillInputs(table, {kNoSignal, kTwoAreas, kFourKBare, kWhole});
    GiveSignal(table, kTwoAreas, 3840, 2160);
    GiveSignal(table, kWhole, 1600, 1200);
    table.at(0)->signalUnreported = true;
    table.at(1)->unreportedAreas = 0b0110;
    table.at(2)->signalUnreported = true;
    Save(table);
    const QString text = *ReadProjectText(path);
    EXPECT_EQ(SectionLines(text, QStringLiteral("INPUTPORT-0")),
              (QStringList{"IPPORT=6144", "PORTNAME=", "PORTSRC=0", "SIGNALUNREPORTED=1"}));
    EXPECT_EQ(SectionLines(text, QStringLiteral("INPUTPORT-1")),
              (QStringList{"IPPORT=24583", "PORTNAME=", "PORTSRC=0", "AREASUNREPORTED=6"}));
    EXPECT_EQ(SectionLines(text, QStringLiteral("INPUTPORT-2")),
              (QStringList{"IPPORT=24576", "PORTNAME=", "PORTSRC=0", "SIGNALUNREPORTED=1", "AREASUNREPORTED=15"}));
    EXPECT_EQ(SectionLines(text, QStringLiteral("INPUTPORT-3")), (QStringList{"IPPORT=2052", "PORTNAME=", "PORTSRC=0"}));

    const auto marks = [](const InputTable &t) {
        std::vector<std::pair<bool, int>> held;
        for (const _INPUT_INFO &input : t.entries())
            held.emplace_back(input.signalUnreported, input.unreportedAreas);
        return held;
    };
    InputTable opened;
    Load(opened);
    EXPECT_EQ(marks(opened), (std::vector<std::pair<bool, int>>{{true, 0}, {false, 6}, {true, 15}, {false, 0}}));
    EXPECT_EQ(clamped, 0);

    // Laid over a model that holds every input's signal and areas: marked
    // where the file gave its own values, and there alone.
    InputTable shown;
    FillInputs(shown, {kNoSignal, kTwoAreas, kFourKBare, kWhole});
    for (PortId id : {kNoSignal, kTwoAreas, kFourKBare, kWhole})
        GiveSignal(shown, id, 1920, 1080);
    Load(shown, ProjectLoadKind::Overlay);
    EXPECT_EQ(marks(shown), (std::vector<std::pair<bool, int>>{{false, 0}, {false, 6}, {false, 0}, {false, 0}}));
    // A record the file gives unmarked is the file's: the model's marks go.
    shown.at(3)->signalUnreported = true;
    shown.at(1)->unreportedAreas = kEveryAreaUnreported;
    table.at(1)->unreportedAreas = 0;
    Save(table);
    Load(shown, ProjectLoadKind::Overlay);
    EXPECT_EQ(marks(shown), (std::vector<std::pair<bool, int>>{{false, 0}, {false, 0}, {false, 0}, {false, 0}}));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[INPUTNUMBER]\r\nNUMBER=2\r\n[INPUTPORT-0]\r\nIPPORT=24583\r\nPORTNAME=\r\nAREASUNREPORTED=99\r\n"
               "[INPUTPORT-1]\r\nPORTNAME=\r\nSIGNALUNREPORTED=1\r\n");
    file.close();
    InputTable odd;
    Load(odd);
    // The second section names no input of its own: its mark is nobody's.
    EXPECT_EQ(marks(odd), (std::vector<std::pair<bool, int>>{{false, 15}, {false, 0}}));
    EXPECT_EQ(clamped, 1);
}

TEST_F(InputRoundTrip, SectionsThatNameNoInputAreSkipped)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[INPUTNUMBER]\r\nNUMBER=1\r\n[INPUTPORT-0]\r\nIPPORT=6144\r\nPORTNAME=\r\n"
               "[INPUTPORT-5]\r\nIPPORT=6145\r\nPORTNAME=x\r\n"
               "[4KAREASIGNALINFO-019]\r\nINPUTPORT=6144\r\nW_Hs=5\r\n"
               "[4KAREASIGNALINFO-011]\r\nINPUTPORT=24583\r\nW_Hs=5\r\n"
               "[SIGNALINFO-0]\r\nINPUTPORT=6144\r\nSIGNALHACTIVE=-3\r\nMATRIXOPID=1\r\n");
    file.close();
    InputTable loaded;
    Load(loaded);
    ASSERT_EQ(loaded.count(), 1u);
    EXPECT_EQ(loaded.at(0)->signal->SIGNALHACTIVE, -3);
    EXPECT_EQ(skipped.size(), 2); // the port beyond the table, the area of no input; area 9 is none
    EXPECT_EQ(signalsLoaded.size(), 1u);
}

// A signal is stored on the input of its port, one an input: one on a port
// the file does not list, or two for one port, would be lost by the next
// save, whether the file is opened or laid over the model (a scene).
TEST_F(InputRoundTrip, SignalsThatDoNotFitThePortsAreDamage)
{
    const auto signal = [](int section, int port) {
        return QStringLiteral("[SIGNALINFO-%1]\r\nINPUTPORT=%2\r\nSIGNALHACTIVE=1920\r\nMATRIXOPID=0\r\n")
            .arg(section)
            .arg(port);
    };
    const QString ports = QStringLiteral("[INPUTNUMBER]\r\nNUMBER=2\r\n[INPUTPORT-0]\r\nIPPORT=6144\r\nPORTNAME=\r\n"
                                         "[INPUTPORT-1]\r\nIPPORT=6145\r\nPORTNAME=\r\n");
    struct Case {
        const char *name;
        QString text;
        bool damaged;
    };
    const Case cases[] = {
        // Bit 15 of a port id is no part of the port.
        {"signals on their ports", ports + signal(0, 6144) + signal(1, 0x8000 | 6145), false},
        {"a signal on a port the file does not list", ports + signal(0, 6144) + signal(1, 6200), true},
        {"a signal and no port at all", signal(0, 6144), true},
        {"two signals for one port", ports + signal(0, 6144) + signal(1, 0x8000 | 6144), true},
    };
    for (const Case &c : cases) {
        for (const ProjectLoadKind kind : {ProjectLoadKind::Full, ProjectLoadKind::Overlay}) {
            SCOPED_TRACE(std::string(c.name) + (kind == ProjectLoadKind::Full ? ", opened" : ", laid over"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.text.toUtf8());
            file.close();
            InputTable loaded;
            Load(loaded, kind);
            EXPECT_EQ(!damage.isEmpty(), c.damaged) << damage.join(u'\n').toStdString();
        }
    }
}

} // namespace
