#include "shell/sync/ReadBackSequence.h"

#include "shell/ShellFixture.h"
#include "shell/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace slate;
using namespace slate::test;

namespace {

// A program folder with the language files: the sequence's messages are read from them.
struct ReadBackTest : testing_support::ShellFixture {
    InputTable inputs;
    OutputTable outputs;
    LayerTable layers;
    DeviceModel model{inputs, outputs, layers};
    ManualTimers timers;
    RecordingLink link{timers};
    RecordingUi ui;
    ReadBackSequence readBack{model, link.link, timers, ui.ui};

    ReadBackTest()
    {
        // The read's copy put in place replaces the model.
        model.layout.Hooks().putReadInPlace = [this] {
            ++ui.resets;
            model.PutReadInPlace();
        };
    }

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
    }

    // The records a read-all asks for, as the reply handlers note them: the
    // ports with the input's signal and the output's levels (-1 in `lost`:
    // none) and every layer but those in `lost`, the first open on an input.
    void RecordsCame(std::set<int> lost = {})
    {
        // As the reply handlers take them: into the read's copy.
        if (!model.layout.TakeReport())
            return;
        ReadBackTally &tally = model.readBackTally;
        if (!lost.count(-1)) {
            if (model.read.inputs.empty()) {
                model.read.inputs.AllocInputTable(1);
                model.read.inputs.SetInputPortInfo({MakePortId(0, 0, PortType::Dvi), 0, 1, {}});
            }
            if (model.read.outputs.empty()) {
                model.read.outputs.AllocOutputTable(1);
                model.read.outputs.SetOutputPortInfo({MakePortId(0, 0, 0), 0, 1, {}});
            }
            tally.NoteInputPort(0, 1);
            tally.NoteInputSignal(0);
            tally.NoteOutputPort(0, 1);
            tally.NoteOutputListStored(1);
            tally.NoteOutputLevel(0, 0);
            tally.NoteOutputLevel(1, 0);
        }
        for (int id = 0; id < kLayerCount; ++id)
            if (!lost.count(id))
                tally.NoteLayer(id, kLayerCount, id == 0, id == 0);
    }

    // The round's last layer record came: the round ends at once when
    // nothing lacks, otherwise after its quiet spell.
    void LayersCame()
    {
        const int round = readBack.Round();
        readBack.OnReportTaken();
        readBack.OnLayersComplete();
        if (readBack.Reading() && readBack.Round() == round)
            timers.advance(ReadBackTiming().roundQuietMs);
    }

    int ReadAllsSent() const
    {
        const auto ids = link.ids();
        return int(std::count(ids.begin(), ids.end(), CMD_READ_DATA));
    }
};

TEST_F(ReadBackTest, NotConnectedOnlyTellsSo)
{
    ui.linkUp = false;
    inputs.AllocInputTable(2);
    readBack.OnUploadData();
    readBack.RestAllAndGetData();
    EXPECT_EQ(ui.messages, (std::vector<QString>{"System is not Connection", "System is not Connection"}));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(ui.resets, 0);
    EXPECT_EQ(inputs.count(), 2u);
}

TEST_F(ReadBackTest, CancelledConfirmationDoesNothing)
{
    ui.confirmAnswer = false;
    readBack.OnUploadData();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(ui.resets, 0);
}

