/*
 * Drives WriteBackSequence, and the ReadBackSequence it hands over to, through a RecordingLink,
 * ManualTimers and RecordingUi, so every frame, package, message and busy display can be checked
 * against a clock the test moves. Processor answers go straight into OnReplyDataExchange as an
 * exchange number and a result. The tests then check what the sequence sends back, in what order
 * and when. The timeout fixture adds ShellFixture so user messages come from the language files.
 * Its looped cases share one set of parts, and each case asserts the sequence is idle before the
 * next one starts.
 */
#include "shell/sync/WriteBackSequence.h"

#include "shell/ShellFixture.h"
#include "shell/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace slate;
using namespace slate::test;

namespace {

// Only the id, index and total of a port report are filled in; every other field keeps its
// default.
_PORT_INFO WrittenPort(PortId id, int index, int total)
{
    _PORT_INFO port;
    port.id = id;
    port.index = std::uint32_t(index);
    port.total = std::uint32_t(total);
    return port;
}

// The write-back with the read-back it ends in, on a recorded link.
struct WriteBackParts {
    // Members are built in declaration order: the model takes references to the three tables, and
    // writeBack takes readBack, so each must stay below what it uses.
    InputTable inputs;
    OutputTable outputs;
    LayerTable layers;
    DeviceModel model{inputs, outputs, layers};
    ManualTimers timers;
    RecordingLink link{timers};
    RecordingUi ui;
    ReadBackSequence readBack{model, link.link, timers, ui.ui};
    WriteBackSequence writeBack{model, link.link, timers, ui.ui, readBack};

    // Delivers one exchange answer the way the processor would: sub is the exchange number, result
    // its answer, and the third field is zero.
    void reply(int sub, int result) { writeBack.OnReplyDataExchange(DataExchangeReply{{sub, result, 0}}); }
    // Switches on layers 0 to count-1, so the download has that many open layers to send.
    void openLayers(int count)
    {
        for (int i = 0; i < count; ++i) {
            _LAYER_INFO layer;
            layer.id = i;
            layer.onOff = 1;
            layers.ApplyLayer(&layer);
        }
    }
};

// Each TEST_F gets fresh parts, so the clock, the link records and the tables all start empty.
struct WriteBackTest : ::testing::Test, WriteBackParts {};

TEST_F(WriteBackTest, WithoutFourKInputsOnlyTheExchangeOpens)
{
    // With no 4K input there is nothing to prepare, so the only frame is 0x0105 with 5 as its
    // first parameter.
    writeBack.OnDownloadData();
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0105}));
    EXPECT_EQ(link.sent[0].params[0], 5);
    // The progress text was recorded, yet Shown() is false afterwards, so the display was ended
    // again before the call returned.
    EXPECT_EQ(ui.progressTexts, (std::vector<QString>{"Set Data To Destination..."}));
    EXPECT_FALSE(ui.Shown()); // the exchange runs without the busy display
}

TEST_F(WriteBackTest, FourKAreasGoFirstAndTheExchangeWaitsForThem)
{
    // Input 1 is the 4K port, with PORTSRC set and only area 1 filled in.
    inputs.AllocInputTable(2);
    inputs.SetInputPortInfo(WrittenPort(MakePortId(0, 0, PortType::Hdmi), 0, 2));
    inputs.SetInputPortInfo(WrittenPort(MakePortId(5, 0, PortType::FourK), 1, 2));
    inputs.at(1)->PORTSRC = 1;
    inputs.at(1)->areas[1] = {5, 2, 1, 1920, 0, 1920, 1080, 3840, 2160};
    // Queued frames are still outstanding, so the exchange must not open yet.
    link.settled = false;
    writeBack.PrepareDownload();
    // One 0x0439 and then four 0x043A frames go out at once, ahead of any exchange frame.
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0439, 0x043A, 0x043A, 0x043A, 0x043A}));
    EXPECT_EQ(link.sent[0].params[0], 0); // a never-reported area keeps its defaults
    EXPECT_EQ(link.sent[0].params[1], 1);
    const auto &area2 = link.sent[2].params;
    // Area values go out as two bytes, low byte first: 1920 = 0x0780 gives 0x80, 0x07, and 3840 =
    // 0x0F00 gives 0x00, 0x0F.
    EXPECT_EQ(std::vector<int>(area2.begin(), area2.begin() + 15),
              (std::vector<int>{0x05, 2, 0x80, 0x07, 0, 0, 0x80, 0x07, 0x38, 0x04, 0x00, 0x0F, 0x70, 0x08, 0x55}));

    // Half a second later the link is still unsettled, so the exchange is still held back.
    timers.advance(500);
    EXPECT_EQ(link.ids().size(), 5u);
    link.settled = true;
    // Once the link is settled, the held exchange goes out within 20 ms and is recorded as the
    // open download.
    timers.advance(20);
    EXPECT_EQ(link.ids().back(), 0x0105);
    EXPECT_EQ(writeBack.OpenExchange(), WriteBackSequence::kDownload);
}

