// The signal panel's adjustments: the timing rule and its rounding as pure
// tables, the VGA, timing, DP pan and ADC frames byte for byte as the
// simulated processor receives and keeps them, and the faults that must send
// nothing the operator did not ask for.
#include "InputTestTables.h"

#include "device/files/UserStore.h"
#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "inputs/InputAdjustmentReports.h"
#include "inputs/InputAdjustments.h"
#include "inputs/InputSignalEditor.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimulatorLink.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace slate;
using namespace slate::test;
using namespace std::chrono_literals;

namespace {

// A VGA input used for the VGA and calibration frames, plus DVI, DP and 4K inputs whose
// pixel-clock limits are checked below as 165e6, 300e6 and 594e6.
constexpr PortId kVgaAdjust = 0x0800, kDviAdjust = 0x1001, kDpAdjust = 0x2805, kFourKAdjust = 0x6007;
constexpr double kDviLimit = 165'000'000.0;

// Timing edits in the order width, height, refresh, total width, total height, horizontal sync,
// vertical sync. The defaults are totals of 2200 by 1125 with syncs 44 and 5, so each case names
// only what it changes.
TimingEdits Edits(int w, int h, double f, int htotal = 2200, int vtotal = 1125, int hsync = 44, int vsync = 5)
{
    return {w, h, f, htotal, vtotal, hsync, vsync};
}

// At 2200 by 1125 the DVI limit allows about 66.7 Hz, and the first case expects 67.00 for a typed
// 75. A refresh of 0 comes back as 23.00, the low end of the range that is round-tripped below.
TEST(InputTimingRule, CorrectionsOfEachEdit)
{
    // Each case edits one field and names the text that field is corrected to, plus any total the
    // correction also changes. An unset total means the correction must report none.
    struct Case {
        const char *what;
        TimingField field;
        TimingEdits edits;
        double limit;
        bool dpFourK;
        QString text;
        std::optional<int> htotal{}, vtotal{};
    } cases[] = {
        {"refresh above the clock", TimingField::Refresh, Edits(1920, 1080, 75), kDviLimit, false, "67.00"},
        {"refresh within", TimingField::Refresh, Edits(1920, 1080, 60), kDviLimit, false, "60.00"},
        {"refresh not a number", TimingField::Refresh, Edits(1920, 1080, 0), kDviLimit, false, "23.00"},
        {"width above the clock", TimingField::Width, Edits(4000, 1080, 60, 2000), kDviLimit, false, "2188", 2508},
        {"width below 800", TimingField::Width, Edits(500, 1080, 60), kDviLimit, false, "800"},
        {"width of a 4K DP source", TimingField::Width, Edits(4000, 2160, 30, 5000), 594e6, true, "4000"},
        {"width capped at 3840", TimingField::Width, Edits(4000, 2160, 30, 5000), 594e6, false, "3840"},
        {"height above 2160", TimingField::Height, Edits(1920, 3000, 24, 2200, 1125), 594e6, false, "2160", {}, 2176},
        {"height below 600", TimingField::Height, Edits(1920, 500, 60), kDviLimit, false, "600"},
        {"hsync 18", TimingField::HSync, Edits(1920, 1080, 60, 2200, 1125, 18), kDviLimit, false, "16"},
        {"hsync 330", TimingField::HSync, Edits(1920, 1080, 60, 2200, 1125, 330), kDviLimit, false, "320"},
        {"vsync 2", TimingField::VSync, Edits(1920, 1080, 60, 2200, 1125, 44, 2), kDviLimit, false, "4"},
        {"htotal raised", TimingField::HTotal, Edits(1920, 1080, 60, 1000), kDviLimit, false, "2016"},
        {"htotal above the clock", TimingField::HTotal, Edits(1920, 1080, 60, 3000), kDviLimit, false, "2508"},
        {"vtotal raised", TimingField::VTotal, Edits(1920, 1080, 60, 2200, 0), kDviLimit, false, "1096"},
    };
    for (const Case &c : cases) {
        // dpFourK is set for one width case only. With it, a 4K DP source keeps its width of 4000;
        // without it, the same edit is cut to 3840.
        const TimingCorrection got = CorrectTiming(c.field, c.edits, c.limit, c.dpFourK);
        EXPECT_TRUE(got.checked) << c.what;
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(got.htotal, c.htotal) << c.what;
        EXPECT_EQ(got.vtotal, c.vtotal) << c.what;
    }
}

TEST(InputTimingRule, NothingLeftToDivideByIsRefused)
{
    // A refresh of 0 (or a non-number) and a width that cancels the blanking.
    for (TimingField field : {TimingField::Width, TimingField::Height, TimingField::HTotal, TimingField::VTotal})
        EXPECT_FALSE(CorrectTiming(field, Edits(1920, 1080, 0), kDviLimit, false).checked);
    // The same cancelling width also refuses a Refresh edit and a Height edit, not only the fields
    // that depend on the totals.
    EXPECT_FALSE(CorrectTiming(TimingField::Refresh, Edits(-320, 1080, 60), kDviLimit, false).checked);
    EXPECT_FALSE(CorrectTiming(TimingField::Height, Edits(-320, 1080, 60), kDviLimit, false).checked);
}

TEST(InputTimingRule, HundredthsAreRoundedAndEveryRefreshRoundTrips)
{
    EXPECT_EQ(Hundredths("2.3"), 230);
    EXPECT_EQ(Hundredths("32.05"), 3205);
    EXPECT_EQ(Hundredths("abc"), std::nullopt);
    // Every refresh from 23.00 to 121.00 in steps of 0.01, 9801 values in all, must survive
    // RefreshText followed by Hundredths unchanged, so none is shifted by floating-point rounding.
    for (int r = 2300; r <= 12100; ++r)
        ASSERT_EQ(Hundredths(RefreshText(r)), r) << r;
    EXPECT_EQ(GammaText(100), "1.0");
    // DefaultTiming lists width, height, refresh, gamma, total width, horizontal sync, total
    // height and vertical sync, the same order the download texts use. With true it gives the 4K
    // timing 3840x2160 at 60.00 Hz.
    EXPECT_EQ(DefaultTiming(true), (TimingValues{3840, 2160, 6000, 100, 4112, 32, 2192, 4}));
    EXPECT_EQ(PixelClockLimit(kFourKAdjust), 594e6);
    EXPECT_EQ(PixelClockLimit(kDpAdjust), 300e6);
    // A further id, none of the four inputs, gives a limit of 280e6.
    EXPECT_EQ(PixelClockLimit(0x6800), 280e6);
    EXPECT_EQ(PixelClockLimit(kDviAdjust), 165e6);
}

TEST(InputAdjustmentReportList, AnEntryPerInputOverwrittenOrAppended)
{
    InputAdjustmentReports reports;
    reports.Store(EdidReply{0x2805, 1, 2});
    reports.Store(EdidReply{0x2806, 3, 4});
    reports.Store(EdidReply{0x2805, 5, 6});
    ASSERT_EQ(reports.EdidEntries().size(), 2u);
    EXPECT_EQ(reports.EdidEntries()[0], (EdidReply{0x2805, 5, 6}));
    EXPECT_EQ(reports.EdidEntries()[1], (EdidReply{0x2806, 3, 4}));
    // VGA clock reports are kept apart from timing reports: storing one for 0x0800 leaves no
    // timing entry for it.
    VgaClockReply vga;
    vga.inputPort = 0x0800;
    vga.value10 = 1344;
    reports.Store(vga);
    EXPECT_EQ(reports.VgaOf(0x0800)->value10, 1344);
    EXPECT_FALSE(reports.TimingOf(0x0800));
}

using Bytes = std::vector<int>;

// Connects a real link to a simulated processor on a loopback address and wires the editor and the
// adjustments to send through it. Each test can then check the exact frames the processor received
// and the values its model kept.
struct InputAdjustmentFrames : testing::Test {
    sim::ProcessorModel model;
    sim::ProcessorSimulator processor{"127.0.34.2"};
    std::unique_ptr<CFXSocket> link;
    InputTable inputs;
    std::unique_ptr<InputSignalEditor> editor;
    std::unique_ptr<InputAdjustments> adjust;
    // told collects every message shown to the operator. typedWord is what the password prompt
    // returns, and no value means the prompt was cancelled.
    std::vector<QString> told;
    std::optional<QString> typedWord;
    // How many received frames earlier calls to NewFrames already handed out.
    std::size_t framesBefore = 0;