TEST_F(ReadBackTest, ReadAllFollowsDeviceInfoAfterThreeSecondsWithCountersZeroed)
{
    inputs.AllocInputTable(3);
    readBack.OnUploadData();
    // The model stays until the read's first report.
    EXPECT_EQ(ui.resets, 0);
    EXPECT_EQ(inputs.count(), 3u);
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250}));

    // Screen reports counted while waiting do not count for this read.
    model.newScreens = 5;
    model.screenReports = 7;
    timers.advance(2999);
    EXPECT_EQ(link.ids().size(), 1u);
    timers.advance(1);
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0185}));
    EXPECT_EQ(link.sent[1].at, 3000);
    EXPECT_EQ(link.sent[1].params[0], 0xFF);
    EXPECT_EQ(link.sent[1].params[1], 0x55);
    EXPECT_EQ(model.newScreens, 0);
    EXPECT_EQ(model.screenReports, 0);
    EXPECT_TRUE(model.poweredUpRead);
    EXPECT_TRUE(readBack.Reading());

    RecordsCame();
    // Nothing shown changes while the read runs.
    EXPECT_EQ(ui.resets, 0);
    EXPECT_EQ(inputs.count(), 3u);
    LayersCame();
    EXPECT_EQ(ui.resets, 1);
    EXPECT_EQ(inputs.count(), 1u);
    EXPECT_FALSE(readBack.Reading());
    EXPECT_EQ(ui.busyEnded, 1);
    EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadWhole);
    timers.advance(120000);
    EXPECT_TRUE(ui.messages.empty());
}

// The read's waits count from when its frames have left the wire: 0x0250 may
// wait its turn in the send queue, and on a slow serial line a frame leaves
// only once its bytes are out, so the link tells a departure still ahead.
TEST_F(ReadBackTest, ItsWaitsCountFromTheFramesDepartures)
{
    struct Case {
        const char *name;
        int heldMs;       // how long the frame waits before the link tells its departure
        int departsInMs;  // how far ahead of that moment the departure lies
    };
    const Case cases[] = {
        {"queued behind other frames", 1200, 0},
        {"still going out on a 4800-baud line", 0, 82},
        {"both", 700, 82},
    };
    // Silent but for the departures: the time-out, not a quiet round, ends it.
    ui.linkUp = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        link.sent.clear();
        link.holdDepartures = true;
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(c.heldMs);
        const std::int64_t infoLeft = timers.now() + c.departsInMs;
        ASSERT_EQ(link.held.size(), 1u);
        link.held[0](infoLeft);
        link.held.clear();
        timers.advance(int(infoLeft + 3000 - 1 - timers.now()));
        EXPECT_EQ(ReadAllsSent(), 0);
        timers.advance(1);
        ASSERT_EQ(ReadAllsSent(), 1);
        EXPECT_EQ(link.sent.back().at, infoLeft + 3000);

        // The read's time-out counts from the departure of 0x0185 likewise.
        timers.advance(c.heldMs);
        const std::int64_t readLeft = timers.now() + c.departsInMs;
        ASSERT_EQ(link.held.size(), 1u);
        link.held[0](readLeft);
        link.held.clear();
        timers.advance(int(readLeft + ReadBackTiming().readTimeoutMs - 1 - timers.now()));
        EXPECT_TRUE(readBack.Reading());
        timers.advance(1);
        EXPECT_FALSE(readBack.Reading());
    }
}

// On a slow line a long answer keeps coming past the read's time-out, its
// reports a package's time apart (11 s at 1200 baud): the read is not asked
// again while they come; the last record ends it, with one read-all sent.
TEST_F(ReadBackTest, AReadStillReceivingIsNotAskedAgain)
{
    constexpr int kPackageOnTheLineMs = 11334; // 1360 bytes at 1200 baud
    link.link.wireMs = [](std::size_t bytes) { return (std::int64_t(bytes) * 10 * 1000 + 1199) / 1200; };
    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(3000);
    ASSERT_EQ(ReadAllsSent(), 1);
    for (int t = 0; t < 2 * ReadBackTiming().readTimeoutMs; t += kPackageOnTheLineMs) {
        RecordsCame({kLayerCount - 1});
        readBack.OnReportTaken();
        timers.advance(kPackageOnTheLineMs);
    }
    EXPECT_TRUE(readBack.Reading());
    EXPECT_EQ(ReadAllsSent(), 1);
    RecordsCame();
    LayersCame();
    EXPECT_FALSE(readBack.Reading());
    EXPECT_EQ(ReadAllsSent(), 1);
    EXPECT_TRUE(ui.messages.empty());

    // Once the reports stop, the quiet spell (and a package's time more)
    // ends the round, and what is missing is asked for again.
    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(3000);
    RecordsCame({kLayerCount - 1});
    readBack.OnReportTaken();
    timers.advance(ReadBackTiming().roundQuietMs + kPackageOnTheLineMs - 1);
    EXPECT_EQ(ReadAllsSent(), 2);
    timers.advance(1);
    EXPECT_EQ(ReadAllsSent(), 3);
}