TEST_F(WriteBackTest, TheProcessorLeadsTheDownloadTableByTable)
{
    openLayers(2);
    writeBack.PrepareDownload();
    // Each answer on exchange 5 is met with one scene package, giving the seven kinds checked
    // below; the advance lets any paced packages leave.
    for (int result : {255, 0, 5, 2, 3, 6, 1})
        reply(5, result);
    timers.advance(1000);
    EXPECT_EQ(link.sceneKinds(), (std::vector<int>{0, 5, 2, 3, 6, 1, 4}));
    // The answer 4 ends the table run: the sequence sends 0x0105 with 4 as its first parameter.
    reply(5, 4);
    EXPECT_EQ(link.ids().back(), 0x0105);
    EXPECT_EQ(link.sent.back().params[0], 4);

    // The output table is filled only now, and reply(4, 0) acts on it as it stands, clearing the
    // screen's captionShown.
    outputs.AllocOutputTable(1);
    outputs.SetOutputPortInfo(WrittenPort(0, 0, 1));
    outputs.at(0)->screen = NewScreenInfo(1, 0);
    outputs.at(0)->screen->captionShown = {1, 1};
    reply(4, 0);
    EXPECT_EQ(outputs.at(0)->screen->captionShown, (std::array<std::uint8_t, 2>{0, 0}));
    // Exchange 4 answered with 0 ends the download: no display is left and no exchange is open.
    EXPECT_FALSE(ui.Shown());
    EXPECT_EQ(writeBack.OpenExchange(), WriteBackSequence::kNone);
}

TEST_F(WriteBackTest, ExchangeRepliesAreAnsweredOnlyInsideOurExchange)
{
    // Before PrepareDownload no exchange is open, so answers are ignored whatever their number.
    reply(5, 255);
    reply(7, 255);
    EXPECT_TRUE(link.sent.empty());

    writeBack.PrepareDownload();
    reply(5, 255);
    reply(5, 255); // a repeat resends
    reply(7, 255); // not the exchange we opened
    EXPECT_EQ(link.sceneKinds(), (std::vector<int>{0, 0}));

    // Exchange 4 answering 255 is reported as a scene data error; after that, an answer on 5 sends
    // nothing more.
    reply(4, 255);
    EXPECT_EQ(ui.messages, (std::vector<QString>{"Scence Data Error！"}));
    reply(5, 255);
    EXPECT_EQ(link.sceneKinds().size(), 2u);
}

TEST_F(WriteBackTest, OutputSettingsExchange)
{
    // Its busy display lasts until the processor's done.
    writeBack.SendOutputSettings();
    ASSERT_TRUE(ui.Shown());
    EXPECT_EQ(ui.progressTexts.back(), "Set Output Setting...");
    writeBack.OpenOutputSettingsExchange();
    // Each answer on 7 brings one scene package, and after the 5 the last frame's first parameter
    // is 6.
    for (int result : {255, 0, 5})
        reply(7, result);
    EXPECT_EQ(link.sceneKinds(), (std::vector<int>{0, 5}));
    EXPECT_EQ(link.sent.back().params[0], 6);
    EXPECT_TRUE(ui.Shown());
    // Only exchange 8 answered with 0 takes the busy display down and closes the exchange.
    reply(8, 0);
    EXPECT_EQ(writeBack.OpenExchange(), WriteBackSequence::kNone);
    EXPECT_FALSE(ui.Shown());
}

TEST_F(WriteBackTest, AReadBackRequestStartsTheWholeSequence)
{
    // Exchange 9 answered with 0 hands over to the read-back; within 3000 ms the only frames sent
    // are 0x0250 and 0x0185.
    reply(9, 0);
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0185}));
}