    void SetUp() override
    {
        // Hashing at its minimum cost keeps the two hashes made in SetUp fast. TearDown puts back
        // the shipped cost so later tests do not run with the minimum.
        SetPasswordHashCost(PasswordHashCost::Minimum());
        sim::ProcessorState state;
        // Each input carries a 1920x1080 signal in the simulated state and, below, in the editor's
        // table. Without a signal record the adjustments send nothing, as the Faults test shows.
        for (PortId id : {kVgaAdjust, kDviAdjust, kDpAdjust, kFourKAdjust}) {
            sim::SimInput input;
            input.id = id;
            sim::SimSignal s;
            s.signalWidth = 1920;
            s.signalHeight = 1080;
            input.signal = s;
            state.inputs.push_back(input);
        }
        model.SetState(state);
        model.Install(processor);
        ASSERT_TRUE(processor.Start());
        link = sim::ConnectedLinkTo(processor, QStringLiteral("127.0.34.2"));
        ASSERT_TRUE(link);
        FillInputs(inputs, {kVgaAdjust, kDviAdjust, kDpAdjust, kFourKAdjust});
        for (PortId id : {kVgaAdjust, kDviAdjust, kDpAdjust, kFourKAdjust})
            GiveSignal(inputs, id, 1920, 1080);
        InputSignalEditor::Hooks hooks;
        hooks.send = [this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); };
        editor = std::make_unique<InputSignalEditor>(inputs, hooks);
        InputAdjustments::Hooks own;
        own.send = hooks.send;
        own.tell = [this](const QString &text) { told.push_back(text); };
        // The answer is read each time the prompt is asked, so a test can change typedWord between
        // calls.
        own.askPassword = [this] { return typedWord; };
        // Calibration accepts only words whose hashes are listed here: one upper-case spelling and
        // one lower-case spelling.
        own.calibrationHashes = [] { return QStringList{HashPassword("TRELOWBAX"), HashPassword("trelowbax")}; };
        adjust = std::make_unique<InputAdjustments>(*editor, own);
    }