// A processor that answers nothing (the lamp off: a silent line) ends the
// read at its time-out, which leaves the layout shown as it was and says so.
TEST_F(ReadBackTest, SilentProcessorEndsWithTheTimeOutAndTheLayoutKept)
{
    int layerViews = 0;
    QObject::connect(&model, &DeviceModel::layerViewRequested, [&] { ++layerViews; });
    inputs.AllocInputTable(2);
    ui.linkUp = false;
    readBack.ReadAfterLinkOpened();
    timers.advance(3000);
    EXPECT_TRUE(ui.Shown(BusyWait::ReadBack));
    timers.advance(60000 - 1);
    EXPECT_TRUE(ui.Shown(BusyWait::ReadBack));
    timers.advance(1);
    EXPECT_FALSE(ui.Shown(BusyWait::ReadBack));
    EXPECT_EQ(ReadAllsSent(), 1);
    EXPECT_EQ(ui.messages, (std::vector<QString>{ReadBackSequence::NothingReadText()}));
    EXPECT_TRUE(ui.messages[0].startsWith("Get Data From Desitination Timeout!\n"));
    EXPECT_EQ(ui.resets, 0);
    EXPECT_EQ(inputs.count(), 2u);
    EXPECT_EQ(layerViews, 0);
    EXPECT_EQ(model.layout.source(), ShownLayout::Source::Operator);
}

// The read's request lost while the processor answers other things: each
// round ends after the quiet spell and asks again; a read that gets nothing
// in its three rounds leaves the layout, and one whose later request is
// answered reads as any other.
TEST_F(ReadBackTest, AReadWhoseRequestIsLostAsksAgainWhileTheProcessorAnswers)
{
    inputs.AllocInputTable(2);
    readBack.RestAllAndGetData();
    timers.advance(3000);
    ASSERT_EQ(ReadAllsSent(), 1);
    timers.advance(ReadBackTiming().roundQuietMs - 1);
    EXPECT_EQ(ReadAllsSent(), 1);
    timers.advance(1);
    EXPECT_EQ(ReadAllsSent(), 2);
    timers.advance(ReadBackTiming().roundQuietMs);
    EXPECT_EQ(ReadAllsSent(), 3);
    timers.advance(ReadBackTiming().roundQuietMs);
    EXPECT_FALSE(readBack.Reading());
    EXPECT_FALSE(ui.Shown(BusyWait::ReadBack));
    EXPECT_EQ(ui.messages, (std::vector<QString>{ReadBackSequence::NothingReadText()}));
    EXPECT_EQ(inputs.count(), 2u);
    EXPECT_EQ(ui.resets, 0);

    ui.messages.clear();
    readBack.RestAllAndGetData();
    timers.advance(3000 + ReadBackTiming().roundQuietMs);
    ASSERT_EQ(ReadAllsSent(), 5);
    RecordsCame();
    LayersCame();
    EXPECT_FALSE(readBack.Reading());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.resets, 1);
    EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadWhole);
}