TEST_F(WriteBackTest, LayerPackagesArePacedAndTakenFromTheSnapshot)
{
    openLayers(kLayerCount);
    writeBack.PrepareDownload();
    // Edits after the download started are not sent.
    layers.FindLayer(0)->HS = 777;
    // The first package leaves at once on the answer, and the other ten follow 40 ms apart, so
    // after 10 × 40 = 400 ms all 11 are out, the last one at 400.
    reply(5, 5);
    EXPECT_EQ(link.sceneKinds().size(), 1u);
    timers.advance(10 * 40);
    ASSERT_EQ(link.sceneKinds().size(), 11u);
    std::vector<std::int64_t> times;
    for (const auto &s : link.sent)
        if (s.id == 0)
            times.push_back(s.at);
    EXPECT_EQ(times.front(), 0);
    EXPECT_EQ(times.back(), 400);
    // sent[0] is the 0x0105 opening frame, so sent[1] is the first package; the checked bytes stay
    // zero, as they were in the snapshot.
    const auto &first = link.sent[1].package;
    EXPECT_EQ(first.data[12] | first.data[13] | first.data[14] | first.data[15], 0);
}

// The processor stops answering half way: the write-back is told as cut
// once an answer is overdue, and nothing after that is sent.
struct WriteBackTimeOutTest : testing_support::ShellFixture, WriteBackParts {
    // The messages are read from the program folder's language files.
    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
    }
};