    void TearDown() override
    {
        link.reset();
        SetPasswordHashCost(PasswordHashCost::Shipped());
    }

    void Show(PortId id)
    {
        editor->Select(id, 0);
        ASSERT_TRUE(editor->ShowInput(QString()));
    }

    std::vector<CommandFrame> NewFrames(std::size_t count)
    {
        // Waits up to ten seconds until count frames beyond those already handed out have arrived,
        // then returns every newer frame, possibly more than count. On a timeout the failure is
        // recorded and whatever arrived is returned, and the min keeps the start inside the list.
        const std::size_t want = framesBefore + count;
        EXPECT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return processor.Frames().size() >= want; }, 10s));
        std::vector<CommandFrame> all = processor.Frames();
        std::vector<CommandFrame> fresh(all.begin() + std::ptrdiff_t(std::min(framesBefore, all.size())), all.end());
        framesBefore = all.size();
        return fresh;
    }

    void ExpectFrame(std::uint16_t id, const Bytes &first)
    {
        const std::vector<CommandFrame> got = NewFrames(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].id(), id);
        // The whole parameter block is compared. Bytes past the given prefix must still be blank,
        // so a stray value anywhere fails the test.
        CommandFrame::Params want = CommandFrame::blankParams();
        for (std::size_t i = 0; i < first.size(); ++i)
            want[i] = std::uint8_t(first[i]);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(int(got[0].params()[i]), int(want[i])) << "byte " << i;
    }

    // Nothing more reaches the processor: a marker frame is the next one.
    void ExpectNothingSent()
    {
        // A device-info query serves as a marker. If any frame was sent before it, that frame
        // comes back first and the id check fails.
        link->SendCommand(CMD_GET_DEVICE_INFO, CommandFrame::blankParams());
        const std::vector<CommandFrame> got = NewFrames(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].id(), CMD_GET_DEVICE_INFO);
    }

    sim::SimAdjustments Held(PortId id) const
    {
        // The adjustments the simulated model kept for the input, or default ones when the model
        // has no such input.
        for (const auto &input : model.State().inputs)
            if (input.id == id)
                return input.adjust;
        return {};
    }

    static VgaClockReply VgaReport(PortId input, int standardClock)
    {
        // The standard clock goes into value10 and value4. value6 becomes the reported horizontal
        // position, as Vga().hpos shows after the report.
        VgaClockReply r;
        r.inputPort = input;
        r.value10 = standardClock;
        r.value4 = standardClock;
        r.value6 = 0xFFFB; // -5
        return r;
    }
};