// The read's request lost while the lamp is down (a line in noise): the
// round's wait for a first report passes unanswered, and the read is asked
// again once the processor answers, at the lamp's rise, or else at the
// read's time-out while it answers; still silent then, it ends with nothing.
TEST_F(ReadBackTest, AReadLostWhileTheLampIsDownIsAskedAgainOnceTheProcessorAnswers)
{
    struct Case {
        const char *name;
        bool lampRises;      // the processor answers before the read's time-out
        bool toldAtTheRise;  // the lamp's rise is told to the read
        int askedAgainAfter; // ms after the rise; -1: never
    };
    const int afterFirstWait = ReadBackTiming().roundQuietMs;
    const int untilTimeOut = ReadBackTiming().readTimeoutMs - afterFirstWait - 1000;
    const Case cases[] = {
        {"the lamp rises", true, true, 0},
        {"the time-out while it answers", true, false, untilTimeOut},
        {"silent to the time-out", false, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.linkUp = false;
        readBack.ReadAfterLinkOpened();
        timers.advance(3000);
        const int before = ReadAllsSent();
        timers.advance(afterFirstWait + 1000); // the round's wait for a first report is over
        EXPECT_EQ(ReadAllsSent(), before);
        ASSERT_TRUE(readBack.Reading());

        ui.linkUp = c.lampRises;
        if (c.toldAtTheRise)
            readBack.OnProcessorAnswers();
        if (c.askedAgainAfter > 0) {
            timers.advance(c.askedAgainAfter - 1);
            EXPECT_EQ(ReadAllsSent(), before);
            timers.advance(1);
        } else if (c.askedAgainAfter < 0) {
            timers.advance(untilTimeOut);
        }
        if (c.askedAgainAfter >= 0) {
            EXPECT_EQ(ReadAllsSent(), before + 1);
            RecordsCame();
            readBack.OnLayersComplete();
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(ReadAllsSent(), before);
            EXPECT_EQ(ui.messages, (std::vector<QString>{ReadBackSequence::NothingReadText()}));
        }
        EXPECT_FALSE(readBack.Reading());
        // Told again with nothing read, it asks nothing.
        readBack.OnProcessorAnswers();
        EXPECT_EQ(ReadAllsSent(), before + (c.askedAgainAfter >= 0 ? 1 : 0));
    }
}

// With Ethernet outputs on a network link the preview's start ends the busy
// display once the read is in place; one started before the read's end (as
// its copy is put in place) ends it with the read, never before; when it
// never starts, a time-out ends it and says so.
TEST_F(ReadBackTest, EthernetOutputsWaitForThePreviewStartThenTimeOut)
{
    outputs.AllocOutputTable(1);
    outputs.SetOutputPortInfo({MakePortId(0, 1, 0x1800), 0, 1, {}});
    enum class Start { AfterTheRead, DuringTheRead, Never };
    for (Start start : {Start::AfterTheRead, Start::DuringTheRead, Start::Never}) {
        SCOPED_TRACE(int(start));
        ui.messages.clear();
        ui.busyEnded = 0;
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(3000);
        ASSERT_TRUE(ui.Shown(BusyWait::ReadBack));
        RecordsCame();
        if (start == Start::DuringTheRead) {
            readBack.OnPreviewStarted();
            EXPECT_TRUE(ui.Shown(BusyWait::ReadBack));
        }
        LayersCame();
        EXPECT_EQ(ui.Shown(BusyWait::ReadBack), start != Start::DuringTheRead);
        EXPECT_EQ(ui.busyEnded, start == Start::DuringTheRead ? 1 : 0);
        if (start == Start::AfterTheRead)
            readBack.OnPreviewStarted();
        timers.advance(ReadBackTiming().previewStartWaitMs);
        EXPECT_FALSE(ui.Shown(BusyWait::ReadBack));
        EXPECT_EQ(ui.busyEnded, 1);
        EXPECT_EQ(ui.messages.size(), start == Start::Never ? 1u : 0u);
    }
}

// The read's display offers the operator a Stop: the read ends there, its
// copy dropped and the layout shown as it was, nothing asked again and
// nothing told; what its answer still brings is taken nowhere. A read in
// place waiting for the live preview only ends that wait.
TEST_F(ReadBackTest, TheOperatorsStopEndsTheReadWithTheLayoutKept)
{
    model.layout.Hooks().readOvertaken = [this] { readBack.OnOvertaken(); };
    inputs.AllocInputTable(3);
    readBack.RestAllAndGetData();
    timers.advance(3000);
    ASSERT_TRUE(ui.Shown(BusyWait::ReadBack));
    ASSERT_TRUE(ui.offeredStop);
    RecordsCame({5});
    ui.offeredStop();
    EXPECT_FALSE(readBack.Reading());
    EXPECT_FALSE(ui.Shown(BusyWait::ReadBack));
    EXPECT_FALSE(model.layout.TakeReport());
    LayersCame();
    timers.advance(120000);
    EXPECT_EQ(ReadAllsSent(), 1);
    EXPECT_EQ(ui.resets, 0);
    EXPECT_EQ(inputs.count(), 3u);
    EXPECT_EQ(model.layout.source(), ShownLayout::Source::Operator);
    EXPECT_TRUE(ui.messages.empty());

    outputs.AllocOutputTable(1);
    outputs.SetOutputPortInfo({MakePortId(0, 1, 0x1800), 0, 1, {}});
    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(3000);
    RecordsCame();
    LayersCame();
    ASSERT_TRUE(ui.Shown(BusyWait::ReadBack));
    EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadWhole);
    ui.offeredStop();
    EXPECT_FALSE(ui.Shown(BusyWait::ReadBack));
    timers.advance(ReadBackTiming().previewStartWaitMs);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadWhole);
}

