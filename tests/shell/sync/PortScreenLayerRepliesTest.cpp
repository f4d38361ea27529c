#include "shell/sync/PortScreenLayerReplies.h"

#include "shell/sync/UnreportedSettings.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace slate;

namespace {

_PORT_INFO Port(PortId id, int index, int total)
{
    _PORT_INFO port;
    port.id = id;
    port.index = std::uint32_t(index);
    port.total = std::uint32_t(total);
    return port;
}

constexpr PortId kHdmiIn = MakePortId(1, 0, PortType::Hdmi);
constexpr PortId kFourK = MakePortId(2, 0, PortType::FourK);

struct RepliesTest : ::testing::Test {
    InputTable shownInputs;
    OutputTable shownOutputs;
    LayerTable layers;
    DeviceModel model{shownInputs, shownOutputs, layers};
    // A read's reports fill its own copy.
    InputTable &inputs = model.read.inputs;
    OutputTable &outputs = model.read.outputs;
    std::vector<int> holds;
    int layersComplete = 0;
    PortScreenLayerReplies replies{model,
                                   {{}, [this](int ms) { holds.push_back(ms); }, [this] { ++layersComplete; }, {}}};

    // The handlers store what a read takes: one waits for reports.
    RepliesTest()
    {
        model.BeginReadCopy(true);
        model.layout.ReadStarts();
    }
    // The read ends: its copy is shown when it holds something to show.
    bool endRead()
    {
        model.readBackTally.End();
        return model.layout.ReadEnds(model.read, model.readBackTally.Missed());
    }