TEST_F(InputAdjustmentFrames, VgaValuesStepsAndAutoAdjustment)
{
    Show(kVgaAdjust);
    // Before any report the clock goes out as typed.
    adjust->CommitVga(VgaField::Clock, {0, 0, 0, 1500});
    // Port 0x0800 goes out low byte first as 00 08, and the clock 1500 = 0x05DC goes out as DC 05.
    ExpectFrame(CMD_SET_INPUT_PARAMS, {0x00, 0x08, 0, 0, 0xDC, 0x05, 0, 0, 0, 0});
    EXPECT_EQ(Held(kVgaAdjust).clock, 1500);

    ASSERT_TRUE(adjust->OnVgaReport(VgaReport(kVgaAdjust, 1344)));
    EXPECT_EQ(adjust->Vga().hpos, -5);
    struct Case {
        VgaField field;
        VgaValues typed;
        VgaValues sent;
    } cases[] = {
        {VgaField::HPos, {40, 0, 0, 1344}, {32, 0, 0, 1344}},   {VgaField::HPos, {-40, 0, 0, 1344}, {-32, 0, 0, 1344}},
        {VgaField::VPos, {0, 20, 0, 1344}, {0, 16, 0, 1344}},   {VgaField::Phase, {0, 0, -1, 1344}, {0, 0, 0, 1344}},
        {VgaField::Phase, {0, 0, 40, 1344}, {0, 0, 31, 1344}},  {VgaField::Clock, {0, 0, 0, 1500}, {0, 0, 0, 1344}},
        {VgaField::Clock, {0, 0, 0, 1440}, {0, 0, 0, 1440}},    {VgaField::Clock, {0, 0, 0, 1243}, {0, 0, 0, 1344}},
    };
    // Once a report has given 1344 as the standard clock, positions are held to ±32 horizontally
    // and 16 vertically, and phase to 0..31. A typed clock of 1440 is kept, while 1500 and 1243
    // fall back to 1344. Each value sent is also what the model holds.
    for (const Case &c : cases) {
        EXPECT_EQ(adjust->CommitVga(c.field, c.typed), c.sent);
        // Consumes the frame the commit sent, so the next check starts after it.
        NewFrames(1);
        const sim::SimAdjustments held = Held(kVgaAdjust);
        EXPECT_EQ((VgaValues{held.hpos, held.vpos, held.phase, held.clock}), c.sent);
    }
    // "+" on 32 sends 32 again; the negative position goes out in two's complement.
    EXPECT_EQ(adjust->StepVga(VgaField::HPos, 1, {32, 0, 0, 1344}).hpos, 32);
    NewFrames(1);
    // Stepping -1 from -4 gives -5. The frame carries phase 3 in byte 3, the clock 1344 = 0x0540
    // as 40 05, and the position as FB FF.
    adjust->StepVga(VgaField::HPos, -1, {-4, 0, 3, 1344});
    ExpectFrame(CMD_SET_INPUT_PARAMS, {0x00, 0x08, 0, 3, 0x40, 0x05, 0xFB, 0xFF, 0, 0});
    adjust->AutoAdjust();
    // Auto-adjust sends only the port. The model counts it and still holds -5 as the position.
    ExpectFrame(CMD_SET_INPUT_PARAMS, {0x00, 0x08});
    EXPECT_EQ(Held(kVgaAdjust).autoAdjusts, 1);
    EXPECT_EQ(Held(kVgaAdjust).hpos, -5);
}