TEST_F(ReadBackTest, NetworkWaitsForPowerUp)
{
    ui.poweredUp = false;
    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250}));
    timers.advance(3000);
    EXPECT_EQ(ui.messages, (std::vector<QString>{"Waitting Power Up"}));
    ui.poweredUp = true;
    timers.advance(3000); // the poll sees power-up and starts over
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0250, 0x0185}));
}

TEST_F(ReadBackTest, ProgressWindowOnSerialAlwaysOnNetworkOnlyWhenHidden)
{
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial);
        link.serial = serial;
        ui.otherShown = true;
        ui.progressTexts.clear();
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(3000);
        EXPECT_EQ(ui.progressTexts.size(), serial ? 1u : 0u);
    }
}

TEST_F(ReadBackTest, ARepeatedRequestStartsOverWithOneRead)
{
    readBack.StartGetData(QStringLiteral("a"));
    timers.advance(1000);
    readBack.StartGetData(QStringLiteral("b"));
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0250, 0x0185}));
    EXPECT_EQ(link.sent[2].at, 4000);
}

// What a round lacks is asked for again, up to three reads in all; what the
// reads still lack then is told, and the read is never shown as whole.
TEST_F(ReadBackTest, MissingRecordsAreAskedForAgainAndWhatStaysMissingIsTold)
{
    struct Case {
        const char *name;
        std::vector<std::set<int>> lostByRound; // -1: the output ports
        int reads;
        QString told;
    };
    const Case cases[] = {
        {"whole at once", {{}}, 1, {}},
        {"a layer filled by the second read", {{7}, {}}, 2, {}},
        {"the ports filled by the third read", {{-1, 3}, {-1}, {}}, 3, {}},
        {"a layer lost three times", {{7, 9}, {7}, {7}}, 3,
         "The processor's state was read incompletely, even after asking again. Not read:\n"
         "- layer places 8 (1 in all): their reports were lost. The canvas shows no layer in them, but what the "
         "processor holds in them was not read: it may hold layers there."},
        {"no port in three reads, though a layer shows an input", {{-1}, {-1}, {-1}}, 3,
         "The processor's state was read incompletely, even after asking again. Not read:\n"
         "- its input ports (none was reported, though its layers show inputs)\n"
         "- its output ports (none was reported, though it reports layers or screens)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.readBackTally.End();
        link.sent.clear();
        ui.messages.clear();
        ui.busyEnded = 0;
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(3000);
        for (const std::set<int> &lost : c.lostByRound) {
            ASSERT_TRUE(readBack.Reading());
            RecordsCame(lost);
            LayersCame();
        }
        EXPECT_FALSE(readBack.Reading());
        EXPECT_EQ(ReadAllsSent(), c.reads);
        EXPECT_EQ(ui.busyEnded, 1);
        EXPECT_EQ(ui.messages, c.told.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.told});
        timers.advance(120000);
        EXPECT_EQ(ReadAllsSent(), c.reads);
    }
}