    void reportPorts(int inputCount, int outputCount)
    {
        for (int i = 0; i < inputCount; ++i)
            replies.OnReplyInputPortInfo(Port(i == 0 ? kHdmiIn : MakePortId(i + 1, 0, PortType::Dvi), i, inputCount));
        for (int i = 0; i < outputCount; ++i)
            replies.OnReplyOutputPortInfo(Port(MakePortId(i, 0, 0), i, outputCount));
    }
    _SCREEN_INFO screenOn(int outputIndex)
    {
        _SCREEN_INFO s;
        s.outputPort = MakePortId(outputIndex, 0, 0);
        s.onOff = 1;
        s.mosaicWidth = 1920;
        return s;
    }
};

TEST_F(RepliesTest, HostileRepliesWriteNowhere)
{
    reportPorts(2, 2);
    outputs.at(0)->screen = NewScreenInfo(1, MakePortId(0, 0, 0));
    const auto inputsBefore = std::vector<_INPUT_INFO>(inputs.entries().begin(), inputs.entries().end());
    const auto outputsBefore = std::vector<_OUTPUT_INFO>(outputs.entries().begin(), outputs.entries().end());
    const auto snapshotBefore = model.read.layers;
    const auto groupsBefore = model.read.groupMasks;

    auto chunk = [](int group, int first, int count) {
        RawReply32 raw;
        raw.bytes[0] = std::uint8_t(group);
        raw.bytes[1] = std::uint8_t(first);
        raw.bytes[2] = std::uint8_t(count);
        raw.bytes.fill(0xAA);
        raw.bytes[0] = std::uint8_t(group);
        raw.bytes[1] = std::uint8_t(first);
        raw.bytes[2] = std::uint8_t(count);
        return raw;
    };
    LayerReply layer432;
    layer432.layer.id = 432;
    layer432.total = 433;
    LayerReply layer65535;
    layer65535.layer.id = 65535;
    layer65535.total = 0;
    LayerReply negative;
    negative.layer.id = -1;

    replies.OnReplyLayer(layer432);
    replies.OnReplyLayer(layer65535);
    replies.OnReplyLayer(negative);
    replies.OnReplyLayerError({432});
    replies.OnReplyLayerError({65535});
    replies.OnReplyLayerGroups(chunk(8, 0, 10));
    replies.OnReplyLayerGroups(chunk(0, 50, 10));
    replies.OnReplyLayerGroups(chunk(0, 0, 30));
    replies.OnReplyOutputAdjust({0, 99, 2, 2});
    replies.OnReplyOutputAdjust({1, 99, -1, 2});
    replies.OnReplyOutputAdjust({0, 99, 72, 72});
    _SIGNAL_INFO unknown;
    unknown.id = MakePortId(9, 3, PortType::Sdi);
    unknown.SIGNALHACTIVE = 1;
    replies.OnReplyInputSignal(unknown);
    replies.OnReplyInputPort(unknown);
    _AREA4K_INFO area;
    area.portIndex = 9;
    area.areaNumber = 2;
    replies.OnReplyInputTiming(area);
    area.portIndex = 1;
    area.areaNumber = 9;
    replies.OnReplyInputTiming(area);
    replies.OnReplyScreen(screenOn(5));
    _MPIP_INFO mpip;
    mpip.MPREVIEWOPPORT = MakePortId(9, 9, PortType::OutMultiPreview);
    replies.OnReplyMpipInfo(mpip);
    MpipWindowReply window;
    window.outputPortIndex = 40;
    replies.OnReplyMpipWindow(window);

    EXPECT_EQ(model.read.layers, snapshotBefore);
    EXPECT_EQ(model.read.groupMasks, groupsBefore);
    EXPECT_EQ(layersComplete, 0);
    // Area 9 is not stored, its source kind is (as for any area number).
    inputs.at(0)->PORTSRC = inputsBefore[0].PORTSRC;
    EXPECT_EQ(std::vector<_INPUT_INFO>(inputs.entries().begin(), inputs.entries().end()), inputsBefore);
    EXPECT_EQ(std::vector<_OUTPUT_INFO>(outputs.entries().begin(), outputs.entries().end()), outputsBefore);
}

TEST_F(RepliesTest, OutputReportClearsScreensAndHoldsTheRepliesBehindIt)
{
    reportPorts(1, 3);
    EXPECT_EQ(holds, (std::vector<int>{1000}));
    replies.OnReplyScreen(screenOn(1));
    ASSERT_TRUE(outputs.at(1)->screen);
    replies.OnReplyOutputPortInfo(Port(MakePortId(2, 0, 0), 2, 3));
    EXPECT_FALSE(outputs.at(1)->screen);
    EXPECT_EQ(holds.size(), 2u);
    EXPECT_EQ(model.read.normalOutputs, 3);
}

TEST_F(RepliesTest, ScreensAreNumberedInReportOrderUpToSeventyTwo)
{
    reportPorts(1, 72);
    outputs.FreeOutputTable();
    outputs.AllocOutputTable(73);
    for (int i = 0; i < 73; ++i)
        outputs.SetOutputPortInfo(Port(MakePortId(i % 128, 0, 0), i, 73));
    model.newScreens = 0;
    for (int i = 0; i < 73; ++i)
        replies.OnReplyScreen(screenOn(i));
    EXPECT_EQ(model.newScreens, 72);
    EXPECT_EQ(model.screenReports, 73);
    ASSERT_TRUE(outputs.at(0)->screen);
    EXPECT_EQ(outputs.at(0)->screen->id, 1);
    // Named by its id, as the panel names a new screen and the project keeps it.
    EXPECT_EQ(outputs.at(0)->screen->name, QStringLiteral("Screen-1"));
    EXPECT_FALSE(outputs.at(72)->screen);
    // A report for an output with a screen keeps its id.
    replies.OnReplyScreen(screenOn(0));
    EXPECT_EQ(outputs.at(0)->screen->id, 1);
    EXPECT_EQ(model.newScreens, 72);
}

TEST_F(RepliesTest, LayerReportsFillTheReadsCopyShownAtItsEnd)
{
    reportPorts(2, 1);
    model.read.layers[3].remark = QStringLiteral("kept");
    LayerReply r;
    r.layer.id = 3;
    r.layer.onOff = 1;
    r.layer.source = MakePortId(7, 7, PortType::Sdi); // not an input: the first input instead
    r.layer.HS = 100;
    r.total = 5;
    replies.OnReplyLayer(r);
    EXPECT_EQ(model.read.layers[3].source, kHdmiIn);
    EXPECT_EQ(model.read.layers[3].remark, QStringLiteral("kept"));
    EXPECT_FALSE(layers.FindLayer(3)->isOpen());

    r.layer.id = 4; // the last, whatever came before
    r.layer.source = kHdmiIn;
    replies.OnReplyLayer(r);
    EXPECT_EQ(layersComplete, 1);
    // Nothing shown changes while the read runs.
    EXPECT_FALSE(layers.FindLayer(3)->isOpen());
    EXPECT_TRUE(shownInputs.empty());

    ASSERT_TRUE(endRead());
    EXPECT_TRUE(layers.FindLayer(3)->isOpen());
    EXPECT_EQ(layers.FindLayer(3)->HS, 100);
    EXPECT_EQ(layers.FindLayer(3)->remark, QStringLiteral("kept"));
    EXPECT_EQ(shownInputs.count(), 2u);
}

TEST_F(RepliesTest, LayerErrorsAndGroupMasks)
{
    QSignalSpy errors(&replies, &PortScreenLayerReplies::layerErrorReported);
    QSignalSpy blinks(&model, &DeviceModel::layerBlinkRequested);
    replies.OnReplyLayerError({255});
    replies.OnReplyLayerError({3});
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[1][0].toInt(), 3);
    ASSERT_EQ(blinks.size(), 1);
    EXPECT_EQ(blinks[0][0].toInt(), 3);

