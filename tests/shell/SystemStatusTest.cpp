// The status window's lines: texts and colours from the stored values.
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "shell/status/CSystemInfoDlg.h"
#include "shell/status/SystemStatus.h"

#include <gtest/gtest.h>

namespace slate {
namespace {

// COLORREF keeps red in its low byte and blue in its high byte, so 0x0000FF is red.
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;

// Readings of 127 and 300 both show Error while 126 and 40 print with ℃, and the power-up check
// prints its plain number.
TEST(SystemStatusTest, TemperaturesReadErrorFrom127)
{
    SystemStatus status;
    TemperatureReply reply;
    reply.temperature1 = 126;
    reply.temperature2 = 127;
    reply.temperature3 = 40;
    reply.temperature4 = 300;
    reply.powerUpCheck = 3;
    status.OnTemperature(reply);
    const std::array<StatusLine, 4> expected{{
        {QStringLiteral("System Temperature1 : 126 ℃"), 0x00FF00},
        {QStringLiteral("System Temperature2 : Error"), 0xD5D5D5},
        {QStringLiteral("System Temperature3 : 40 ℃"), 0x50FFFF},
        {QStringLiteral("System Temperature4 : Error"), 0x009CEF},
    }};
    EXPECT_EQ(status.TemperatureLines(), expected);
    EXPECT_EQ(status.PowerUpLine(), (StatusLine{QStringLiteral("Power Up Check: 3"), 0xD5D5D5}));
}

TEST(SystemStatusTest, FansAreNormalUntilReported)
{
    SystemStatus status;
    const std::array<StatusLine, 3> normal{{{QStringLiteral("System Fan 1: Normal"), kGreen},
                                           {QStringLiteral("System Fan 2: Normal"), kGreen},
                                           {QStringLiteral("System Fan 3: Normal"), kGreen}}};
    EXPECT_EQ(status.FanLines(), normal);
}

TEST(SystemStatusTest, HardErrorsShowBothLinesUntilCleared)
{
    InputTable inputs;
    OutputTable outputs;
    SystemStatus status;
    const PortId in = MakePortId(2, 0, PortType::Hdmi);
    const PortId out = MakePortId(0, 1, 0);
    // A status reply pairs a flag with each port; 255 flags both the output and the input, and
    // each flagged port gets its own red line, the output's first.
    status.OnStatusReply({255, out, 255, in});
    // Empty tables name no port.
    EXPECT_EQ(status.HardErrorLines(inputs, outputs),
              (std::vector<StatusLine>{{QStringLiteral("Output:N/A ERR"), kRed, 20},
                                       {QStringLiteral("Input:N/A ERR"), kRed, 50}}));
    // Once each table holds its port, the line names that port instead of N/A.
    inputs.AllocInputTable(1);
    inputs.SetInputPortInfo({in, 0, 1, {}});
    outputs.AllocOutputTable(1);
    outputs.SetOutputPortInfo({out, 0, 1, {}});
    EXPECT_EQ(status.HardErrorLines(inputs, outputs),
              (std::vector<StatusLine>{{QStringLiteral("Output:1-DVI B(A2) ERR"), kRed, 20},
                                       {QStringLiteral("Input:3-HDMI A ERR"), kRed, 50}}));
    // Flag 0 for the output clears only its line; the input stays flagged until ClearFaults, after
    // which a single green Ok line is shown.
    status.OnStatusReply({0, 0, 255, in});
    EXPECT_EQ(status.HardErrorLines(inputs, outputs),
              (std::vector<StatusLine>{{QStringLiteral("Input:3-HDMI A ERR"), kRed, 50}}));
    status.ClearFaults();
    EXPECT_EQ(status.HardErrorLines(inputs, outputs),
              (std::vector<StatusLine>{{QStringLiteral("System Status Ok"), kGreen, 20}}));
}

TEST(SystemStatusTest, ElectricalTextsKeepTheirLineBreaks)
{
    SupplyReply input;
    input.port = MakePortId(0, 0, PortType::Hdmi);
    input.value3 = 1; // input flag
    input.value4 = 2; // channel
    input.value5 = 1200;
    input.value7 = 1100;
    SupplyReply output = input;
    output.value3 = 0;
    struct Case {
        bool voltage;
        SupplyReply reply;
        const char *text;
    };
    // Voltage and current texts put the comma on different sides of the \r\n, and each must come
    // out exactly as given.
    const Case cases[] = {
        {true, input, "Input Slot:,Channel:2\r\n,Error Voltage:1200,Normal Voltage:1100\n"},
        {true, output, "Output Slot:,Channel:2\r\n,Error Voltage:1200,Normal Voltage:1100\n"},
        {false, input, "Input Slot:,Channel:2,\r\nError Current:1200,Normal Current:1100\n"},
        {false, output, "Output Slot:,Channel:2,\r\nError Current:1200,Normal Current:1100\n"},
    };
    for (const Case &c : cases) {
        SystemStatus status;
        EXPECT_EQ(status.ElectricalLine(), (StatusLine{QStringLiteral("System Electrical State OK"), kGreen}));
        // A fresh status shows the green OK line; a single voltage or current reply replaces it
        // with that reply's text, and ClearFaults brings OK back.
        c.voltage ? status.OnVoltageReply(c.reply) : status.OnCurrentReply(c.reply);
        EXPECT_EQ(status.ElectricalLine(), (StatusLine{QString::fromLatin1(c.text), 0x009CEF}));
        status.ClearFaults();
        EXPECT_EQ(status.ElectricalLine().text, QStringLiteral("System Electrical State OK"));
    }
}

TEST(SystemStatusTest, VersionLinesByKind)
{
    SystemStatus status;
    BoardVersionsReply output;
    output.kind = 0;
    output.a = 2;
    output.b = 0x12;
    output.c = 0xABCD;
    output.d = 0x1;
    BoardVersionsReply input;
    input.kind = 1;
    input.e = 0;
    input.g = 0x0203;
    input.h = 0xFF;
    BoardVersionsReply board;
    board.kind = 2;
    board.text = QStringLiteral("CTRL-048");
    // Kind 0 prints slot a plus one, so 2 gives Slot:3, then b, c and d as four hex digits after
    // A, F and F; kind 1 prints slot e plus one with g and h, and kind 2 prints its text after
    // Ctrl Board.
    EXPECT_EQ(status.OnVersionReply(output), (VersionLine{VersionBox::Outputs, QStringLiteral("Slot:3:A0012-FABCD-F0001\n")}));
    EXPECT_EQ(status.OnVersionReply(input), (VersionLine{VersionBox::Inputs, QStringLiteral("Slot 1:A0203-F00FF\n")}));
    EXPECT_EQ(status.OnVersionReply(board), (VersionLine{VersionBox::ControlBoard, QStringLiteral("Ctrl Board:CTRL-048\n")}));
    // ManyOutputs is process-wide state set while these replies are handled, so it is reset before
    // other tests run.
    EXPECT_TRUE(ManyOutputs());
    SetManyOutputs(false);
}

TEST(SystemStatusTest, ControlBoardCountReadsTheLastThreeCharacters)
{
    struct Case {
        const char *text;
        bool many;
    };
    // Only a number above 40 in the last three characters counts: 048, 41 and 999 do, 040 does
    // not, and an empty text, letters, 9Z9 or -50 give false.
    const Case cases[] = {{"V1.048", true}, {"V1.040", false}, {"41", true},     {"", false},
                          {"abc", false},   {"X-9Z9", false},  {"V2.999", true}, {"V1.-50", false}};
    for (const Case &c : cases)
        EXPECT_EQ(ControlBoardHasManyOutputs(QString::fromLatin1(c.text)), c.many) << c.text;
}

TEST(SystemStatusWindowTest, VersionTextsKeepOneLinePerSlotAndKindAsPlainTextUntilCleared)
{
    // Markup in a board's text shows literally, and the same control-board reply sent twice still
    // gives one line.
    CSystemInfoDlg window;
    BoardVersionsReply board;
    board.kind = 2;
    board.text = QStringLiteral("<b>V1</b>");
    window.OnVersionReply(board);
    window.OnVersionReply(board);
    EXPECT_EQ(window.VersionText(VersionBox::ControlBoard), QStringLiteral("Ctrl Board:<b>V1</b>\n"));

    // A processor (or anyone forging it) repeating its versions at any rate:
    // one line per slot, the latest report of each in the place it first took.
    BoardVersionsReply output;
    output.kind = 0;
    // Forty rounds over three slots leave one line per slot, in first-seen order 3, 0, 255, each
    // holding the last round's b, 39, printed as 0027.
    for (int round = 0; round < 40; ++round)
        for (int slot : {3, 0, 255}) {
            output.a = slot;
            output.b = round;
            window.OnVersionReply(output);
        }
    EXPECT_EQ(window.VersionText(VersionBox::Outputs),
              QStringLiteral("Slot:4:A0027-F0000-F0000\nSlot:1:A0027-F0000-F0000\nSlot:256:A0027-F0000-F0000\n"));
    BoardVersionsReply input;
    input.kind = 1;
    input.e = 3; // the same slot number as an output: another kind, another line
    window.OnVersionReply(input);
    EXPECT_EQ(window.VersionText(VersionBox::Inputs), QStringLiteral("Slot 4:A0000-F0000\n"));

    // Clearing empties every box, so the next report starts a new list holding only its own slot,
    // 255 printed as 256.
    window.ClearVersionTexts();
    EXPECT_TRUE(window.VersionText(VersionBox::ControlBoard).isEmpty());
    EXPECT_TRUE(window.VersionText(VersionBox::Outputs).isEmpty());
    window.OnVersionReply(output);
    EXPECT_EQ(window.VersionText(VersionBox::Outputs), QStringLiteral("Slot:256:A0027-F0000-F0000\n"));
    // The outputs reported here may have set the global flag, so it is reset to keep it out of
    // other tests.
    SetManyOutputs(false);
}

} // namespace
} // namespace slate