// A round that lacks a record ends a quiet spell after its last report,
// whether the record lost is the last layer's or one before it: until then
// the answer to the link's resend of its request may still come, and what
// it brings completes the round. Three reads that lose it end with what
// came shown, and the operator told.
TEST_F(ReadBackTest, ARoundThatLacksARecordEndsAQuietSpellAfterItsLastReport)
{
    int layersShown = 0;
    QObject::connect(&model, &DeviceModel::layerWindowsRestored, [&] { ++layersShown; });
    for (const int lost : {kLayerCount - 1, 7}) {
        SCOPED_TRACE(lost);
        const int before = ReadAllsSent();
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(3000);
        RecordsCame({lost});
        readBack.OnReportTaken();
        if (lost != kLayerCount - 1)
            readBack.OnLayersComplete(); // the last layer's record came: the round goes on
        timers.advance(ReadBackTiming().roundQuietMs - 1);
        readBack.OnReportTaken(); // a late report
        timers.advance(ReadBackTiming().roundQuietMs - 1);
        EXPECT_EQ(ReadAllsSent(), before + 1);
        EXPECT_EQ(layersShown, 0);

        // The resend's answer brings the record lost with the rest.
        RecordsCame();
        readBack.OnReportTaken();
        readBack.OnLayersComplete();
        EXPECT_FALSE(readBack.Reading());
        EXPECT_EQ(ReadAllsSent(), before + 1);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadWhole);
        layersShown = 0;
    }

    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(3000);
    const int before = ReadAllsSent();
    for (int round = 0; round < ReadBackSequence::kReadRounds; ++round) {
        RecordsCame({kLayerCount - 1});
        readBack.OnReportTaken();
        timers.advance(ReadBackTiming().roundQuietMs - 1);
        EXPECT_EQ(ReadAllsSent(), before + round);
        timers.advance(1);
    }
    EXPECT_FALSE(readBack.Reading());
    EXPECT_EQ(layersShown, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].endsWith("- layer places 432 (1 in all): their reports were lost. The canvas shows no "
                                        "layer in them, but what the processor holds in them was not read: it may "
                                        "hold layers there."));
}

// A round in part asks again a quiet spell after its last report, the last
// layer's record among them; a later round that brings nothing ends as a
// round: after the quiet spell while the processor answers, at its time-out
// while it is silent.
TEST_F(ReadBackTest, ARoundInPartAsksAgainAQuietSpellAfterItsLastReportAndAnEmptyOneEndsAsARound)
{
    for (bool answering : {true, false}) {
        SCOPED_TRACE(answering);
        ui.messages.clear();
        ui.linkUp = answering;
        const int before = ReadAllsSent();
        const int roundMs = answering ? ReadBackTiming().roundQuietMs : ReadBackTiming().readTimeoutMs;
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(3000);
        RecordsCame({5});
        readBack.OnReportTaken();
        readBack.OnLayersComplete();
        timers.advance(ReadBackTiming().roundQuietMs - 1);
        ASSERT_EQ(ReadAllsSent(), before + 1);
        timers.advance(1);
        ASSERT_EQ(ReadAllsSent(), before + 2);
        timers.advance(roundMs - 1);
        EXPECT_EQ(ReadAllsSent(), before + 2);
        timers.advance(1);
        EXPECT_EQ(ReadAllsSent(), before + 3);
        timers.advance(roundMs);
        EXPECT_FALSE(readBack.Reading());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].endsWith("- layer places 6 (1 in all): their reports were lost. The canvas shows "
                                            "no layer in them, but what the processor holds in them was not read: it "
                                            "may hold layers there."));
        EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadInPart);
    }
}