    QSignalSpy masks(&model, &DeviceModel::groupMasksReceived);
    model.readBackTally.Begin(true);
    reportPorts(1, 1);
    for (int group = 0; group < 8; ++group)
        for (int first = 0; first < 54; first += 27) {
            RawReply32 raw;
            raw.bytes[0] = std::uint8_t(group);
            raw.bytes[1] = std::uint8_t(first);
            raw.bytes[2] = 27;
            for (int k = 0; k < 27; ++k)
                raw.bytes[std::size_t(3 + k)] = std::uint8_t(group * 54 + first + k);
            replies.OnReplyLayerGroups(raw);
        }
    EXPECT_EQ(masks.size(), 0); // shown at the read's end
    ASSERT_TRUE(endRead());
    EXPECT_EQ(masks.size(), 1);
    EXPECT_EQ(model.groupMasks[7][53], std::uint8_t(7 * 54 + 53));
}

TEST_F(RepliesTest, TimingUpdatesEveryInputWithThePortIndex)
{
    replies.OnReplyInputPortInfo(Port(MakePortId(2, 0, PortType::FourK), 0, 3));
    replies.OnReplyInputPortInfo(Port(MakePortId(2, 5, PortType::Hdmi), 1, 3));
    replies.OnReplyInputPortInfo(Port(MakePortId(3, 0, PortType::Hdmi), 2, 3));
    _AREA4K_INFO area{2, 3, 1, 10, 20, 30, 40, 3840, 2160};
    replies.OnReplyInputTiming(area);
    EXPECT_EQ(inputs.at(0)->areas[2], area);
    EXPECT_EQ(inputs.at(1)->areas[2], area);
    EXPECT_EQ(inputs.at(1)->PORTSRC, 1);
    EXPECT_NE(inputs.at(2)->areas[2], area);
    // The port names follow the source kind; a name the operator gave stays.
    EXPECT_EQ(inputs.at(0)->port->name, QStringLiteral("3-DP 4K "));
    inputs.at(1)->port->name = QStringLiteral("Camera");
    area.sourceKind = 0;
    replies.OnReplyInputTiming(area);
    EXPECT_EQ(inputs.at(0)->port->name, QStringLiteral("3-HDMI4K "));
    EXPECT_EQ(inputs.at(1)->port->name, QStringLiteral("Camera"));
}

TEST_F(RepliesTest, OutputLevelsReachTheScreen)
{
    reportPorts(1, 2);
    replies.OnReplyScreen(screenOn(1));
    replies.OnReplyOutputAdjust({0, 300, 1, 2});
    replies.OnReplyOutputAdjust({1, 90, 1, 2});
    replies.OnReplyOutputAdjust({2, 1, 1, 2});
    EXPECT_EQ(outputs.at(1)->screen->brightness, 300);
    EXPECT_EQ(outputs.at(1)->screen->contrast, 90);
    EXPECT_EQ(outputs.at(1)->adjust->brightness, 300);
    EXPECT_FALSE(outputs.at(0)->adjust);
}