TEST_F(WriteBackTimeOutTest, AnAnswerOverdueEndsTheWaitAndSaysWhatWasCut)
{
    const QString cut = "The processor stopped answering during the download: it now holds only part of the "
                        "project, and the program keeps the layout it shows. Download the data again.";
    // cutBefore starts a case with the layout already marked cut; told is the exact list of
    // messages expected once the wait runs out.
    struct Case {
        const char *name;
        std::function<void()> start;
        std::vector<QString> told;
        bool cutBefore = false;
    };
    const Case cases[] = {
        {"a download after its first table",
         [&] {
             writeBack.OnDownloadData();
             reply(5, 255);
         },
         {cut}},
        {"a download never opened by the processor", [&] { writeBack.OnDownloadData(); },
         {"The processor did not answer."}},
        // The cut ends only when a download is confirmed whole.
        {"a download again after a cut, never opened by the processor", [&] { writeBack.OnDownloadData(); },
         {"The processor did not answer."}, true},
        {"output settings whose end is never confirmed",
         [&] {
             writeBack.SendOutputSettings();
             writeBack.SendExchangeWhenSettled(WriteBackSequence::kOutputDownloadEnd);
         },
         {"The processor did not answer."}},
        {"output settings ended by the processor's job done",
         [&] {
             writeBack.SendOutputSettings();
             writeBack.SendExchangeWhenSettled(WriteBackSequence::kOutputDownloadEnd);
             ui.ui.endBusy(BusyWait::OutputSettings);
         },
         {}},
        {"the canvas's Send, which nobody waits for",
         [&] { writeBack.SendExchangeWhenSettled(WriteBackSequence::kOutputDownloadEnd); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        // The cases share one fixture, so each case sets the layout's cut state itself.
        if (c.cutBefore)
            model.layout.DownloadCut();
        else
            model.layout.DownloadCompleted();
        c.start();
        // One millisecond short of kExchangeAnswerMs nothing may be said; the final millisecond
        // must bring exactly the case's messages.
        timers.advance(WriteBackSequence::kExchangeAnswerMs - 1);
        EXPECT_TRUE(ui.messages.empty());
        timers.advance(1);
        EXPECT_EQ(ui.messages, c.told);
        // A cut download keeps the layout until the operator chooses.
        EXPECT_EQ(model.layout.CutPending(), c.cutBefore || (c.told.size() == 1 && c.told[0] == cut));
        EXPECT_FALSE(ui.Shown());
        EXPECT_FALSE(writeBack.Writing());
        // A late answer starts nothing.
        const std::size_t sent = link.sent.size();
        reply(5, 0);
        reply(7, 255);
        // A further second lets any paced sending run, so a restart would show in the count.
        timers.advance(1000);
        EXPECT_EQ(link.sent.size(), sent);
    }
}

// Every answer of the processor gives it the whole time again.
TEST_F(WriteBackTimeOutTest, EachAnswerStartsTheWaitAgain)
{
    writeBack.OnDownloadData();
    // Each answer lands 1 ms before its deadline; the nine answers together span far more than one
    // kExchangeAnswerMs, so only a wait that restarts on every answer keeps the message away.
    for (int result : {255, 0, 5, 2, 3, 6, 1}) {
        timers.advance(WriteBackSequence::kExchangeAnswerMs - 1);
        reply(5, result);
    }
    timers.advance(WriteBackSequence::kExchangeAnswerMs - 1);
    reply(5, 4);
    timers.advance(WriteBackSequence::kExchangeAnswerMs - 1);
    // Exchange 4 answered with 0 completes the download, so even ten full waits afterwards bring
    // no message.
    reply(4, 0);
    timers.advance(10 * WriteBackSequence::kExchangeAnswerMs);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(writeBack.Writing());
}

// On a slow serial line a table takes longer to go out than the processor
// is given to answer: each package leaves only once the one before it has
// gone and its pause is over, and the wait for the answer starts when the
// last one has left.
TEST_F(WriteBackTimeOutTest, TheAnswerIsAwaitedFromTheLastPackagesDeparture)
{
    constexpr int kPackageOnTheLineMs = 2834; // 1360 bytes at 4800 baud
    openLayers(kLayerCount);
    writeBack.OnDownloadData();
    // Held only after OnDownloadData, so the opening 0x0105 leaves at once and only the packages
    // wait for the test.
    link.holdDepartures = true;
    reply(5, 5);
    std::vector<std::int64_t> sentAt;
    std::int64_t lastLeft = 0;
    // Each turn lets one package leave. Its notice gets a departure time 2834 ms ahead, then the
    // clock moves past that time plus the 40 ms pause, when the next package must be sent.
    while (!link.held.empty()) {
        ASSERT_EQ(link.held.size(), 1u); // one package on the line at a time
        sentAt.push_back(link.sent.back().at);
        auto departed = std::move(link.held.front());
        link.held.clear();
        lastLeft = timers.now() + kPackageOnTheLineMs;
        departed(lastLeft);
        timers.advance(kPackageOnTheLineMs + 40);
    }
    ASSERT_EQ(sentAt.size(), 11u);
    // At 2874 ms per turn, the 11th package is sent at 10 × 2874 = 28740 ms and leaves at 31574
    // ms.
    for (std::size_t k = 1; k < sentAt.size(); ++k)
        EXPECT_EQ(sentAt[k] - sentAt[k - 1], kPackageOnTheLineMs + 40);
    EXPECT_GT(lastLeft, WriteBackSequence::kExchangeAnswerMs);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(writeBack.Writing());

    // The deadline counts from lastLeft, not from when the last package was handed to the link: 1
    // ms before it nothing is said, and at it the message comes.
    timers.advance(int(lastLeft + WriteBackSequence::kExchangeAnswerMs - 1 - timers.now()));
    EXPECT_TRUE(ui.messages.empty());
    timers.advance(1);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(writeBack.Writing());
}

// The link goes: a write-back under way, at whatever step, is cut (the caller
// tells the operator), and nothing of it is sent afterwards.
TEST_F(WriteBackTimeOutTest, ALostLinkCutsTheWriteBackAtAnyStep)
{
    // With nothing under way, a lost link cuts nothing and the call reports false.
    EXPECT_FALSE(writeBack.OnLinkLost());
    struct Case {
        const char *name;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"waiting for the queued frames before it opens",
         [&] {
             // This case keeps the link from settling, so the exchange is still waiting when the
             // link goes.
             link.settled = false;
             writeBack.OnDownloadData();
         }},
        {"opened", [&] { writeBack.OnDownloadData(); }},
        {"tables still going out",
         [&] {
             openLayers(kLayerCount);
             writeBack.OnDownloadData();
             reply(5, 5);
         }},
        {"output settings waiting for their end", [&] { writeBack.SendOutputSettings(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        // Set after start, so the first case is still held back when the link goes, and later
        // cases start settled.
        link.settled = true;
        ASSERT_TRUE(writeBack.Writing());
        const std::size_t sent = link.sent.size();
        // OnLinkLost returns true for a cut and shows no message itself; a second call finds
        // nothing left to cut.
        EXPECT_TRUE(writeBack.OnLinkLost());
        EXPECT_FALSE(writeBack.Writing());
        EXPECT_TRUE(model.layout.CutPending());
        EXPECT_FALSE(ui.Shown());
        timers.advance(10 * WriteBackSequence::kExchangeAnswerMs);
        EXPECT_EQ(link.sent.size(), sent);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(writeBack.OnLinkLost());
    }
}

} // namespace