// Every round of a read is timed from when its request has left the wire:
// the reports that come while it waits its turn behind other frames (a
// window's answers, an earlier round's) are taken, but start no quiet
// spell, are not its first report, and the lamp's rise does not ask again
// for a request still on its way. Once it has left, the round's answer
// ends it as ever.
TEST_F(ReadBackTest, EachRoundIsTimedFromWhenItsRequestLeaves)
{
    struct Case {
        const char *name;
        std::function<void()> requestWaits; // the round's request handed to the link, its departure held
        std::uint16_t request;
    };
    const Case cases[] = {
        {"the first round",
         [this] {
             readBack.RestAllAndGetData();
             link.holdDepartures = true;
             timers.advance(3000);
         },
         CMD_READ_DATA},
        {"a later round",
         [this] {
             readBack.RestAllAndGetData();
             timers.advance(3000);
             RecordsCame({5});
             readBack.OnReportTaken();
             link.holdDepartures = true;
             timers.advance(ReadBackTiming().roundQuietMs);
         },
         CMD_READ_DATA},
        {"a recalled preset's round",
         [this] {
             link.holdDepartures = true;
             readBack.RecallPreset(2);
         },
         CMD_PRESET},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        link.sent.clear();
        link.held.clear();
        link.holdDepartures = false;
        ui.messages.clear();
        c.requestWaits();
        ASSERT_EQ(link.held.size(), 1u);
        ASSERT_EQ(link.sent.back().id, c.request);
        const int round = readBack.Round();
        const std::size_t sent = link.sent.size();

        // Answers to what went before it come, for minutes.
        for (int report = 0; report < 20; ++report) {
            readBack.OnReportTaken();
            EXPECT_FALSE(timers.isActive(ReadBackSequence::kTimerRoundQuiet));
            readBack.OnProcessorAnswers();
            timers.advance(ReadBackTiming().readTimeoutMs / 2);
        }
        EXPECT_TRUE(readBack.Reading());
        EXPECT_EQ(readBack.Round(), round);
        EXPECT_EQ(link.sent.size(), sent);
        EXPECT_TRUE(ui.messages.empty());

        // It leaves: its answer ends the read, whole.
        link.holdDepartures = false;
        link.releaseDepartures();
        RecordsCame();
        LayersCame();
        EXPECT_FALSE(readBack.Reading());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadWhole);
    }
}

// A recalled preset's reports are a read's first round: what they lack is
// asked for with 0x0185, and nothing of the layout goes before they come.
TEST_F(ReadBackTest, ARecalledPresetIsReadAsAReadBack)
{
    inputs.AllocInputTable(2);
    readBack.RecallPreset(3);
    EXPECT_TRUE(readBack.Reading());
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{CMD_PRESET}));
    EXPECT_EQ(link.sent[0].params[0], 0);
    EXPECT_EQ(link.sent[0].params[1], 3);
    EXPECT_EQ(inputs.count(), 2u);
    RecordsCame({9});
    EXPECT_EQ(ui.resets, 0);
    LayersCame();
    EXPECT_EQ(ReadAllsSent(), 1);
    RecordsCame();
    LayersCame();
    EXPECT_EQ(ui.resets, 1);
    EXPECT_FALSE(readBack.Reading());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(model.layout.source(), ShownLayout::Source::ReadWhole);
}