// A read-back asking again takes only the port records that did not come,
// and an output list with a gap waits for the read that fills it; in the
// last read it is stored as it came.
TEST_F(RepliesTest, AReadAskingAgainFillsTheGapsOfThePortLists)
{
    QSignalSpy inputsAdded(&model, &DeviceModel::inputPortAdded);
    QSignalSpy cleared(&model, &DeviceModel::deviceDataCleared);
    ReadBackTally &tally = model.readBackTally;
    tally.Begin(false);
    for (int i : {0, 2})
        replies.OnReplyInputPortInfo(Port(MakePortId(i, 0, PortType::Dvi), i, 3));
    for (int i : {0, 2})
        replies.OnReplyOutputPortInfo(Port(MakePortId(i, 0, 0), i, 3));
    EXPECT_EQ(inputsAdded.count(), 0); // the windows hear of it at the read's end
    EXPECT_EQ(inputs.count(), 3u);
    EXPECT_TRUE(outputs.empty()); // a list with a gap is not stored yet
    EXPECT_EQ(cleared.count(), 0);
    EXPECT_EQ(tally.Missed().inputPorts, (std::vector<int>{1}));
    // Not stored, the list is missing whole.
    EXPECT_EQ(tally.Missed().outputPorts, (std::vector<int>{0, 1, 2}));

    tally.NextRound(false);
    for (int i : {0, 1, 2}) {
        replies.OnReplyInputPortInfo(Port(MakePortId(i, 0, PortType::Dvi), i, 3));
        replies.OnReplyOutputPortInfo(Port(MakePortId(i, 0, 0), i, 3));
    }
    ASSERT_EQ(outputs.count(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(outputs.at(i)->port->id, MakePortId(std::uint8_t(i), 0, 0));
    EXPECT_EQ(cleared.count(), 0);
    EXPECT_TRUE(tally.Missed().inputPorts.empty());
    EXPECT_TRUE(tally.Missed().outputPorts.empty());
    ASSERT_TRUE(endRead());
    EXPECT_EQ(inputsAdded.count(), 3); // each port once
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(shownOutputs.count(), 3u);

    model.BeginReadCopy(true);
    model.layout.ReadStarts();

    // The last read of a read-back stores what came.
    outputs.FreeOutputTable();
    tally.Begin(true);
    for (int i : {0, 2})
        replies.OnReplyOutputPortInfo(Port(MakePortId(i, 0, 0), i, 3));
    EXPECT_EQ(outputs.count(), 2u);
    EXPECT_EQ(tally.Missed().outputPorts, (std::vector<int>{1}));
}

// The screens a read-back expects are those its blending and gamma reports
// name; one whose own report is lost is missing, and a clear of the device
// data forgets the screens reported before it.
TEST_F(RepliesTest, AScreenNamedByItsSettingsButNotReportedIsMissing)
{
    ReadBackTally &tally = model.readBackTally;
    tally.Begin(false);
    reportPorts(1, 3);
    replies.OnReplyScreen(screenOn(0));
    for (int i : {0, 1}) {
        EdgeBlendingReply blending;
        blending.portIndex = i;
        replies.OnReplyEdgeBlending(blending);
    }
    GammaCurveReply gamma;
    gamma.portIndex = 2;
    replies.OnReplyGammaCurve(gamma);
    EXPECT_EQ(tally.Missed().screens, (std::vector<ReadBackTally::Port>{{1, 0}, {2, 0}}));
    replies.OnReplyScreen(screenOn(1));
    EXPECT_EQ(tally.Missed().screens, (std::vector<ReadBackTally::Port>{{2, 0}}));
    model.ClearDeviceData();
    EXPECT_EQ(tally.Missed().screens.size(), 3u);
    tally.End();
    // Reports outside a read-back count for nothing.
    replies.OnReplyScreen(screenOn(2));
    EXPECT_EQ(tally.Missed().screens.size(), 3u);
}

// Blending, gamma and levels count once the model holds them: blending that
// came before its screen was stored nowhere and is due again, and levels
// read before the screen's report stay its own (the report holds a low byte
// only). A multi-preview layout's own record makes its nine windows due, and
// holding no window, leaves one already reported as it is.
// Outside a read a report answers a window's query of its setting only when
// it shows something other than the program holds: a late repeat of what
// the read took leaves the query waiting for its own answer, which is taken.
// Every kind a window asks for, through each report that answers it.
TEST_F(RepliesTest, OutsideAReadOnlyAReportShowingSomethingNewAnswersAQuery)
{
    constexpr PortId kPreview = MakePortId(1, 0, PortType::OutMultiPreview);
    const auto signal = [](int width) {
        _SIGNAL_INFO s;
        s.id = kHdmiIn;
        s.SIGNALHACTIVE = width;
        return s;
    };
    const auto area = [](int number, int left) {
        return _AREA4K_INFO{std::uint8_t(PortIndexOf(kFourK)), std::uint8_t(number), 0, std::uint16_t(left), 0,
                            1920, 1080, 3840, 2160};
    };
    const auto window = [](int k, int left) {
        MpipWindowReply r;
        r.outputPortIndex = std::uint8_t(PortIndexOf(kPreview));
        r.inputPortIndex = std::uint8_t(PortIndexOf(kHdmiIn));
        r.window = k;
        for (auto &w : r.info.windows)
            w.ID = kMpipWindowNotReported;
        r.info.windows[std::size_t(k)] = {};
        r.info.windows[std::size_t(k)].ID = std::uint8_t(k);
        r.info.windows[std::size_t(k)].HS = left;
        return r;
    };
    // A read shows them.
    replies.OnReplyInputPortInfo(Port(kHdmiIn, 0, 2));
    replies.OnReplyInputPortInfo(Port(kFourK, 1, 2));
    replies.OnReplyOutputPortInfo(Port(MakePortId(0, 0, 0), 0, 2));
    replies.OnReplyOutputPortInfo(Port(kPreview, 1, 2));
    replies.OnReplyInputSignal(signal(1920));
    for (int n = 1; n <= kAreasPer4kInput; ++n)
        replies.OnReplyInputTiming(area(n, 0));
    _MPIP_INFO layout;
    layout.MPREVIEWOPPORT = kPreview;
    replies.OnReplyMpipInfo(layout);
    for (int k = 0; k < kMpipWindowCount; ++k)
        replies.OnReplyMpipWindow(window(k, 0));
    ASSERT_TRUE(endRead());

    struct Case {
        const char *name;
        SettingQuestion question;
        std::function<void(int value)> report; // the first part's value, the other parts as shown
        std::function<int()> shown;
        int held, other;
    };
    const Case cases[] = {
        {"an input's signal (0x0103)", InputSignalQuestion(kHdmiIn),
         [&](int width) { replies.OnReplyInputSignal(signal(width)); },
         [&] { return shownInputs.FindInputByPortId(kHdmiIn)->signal->SIGNALHACTIVE; }, 1920, 1280},
        {"an input's signal (0x0205)", InputSignalQuestion(kHdmiIn),
         [&](int width) { replies.OnReplyInputPort(signal(width)); },
         [&] { return shownInputs.FindInputByPortId(kHdmiIn)->signal->SIGNALHACTIVE; }, 1280, 1024},
        {"a 4K input's areas", InputTimingQuestion(PortIndexOf(kFourK)),
         [&](int left) {
             for (int n = 1; n <= kAreasPer4kInput; ++n)
                 replies.OnReplyInputTiming(area(n, n == 1 ? left : 0));
         },
         [&] { return int(shownInputs.FindInputByPortId(kFourK)->areas[0].W_Hs); }, 0, 100},
        {"a multi-preview layout's windows", MultiPreviewQuestion(kPreview),
         [&](int left) {
             for (int k = 0; k < kMpipWindowCount; ++k)
                 replies.OnReplyMpipWindow(window(k, k == 0 ? left : 0));
         },
         [&] { return shownOutputs.FindOutputByPortId(kPreview)->mpip->windows[0].HS; }, 0, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.askedQueries->Left(c.question);
        c.report(c.held);
        EXPECT_EQ(c.shown(), c.held);
        EXPECT_EQ(model.askedQueries->Outstanding(), 1u);
        c.report(c.other);
        EXPECT_EQ(c.shown(), c.other);
        // The parts that show what is held are still due.
        model.askedQueries->GivenUp();
    }
}

TEST_F(RepliesTest, SettingsCountOnceTheModelHoldsThem)
{
    constexpr PortId kScreenOutput = MakePortId(0, 0, 0);
    constexpr PortId kPreview = MakePortId(1, 0, PortType::OutMultiPreview);
    ReadBackTally &tally = model.readBackTally;
    tally.Begin(false);
    reportPorts(2, 0);
    replies.OnReplyOutputPortInfo(Port(kScreenOutput, 0, 2));
    replies.OnReplyOutputPortInfo(Port(kPreview, 1, 2));
    ASSERT_EQ(outputs.count(), 2u);

    EdgeBlendingReply blending;
    blending.zones[0].enable = 1;
    replies.OnReplyEdgeBlending(blending);
    for (int kind : {0, 1})
        for (int index : {0, 1})
            replies.OnReplyOutputAdjust({std::uint8_t(kind), std::uint16_t(kind == 0 ? 300 : 90), index, 2});
    _SCREEN_INFO report = screenOn(0);
    report.brightness = 300 & 0xFF;
    replies.OnReplyScreen(report);
    const _SCREEN_INFO &screen = *outputs.at(0)->screen;
    EXPECT_EQ(screen.brightness, 300);
    EXPECT_EQ(screen.contrast, 90);
    EXPECT_EQ(screen.unreported, kBlendingUnreported | kGammaUnreported);
    EXPECT_EQ(tally.Missed().blending, (std::vector<ReadBackTally::Port>{{0, 0}}));
    EXPECT_TRUE(tally.Missed().levels.empty());

    replies.OnReplyEdgeBlending(blending);
    EXPECT_EQ(screen.edgeBlend[0].enable, 1);
    const ReadBackTally::Missing missed = tally.Missed();
    EXPECT_TRUE(missed.blending.empty());
    EXPECT_EQ(missed.gamma, (std::vector<ReadBackTally::Port>{{0, 0}}));
    const ReadBackTally::Missing held = FindUnreportedSettings(inputs, outputs);
    EXPECT_TRUE(held.blending.empty());
    EXPECT_EQ(held.gamma, missed.gamma);

    _MPIP_INFO layout;
    layout.MPREVIEWOPPORT = kPreview;
    const auto window = [](int k) {
        MpipWindowReply r;
        r.outputPortIndex = 1;
        r.inputPortIndex = PortIndexOf(kHdmiIn);
        r.window = k;
        for (auto &w : r.info.windows)
            w.ID = kMpipWindowNotReported;
        r.info.windows[std::size_t(k)] = {};
        r.info.windows[std::size_t(k)].ID = std::uint8_t(k);
        r.info.windows[std::size_t(k)].HAC = 640;
        return r;
    };
    replies.OnReplyMpipInfo(layout);
    for (int k = 0; k < kMpipWindowCount - 1; ++k)
        replies.OnReplyMpipWindow(window(k));
    EXPECT_EQ(tally.Missed().multiPreview, (std::vector<ReadBackTally::Port>{{1, 0}}));
    EXPECT_EQ(FindUnreportedSettings(inputs, outputs).multiPreview, tally.Missed().multiPreview);
    replies.OnReplyMpipInfo(layout); // a later round's answer
    replies.OnReplyMpipWindow(window(kMpipWindowCount - 1));
    EXPECT_TRUE(tally.Missed().multiPreview.empty());
    EXPECT_EQ(outputs.at(1)->mpip->unreportedWindows, 0);
    EXPECT_EQ(outputs.at(1)->mpip->windows[0].HAC, 640);
}

// A four-area input's timing is due with its port, each area counted and
// marked until its report came; the other inputs have none to lack.
TEST_F(RepliesTest, AFourAreaInputsTimingCountsOnceEveryAreaCame)
{
    ReadBackTally &tally = model.readBackTally;
    tally.Begin(false);
    replies.OnReplyInputPortInfo(Port(kFourK, 0, 2));
    replies.OnReplyInputPortInfo(Port(kHdmiIn, 1, 2));
    EXPECT_EQ(tally.Missed().inputTiming, std::vector<int>{0});
    EXPECT_EQ(inputs.at(0)->unreportedAreas, kEveryAreaUnreported);
    EXPECT_EQ(inputs.at(1)->unreportedAreas, 0);
    for (std::uint8_t number = 1; number < kAreasPer4kInput; ++number)
        replies.OnReplyInputTiming({std::uint8_t(PortIndexOf(kFourK)), number, 0, 0, 0, 1920, 1080, 3840, 2160});
    EXPECT_EQ(tally.Missed().inputTiming, std::vector<int>{0});
    EXPECT_EQ(inputs.at(0)->unreportedAreas, 0b1000);
    EXPECT_EQ(FindUnreportedSettings(inputs, outputs).inputTiming, std::vector<int>{0});
    replies.OnReplyInputTiming({std::uint8_t(PortIndexOf(kFourK)), 4, 0, 1920, 1080, 1920, 1080, 3840, 2160});
    EXPECT_TRUE(tally.Missed().inputTiming.empty());
    EXPECT_TRUE(FindUnreportedSettings(inputs, outputs).inputTiming.empty());
}

} // namespace