TEST_F(InputAdjustmentFrames, TimingDownloadAndReset)
{
    Show(kDviAdjust);
    VgaAdjustReply report;
    report.values = {0x0001 | 0x0200, 1920, 1080, 6000, 0, 2200, 1125, 44, 5, 100}; // [index 1, card 2]
    // Index 1 on card 2 is not the shown DVI input, so the report is turned away.
    EXPECT_FALSE(adjust->OnTimingReport(report)) << "another port's report";
    report.values[0] = 0x0001 | (PortCardOf(kDviAdjust) << 8);
    // The report's fifth value is a mode. A report with mode 1 fills nothing; only mode 0 is
    // taken.
    report.values[4] = 1;
    EXPECT_FALSE(adjust->OnTimingReport(report)) << "mode 1 is ignored";
    report.values[4] = 0;
    ASSERT_TRUE(adjust->OnTimingReport(report));

    ASSERT_TRUE(adjust->DownloadTiming({"1280", "720", "59.94", "2.3", "1650", "40", "750", "5"}, false));
    // After the three leading bytes the values go out low byte first: width 1280 as 00 05, height
    // 720 as D0 02, "59.94" as 5994 = 0x176A, "2.3" as gamma 230, total width 1650 as 72 06, sync
    // 40, total height 750 as EE 02 and sync 5.
    ExpectFrame(CMD_EDID_TIMING, {0x01, 0x00, 0x55, 0x00, 0x05, 0xD0, 0x02, 0x6A, 0x17, 0xE6, 0x00, 0x72, 0x06, 40,
                                  0, 0xEE, 0x02, 5, 0});
    sim::SimAdjustments held = Held(kDviAdjust);
    EXPECT_EQ(held.refresh100, 5994);
    EXPECT_EQ(held.gamma100, 230);
    EXPECT_EQ(held.width, 1280);

    // A reset with true sends 1920x1080 at 60.00 Hz with gamma 100, total width 2192, sync 32,
    // total height 1112 and sync 4. It also sends the mode byte 0xFE, which the model then keeps.
    ASSERT_TRUE(adjust->ResetTiming(true));
    ExpectFrame(CMD_EDID_TIMING, {0x01, 0x00, 0xFE, 0x80, 0x07, 0x38, 0x04, 0x70, 0x17, 0x64, 0x00, 0x90, 0x08, 32,
                                  0, 0x58, 0x04, 4, 0});
    held = Held(kDviAdjust);
    EXPECT_EQ(held.timingMode, 0xFE);
    EXPECT_EQ(held.htotal, 2192);
}

TEST_F(InputAdjustmentFrames, ResetOfAFourKInputSends4K)
{
    Show(kFourKAdjust);
    VgaAdjustReply report;
    // The 4K input's own report is built from its index and card. A reset with false then sends
    // the 4K values rather than the 1920x1080 ones.
    report.values = {PortIndexOf(kFourKAdjust) | PortCardOf(kFourKAdjust) << 8, 3840, 2160, 3000, 0, 4400, 2250, 88, 10, 100};
    ASSERT_TRUE(adjust->OnTimingReport(report));
    adjust->ResetTiming(false);
    NewFrames(1);
    const sim::SimAdjustments held = Held(kFourKAdjust);
    EXPECT_EQ((std::array<int, 8>{held.width, held.height, held.refresh100, held.htotal, held.vtotal, held.hsync,
                                  held.vsync, held.gamma100}),
              (std::array<int, 8>{3840, 2160, 6000, 4112, 2192, 32, 4, 100}));
}

TEST_F(InputAdjustmentFrames, DpPanEditsStepsAndResets)
{
    Show(kDpAdjust);
    // Before any pan report only the resets act.
    EXPECT_FALSE(adjust->CommitPan(PanAxis::Horizontal, 5));
    EXPECT_FALSE(adjust->StepPan(PanAxis::Horizontal, 1, 5));
    adjust->ResetPan(PanAxis::Vertical);
    ExpectFrame(CMD_DP_PAN, {0x05, 0x28, 1, 0, 0x13, 0, 0});

    // 0xFFFE reads as -2 for the horizontal pan, and 3 is the vertical pan.
    ASSERT_TRUE(adjust->OnPanReport(EdidReply{kDpAdjust, 0xFFFE, 3}));
    EXPECT_EQ(adjust->Pan(PanAxis::Horizontal), -2);
    // Pan is held to ±32. The value goes out high byte first after 0x12, so 32 is sent as 00 20
    // and -32 as FF E0.
    EXPECT_EQ(adjust->CommitPan(PanAxis::Horizontal, 40), 32);
    ExpectFrame(CMD_DP_PAN, {0x05, 0x28, 1, 0, 0x12, 0, 32});
    // A step past the limit stays at 32 but still sends a frame, which NewFrames consumes.
    EXPECT_EQ(adjust->StepPan(PanAxis::Horizontal, 1, 32), 32);
    NewFrames(1);
    EXPECT_EQ(adjust->CommitPan(PanAxis::Horizontal, -40), -32);
    ExpectFrame(CMD_DP_PAN, {0x05, 0x28, 1, 0, 0x12, 0xFF, 0xE0});
    // Stepping the vertical pan down from 3 gives 2, and the model ends up holding -32 and 2.
    EXPECT_EQ(adjust->StepPan(PanAxis::Vertical, -1, 3), 2);
    NewFrames(1);
    EXPECT_EQ(Held(kDpAdjust).hpan, -32);
    EXPECT_EQ(Held(kDpAdjust).vpan, 2);
}