// Who may read is decided as the read begins, after the pause that follows
// 0x0250, by what holds then: a download that ended in the pause lets it
// read; one still open holds it (asked again at its end), and a cut that
// came in the pause brings the operator's choice instead of the read.
TEST_F(ReadBackTest, WhoMayReadIsDecidedAsTheReadBegins)
{
    struct Case {
        const char *what;
        bool downloadingAtTheEnd;
        bool cutInThePause;
        bool reads;
    };
    const Case cases[] = {
        {"the download ended in the pause", false, false, true},
        {"the download still open", true, false, false},
        {"the download cut in the pause", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShownLayout &layout = model.layout;
        bool downloading = true;
        std::vector<ReadAsker> held, choices;
        std::function<void()> again;
        layout.Hooks().downloading = [&] { return downloading; };
        layout.Hooks().readWaitsForDownload = [&](ReadAsker asker, std::function<void()> later) {
            held.push_back(asker);
            again = std::move(later);
        };
        layout.Hooks().cutChoiceNeeded = [&](ReadAsker asker) { choices.push_back(asker); };
        link.sent.clear();
        readBack.ReadAfterLinkOpened(ReadAsker::LinkOpened);
        timers.advance(1000);
        downloading = c.downloadingAtTheEnd;
        if (c.cutInThePause)
            layout.DownloadCut();
        timers.advance(2000);
        EXPECT_EQ(ReadAllsSent(), c.reads ? 1 : 0);
        EXPECT_EQ(held, c.downloadingAtTheEnd ? std::vector<ReadAsker>{ReadAsker::LinkOpened}
                                              : std::vector<ReadAsker>{});
        EXPECT_EQ(choices, c.cutInThePause ? std::vector<ReadAsker>{ReadAsker::LinkOpened}
                                           : std::vector<ReadAsker>{});
        if (c.downloadingAtTheEnd) {
            // At the download's end the read is asked for again, from its start.
            downloading = false;
            again();
            timers.advance(3000);
            EXPECT_EQ(ReadAllsSent(), 1);
        }
        layout.DownloadCompleted();
        readBack.OnLinkLost();
    }
}

// The operator's own writer in a read's pause, after 0x0250 or while it
// waits for the processor's power-up, ends the read there: it never begins,
// and a busy display it never showed stays as it is.
TEST_F(ReadBackTest, AWriterInTheReadsPauseEndsIt)
{
    model.layout.Hooks().readWaiting = [this] { return readBack.InItsPause(); };
    model.layout.Hooks().readOvertaken = [this] { readBack.OnOvertaken(); };
    for (bool poweredUp : {true, false}) {
        SCOPED_TRACE(poweredUp ? "the pause after 0x0250" : "the wait for the power-up");
        ui.poweredUp = poweredUp;
        link.sent.clear();
        readBack.RestAllAndGetData();
        timers.advance(poweredUp ? 1000 : 4000);
        ASSERT_TRUE(readBack.InItsPause());
        model.layout.OperatorChose();
        EXPECT_FALSE(readBack.InItsPause());
        ui.poweredUp = true;
        timers.advance(120000);
        EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{CMD_GET_DEVICE_INFO}));
        EXPECT_FALSE(readBack.Reading());
        EXPECT_EQ(ui.busyEnded, 0);
    }
}

// The last project, shown as the program starts, is no writer of the
// operator's: a read the link's coming up asked for, in its pause, goes on
// over it, as when the link comes up after the load.
TEST_F(ReadBackTest, TheStartsProjectInTheReadsPauseLeavesIt)
{
    model.layout.Hooks().readWaiting = [this] { return readBack.InItsPause(); };
    model.layout.Hooks().readOvertaken = [this] { readBack.OnOvertaken(); };
    ui.poweredUp = true;
    readBack.ReadAfterLinkOpened(ReadAsker::LinkOpened);
    timers.advance(1000);
    ASSERT_TRUE(readBack.InItsPause());
    model.layout.StartProjectReplaces(false);
    EXPECT_TRUE(readBack.InItsPause());
    timers.advance(3000);
    EXPECT_TRUE(readBack.Reading());
    EXPECT_EQ(ReadAllsSent(), 1);
}

// The link goes: whatever the read waits for ends at once, and the caller
// learns that it was waiting.
TEST_F(ReadBackTest, ALostLinkEndsTheReadAtOnce)
{
    EXPECT_FALSE(readBack.OnLinkLost());
    for (int waitedMs : {1000, 3000}) {
        SCOPED_TRACE(waitedMs);
        ui.busyEnded = 0;
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(waitedMs); // before the read goes out, and after
        const int reads = ReadAllsSent();
        EXPECT_TRUE(readBack.OnLinkLost());
        EXPECT_FALSE(readBack.Reading());
        // In its pause the read shows no display yet.
        EXPECT_EQ(ui.busyEnded, waitedMs >= 3000 ? 1 : 0);
        EXPECT_FALSE(ui.Shown(BusyWait::ReadBack));
        timers.advance(120000);
        EXPECT_EQ(ReadAllsSent(), reads);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(readBack.OnLinkLost());
    }
}

} // namespace