TEST_F(InputAdjustmentFrames, CalibrationWordInEitherCaseOnly)
{
    Show(kVgaAdjust);
    // A one-letter case change, a trailing space and an empty word are each refused with one
    // message.
    for (const char *wrong : {"TRELOWBAx", "TRELOWBAX ", ""}) {
        typedWord = QString::fromLatin1(wrong);
        EXPECT_FALSE(adjust->Calibrate()) << wrong;
    }
    EXPECT_EQ(told, (std::vector<QString>(3, "Password Error")));
    // A cancelled prompt refuses without adding a message.
    typedWord.reset(); // cancelled
    EXPECT_FALSE(adjust->Calibrate());
    EXPECT_EQ(told.size(), 3u);
    for (const char *right : {"TRELOWBAX", "trelowbax"}) {
        typedWord = QString::fromLatin1(right);
        EXPECT_TRUE(adjust->Calibrate()) << right;
        // Each accepted word sends one calibration frame carrying only the port, and the model
        // counts both frames.
        ExpectFrame(CMD_ADC_CALIBRATE, {0x00, 0x08});
    }
    EXPECT_EQ(Held(kVgaAdjust).calibrations, 2);
}

TEST_F(InputAdjustmentFrames, Faults)
{
    // Before any timing report, Download and Reset return false and a correction gives no value at
    // all.
    Show(kDviAdjust);
    // No report yet: Download and Reset do nothing, edits are not corrected.
    EXPECT_FALSE(adjust->DownloadTiming({"1920", "1080", "60", "1", "2200", "44", "1125", "5"}, false));
    EXPECT_FALSE(adjust->ResetTiming(false));
    EXPECT_FALSE(adjust->CorrectTimingEdit(TimingField::Width, Edits(4000, 1080, 60)));
    VgaAdjustReply report;
    // 0x0001 is index 1 on card 0. It matches the DVI input, just as the earlier report built with
    // PortCardOf was accepted.
    report.values = {0x0001, 1920, 1080, 6000, 0, 2200, 1125, 44, 5, 100};
    ASSERT_TRUE(adjust->OnTimingReport(report));
    // Refresh 0, "abc" and a zero total are refused with a message.
    for (const auto &texts : {std::array<QString, 8>{"1920", "1080", "0", "1", "2200", "44", "1125", "5"},
                              std::array<QString, 8>{"1920", "1080", "abc", "1", "2200", "44", "1125", "5"},
                              std::array<QString, 8>{"1920", "1080", "60", "1", "0", "44", "1125", "5"}})
        EXPECT_FALSE(adjust->DownloadTiming(texts, false));
    // Each of the three refused downloads told the operator once.
    EXPECT_EQ(told.size(), 3u);
    // With a report present, a refused correction is still returned, marked unchecked, and adds a
    // fourth message.
    const auto refused = adjust->CorrectTimingEdit(TimingField::Width, Edits(1920, 1080, 0));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->checked);
    EXPECT_EQ(told.size(), 4u);

    // A report for another input fills nothing.
    Show(kVgaAdjust);
    EXPECT_FALSE(adjust->OnVgaReport(VgaReport(kDviAdjust, 1000)));
    // The rejected report leaves no standard clock behind.
    EXPECT_FALSE(adjust->StandardClock());
    EXPECT_FALSE(adjust->OnPanReport(EdidReply{kDpAdjust, 1, 1}));
    // Turning to another input drops what was reported for the last one.
    ASSERT_TRUE(adjust->OnVgaReport(VgaReport(kVgaAdjust, 1344)));
    // The timing report taken before turning to the VGA input is gone as well, so Reset refuses.
    Show(kDviAdjust);
    EXPECT_FALSE(adjust->ResetTiming(false));

    // No signal record: nothing is sent.
    inputs.FindInputByPortId(kVgaAdjust)->signal.reset();
    editor->Select(kVgaAdjust, 0);
    editor->ShowInput(QString());
    adjust->CommitVga(VgaField::HPos, {1, 0, 0, 0});
    adjust->AutoAdjust();
    adjust->ResetPan(PanAxis::Horizontal);
    typedWord = "TRELOWBAX";
    // Without a signal even an accepted word does not calibrate. The marker frame then shows that
    // none of these actions sent anything.
    EXPECT_FALSE(adjust->Calibrate());
    ExpectNothingSent();
}

} // namespace
