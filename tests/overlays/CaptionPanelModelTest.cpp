// The caption panel's rules without its widgets, on a clock the test
// advances: the list and the area rules, the commands, Preview's order on
// the wire, the upload timeline, Save, and the faults the operator is told of.
#include "OverlayTestSupport.h"

#include "device/link/LinkRecords.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "overlays/CaptionPanelModel.h"
#include "overlays/CaptionPixels.h"
#include "overlays/CaptionReplyHandlers.h"
#include "shell/FakeHandlerHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace slate {
namespace {

constexpr int kChannelTimer = -1; // the upload channel's one timer

struct Sent {
    int at;
    std::uint16_t id;
    CommandFrame::Params params;
};
struct SentChunk {
    int at;
    int offset;
    int length;
    std::vector<std::uint8_t> data;
};

struct CaptionModelTest : ::testing::Test {
    int now = 0;
    std::map<int, int> deadlines; // timer id -> when
    std::vector<Sent> sent;
    std::vector<SentChunk> chunks;
    std::vector<QString> messages;
    bool busy = false;
    BusyWait busyWait = BusyWait::CaptionUpload;
    QString busyText;
    bool enabled = true;
    std::set<PortId> fullOutputs;
    OutputTable outputs;
    BitmapUploadChannel channel{ChannelOps()};
    CaptionPanelModel model{outputs, Hooks(), OverlayTimers{[this](int id, int ms) { deadlines[id] = now + ms; },
                                                            [this](int id) { deadlines.erase(id); }}};
    testing_support::FakeHandlerHost host;
    CaptionReplyHandlers replies{host, outputs, model};

    CaptionModelTest()
    {
        model.SetUploadChannel(&channel);
        CaptionTexts texts;
        texts.waiting = QStringLiteral("waiting");
        texts.saving = QStringLiteral("saving");
        texts.saveError = QStringLiteral("save error");
        texts.timeout = QStringLiteral("timeout");
        texts.layerLimit = QStringLiteral("layer limit");
        texts.pictureLimits = QStringLiteral("picture limits");
        texts.noOutput = QStringLiteral("no output");
        texts.saveNoAnswer = QStringLiteral("save no answer");
        texts.refused = QStringLiteral("refused");
        texts.noAnswer = QStringLiteral("no answer");
        texts.openFailed = QStringLiteral("open failed");
        texts.uploadBusy = QStringLiteral("upload busy");
        texts.saveQuestion = QStringLiteral("save?");
        model.SetTexts(texts);
    }

    // What was sent leaves at once, unless held: then the test tells it.
    bool holdDepartures = false;
    std::vector<DepartureNotice> held;
    void Depart(DepartureNotice departed)
    {
        if (holdDepartures)
            held.push_back(std::move(departed));
        else if (departed)
            departed(now);
    }

    BitmapUploadChannel::Ops ChannelOps()
    {
        BitmapUploadChannel::Ops ops;
        ops.sendCommand = [this](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
            sent.push_back({now, id, p});
            Depart(std::move(departed));
        };
        ops.sendChunk = [this](int offset, int length, std::span<const std::uint8_t> data, DepartureNotice departed) {
            chunks.push_back({now, offset, length, {data.begin(), data.end()}});
            Depart(std::move(departed));
        };
        ops.now = [this] { return std::int64_t(now); };
        ops.startTimer = [this](int ms) { deadlines[kChannelTimer] = now + ms; };
        ops.stopTimer = [this] { deadlines.erase(kChannelTimer); };
        return ops;
    }
    CaptionPanelHooks Hooks()
    {
        CaptionPanelHooks h;
        h.isConnected = [] { return true; };
        h.layerLimitExceeded = [this](PortId p) { return fullOutputs.count(p) != 0; };
        h.sendCommand = [this](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
            sent.push_back({now, id, p});
            Depart(std::move(departed));
        };
        h.now = [this] { return std::int64_t(now); };
        h.busy = [this](BusyWait wait, bool show, const QString &text) {
            busy = show;
            busyText = text;
            busyWait = wait;
        };
        h.message = [this](const QString &t) { messages.push_back(t); };
        h.enablePanel = [this](bool on) { enabled = on; };
        return h;
    }

    void Advance(int ms)
    {
        const int until = now + ms;
        for (;;) {
            auto next = std::min_element(deadlines.begin(), deadlines.end(),
                                         [](auto &a, auto &b) { return a.second < b.second; });
            if (next == deadlines.end() || next->second > until)
                break;
            const int id = next->first;
            now = next->second;
            deadlines.erase(next);
            if (id == kChannelTimer)
                channel.OnTimer();
            else
                model.OnTimer(id);
        }
        now = until;
    }

    // Outputs of the given types, each with a 1920 x 1080 window.
    void AddOutputs(const std::vector<std::uint16_t> &types, int windowWidth = 1920)
    {
        outputs.AllocOutputTable(int(types.size()));
        for (std::size_t i = 0; i < types.size(); ++i) {
            _PORT_INFO port;
            port.id = MakePortId(int(i), 1, types[i]);
            port.index = std::uint32_t(i);
            port.total = std::uint32_t(types.size());
            outputs.SetOutputPortInfo(port);
            _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), port.id);
            screen.windowWidth = windowWidth;
            screen.windowHeight = 1080;
            outputs.UpdateOutputScreenInfo(screen);
        }
        model.FillCaptionList();
    }
    std::vector<Sent> SentOf(std::uint16_t id) const
    {
        std::vector<Sent> out;
        for (const Sent &s : sent)
            if (s.id == id)
                out.push_back(s);
        return out;
    }
    void Go(std::uint8_t status = 0) { channel.OnUploadAnswer({status, 0}); }
    void Ack(int offset, std::uint8_t ok = 1) { channel.OnChunkAck({offset, ok, 0}); }
    // Preview with the first row on, the processor's go 50 ms later.
    void PreviewAndGo()
    {
        model.OnRowDoubleClick(0);
        model.OnPreview();
        Advance(50);
        Go();
        Advance(400);
    }
};

TEST_F(CaptionModelTest, TheListHoldsCaptionCapableOutputsWithTheirPositions)
{
    AddOutputs({0x2000, 0x0800, 0x3000, 0x1000});
    ASSERT_EQ(model.Rows().size(), 2u); // SDI and Ethernet (type fields 4 and 6)
    EXPECT_EQ(model.Rows()[0].port, MakePortId(0, 1, 0x2000));
    EXPECT_EQ(model.Rows()[1].port, MakePortId(2, 1, 0x3000));
    EXPECT_EQ(model.Rows()[0].position, 0);

    // Lower channel: the window height minus the channel's caption height.
    _CAPTION_SETTING lower;
    lower.channel = 1;
    lower.height = 60;
    lower.width = 800;
    replies.OnReplyCaptionSettings(lower);
    EXPECT_EQ(model.Width(), 600); // not the selected channel: nothing shown
    model.OnChannel(1);
    EXPECT_EQ(model.Width(), 800);
    EXPECT_EQ(model.Rows()[0].position, 1020);
    EXPECT_EQ(outputs.at(0)->screen->captionValue[1], 1020);
    EXPECT_TRUE(model.PositionsEditable());
    // A position below half the window height becomes that half.
    EXPECT_EQ(model.OnPositionEdited(0, 100), 540);
    EXPECT_EQ(model.OnPositionEdited(0, 700), 700);
}

TEST_F(CaptionModelTest, SelectingOutputsKeepsTheWidthWithinTheProcessorsLimit)
{
    AddOutputs({0x2000, 0x2000, 0x2000}, 7000);
    fullOutputs.insert(MakePortId(2, 1, 0x2000));
    model.OnRowDoubleClick(0);
    EXPECT_TRUE(model.Rows()[0].on);
    EXPECT_EQ(model.OnWidthSum(), 7000);
    EXPECT_EQ(model.Width(), 7000); // the selected outputs' width at least
    // 7000 + 7000 > 21845 - 2 x 7000: stays off without a word.
    model.OnRowDoubleClick(1);
    EXPECT_FALSE(model.Rows()[1].on);
    EXPECT_TRUE(messages.empty());
    // A full output: told, stays off.
    model.OnRowDoubleClick(2);
    EXPECT_FALSE(model.Rows()[2].on);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("layer limit")});
    // The width edit never ends above the limit; the height never above 128.
    EXPECT_EQ(model.OnWidthEdited(19000), 21845 - 14000);
    EXPECT_EQ(model.OnHeightEdited(300), 128);
    model.OnRowDoubleClick(0);
    EXPECT_EQ(model.OnWidthSum(), 0);
}

TEST_F(CaptionModelTest, TheSwitchDirectionAndSpeedSendTheQuickForm)
{
    AddOutputs({0x2000});
    model.OnRowDoubleClick(0);
    model.OnSpeed(5);
    model.OnDirection(1);
    ASSERT_TRUE(model.OnSwitch(true));
    const auto settings = SentOf(CMD_CAPTION_SETTINGS);
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(settings[0].params[3], 5);
    EXPECT_EQ(settings[1].params[2], 1);
    EXPECT_EQ(settings[2].params[1], 1);
    for (const Sent &s : settings)
        EXPECT_EQ(s.params[7], 1);
    EXPECT_EQ(outputs.captionSettings()[0].on, 1);
    // A switch turned on while a selected output is full sends nothing.
    fullOutputs.insert(MakePortId(0, 1, 0x2000));
    EXPECT_FALSE(model.OnSwitch(true));
    EXPECT_FALSE(model.SwitchOn());
    EXPECT_EQ(SentOf(CMD_CAPTION_SETTINGS).size(), 3u);
    EXPECT_EQ(messages.back(), QStringLiteral("layer limit"));
    // A go that nobody asked for starts nothing.
    Go();
    EXPECT_TRUE(chunks.empty());
}

TEST_F(CaptionModelTest, InitializeSendsTheOutputsFourToAFrameThenTheInit)
{
    AddOutputs({0x2000, 0x2000, 0x2000, 0x2000, 0x3000}, 1000);
    for (int r = 0; r < 5; ++r)
        model.OnRowDoubleClick(r);
    model.OnInitialize();
    const auto frames = SentOf(CMD_CAPTION_CHANNEL);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(SentOf(CMD_CAPTION_INIT).size(), 1u);
    EXPECT_EQ(sent.back().id, CMD_CAPTION_INIT);
    EXPECT_EQ(frames[1].params[1] | frames[1].params[2] << 8, MakePortId(4, 1, 0x3000));
    EXPECT_EQ(outputs.at(4)->screen->captionShown[0], 1);
    // Nothing on: only the init.
    sent.clear();
    for (int r = 0; r < 5; ++r)
        model.OnRowDoubleClick(r);
    model.OnInitialize();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, CMD_CAPTION_INIT);
}

TEST_F(CaptionModelTest, PreviewSendsTheSettingsBeforeTheFirstChunk)
{
    AddOutputs({0x2000});
    model.OnRowDoubleClick(0); // the area grows to the output's width
    EXPECT_EQ(model.Width(), 1920);
    EXPECT_EQ(model.OnWidthEdited(600), 600);
    EXPECT_EQ(model.OnHeightEdited(60), 60);
    model.OnPreview();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, CMD_BITMAP_UPLOAD_CONTROL);
    EXPECT_TRUE(busy);
    EXPECT_EQ(busyText, QStringLiteral("waiting"));
    EXPECT_EQ(busyWait, BusyWait::CaptionUpload);
    EXPECT_FALSE(enabled);
    // The go comes at once: the first chunk still waits for the settings.
    Go();
    EXPECT_TRUE(chunks.empty());
    Advance(200);
    ASSERT_EQ(sent.back().id, CMD_CAPTION_CHANNEL);
    EXPECT_EQ(sent.back().at, 200);
    Advance(199);
    EXPECT_TRUE(chunks.empty());
    Advance(1);
    ASSERT_EQ(sent.back().id, CMD_CAPTION_SETTINGS);
    EXPECT_EQ(sent.back().params[7], 0);
    EXPECT_EQ(sent.back().params[20], 1); // text: one bit a pixel
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].at, 400);
    EXPECT_EQ(outputs.captionSettings()[0].on, 1); // the record's on byte after a full send

    // 600 x 60 text: 27 chunks of 1344, a last one of 192; then the end command.
    for (int i = 0; i < 27; ++i)
        Ack(chunks.back().offset);
    ASSERT_EQ(chunks.size(), 28u);
    EXPECT_EQ(chunks.back().offset, 27 * 1344);
    EXPECT_EQ(chunks.back().length, 192);
    EXPECT_TRUE(busy);
    Ack(chunks.back().offset);
    EXPECT_EQ(sent.back().id, CMD_BITMAP_UPLOAD_CONTROL);
    EXPECT_EQ(sent.back().params[1], 0xFF);
    // The busy display ends with the end command; the panel is back, Save enabled.
    EXPECT_FALSE(busy);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(model.SaveEnabled());
    EXPECT_TRUE(messages.empty());
}

// Preview's 200 ms pauses lie on the wire: each counts from the departure of
// the frame before it, which may wait its turn or, on a slow line, still be
// going out.
TEST_F(CaptionModelTest, PreviewsPausesCountFromTheFramesDepartures)
{
    AddOutputs({0x2000});
    model.OnRowDoubleClick(0);
    holdDepartures = true;
    model.OnPreview();
    ASSERT_EQ(held.size(), 1u); // the start command, still waiting its turn
    Advance(300);
    EXPECT_EQ(SentOf(CMD_CAPTION_CHANNEL).size(), 0u);
    held.back()(now);
    Advance(199);
    EXPECT_EQ(SentOf(CMD_CAPTION_CHANNEL).size(), 0u);
    Advance(1);
    ASSERT_EQ(SentOf(CMD_CAPTION_CHANNEL).size(), 1u);
    EXPECT_EQ(SentOf(CMD_CAPTION_CHANNEL)[0].at, 500);

    constexpr int kFrameOnTheLineMs = 82; // 39 bytes at 4800 baud
    held.back()(now + kFrameOnTheLineMs);
    Advance(kFrameOnTheLineMs + 199);
    EXPECT_EQ(SentOf(CMD_CAPTION_SETTINGS).size(), 0u);
    Advance(1);
    ASSERT_EQ(SentOf(CMD_CAPTION_SETTINGS).size(), 1u);
    EXPECT_EQ(SentOf(CMD_CAPTION_SETTINGS)[0].at, 500 + kFrameOnTheLineMs + 200);
}

TEST_F(CaptionModelTest, UploadTimeline)
{
    AddOutputs({0x2000});
    PreviewAndGo();
    ASSERT_EQ(chunks.size(), 1u);
    const int first = chunks[0].at;
    // An acknowledgement with ok other than 1 is ignored.
    Ack(0, 0);
    EXPECT_EQ(chunks.size(), 1u);
    Advance(16000);
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[1].at - first, 10000);
    EXPECT_EQ(chunks[2].at - first, 12000);
    EXPECT_EQ(chunks[3].at - first, 14000);
    for (const SentChunk &c : chunks) {
        EXPECT_EQ(c.offset, 0);
        EXPECT_EQ(c.data, chunks[0].data);
    }
    // Given up at 16 s without the end command (the picture is not
    // complete): busy ended, the operator told.
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const Sent &s) {
        return s.id == CMD_BITMAP_UPLOAD_CONTROL && s.params[1] == 0xFF;
    }));
    EXPECT_FALSE(busy);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("timeout")});
    EXPECT_FALSE(model.Uploading());
}

TEST_F(CaptionModelTest, ARefusalEndsTheBusyState)
{
    AddOutputs({0x2000});
    model.OnRowDoubleClick(0);
    model.OnPreview();
    Go(1);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(chunks.empty());
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("refused")});
    Advance(1000); // the settings still go, then nothing more
    EXPECT_TRUE(chunks.empty());
}

TEST_F(CaptionModelTest, SaveEndsWithTheAnswerOrAfter15Seconds)
{
    AddOutputs({0x2000});
    model.OnSave();
    EXPECT_TRUE(busy);
    EXPECT_EQ(busyText, QStringLiteral("saving"));
    EXPECT_EQ(busyWait, BusyWait::CaptionSave);
    EXPECT_FALSE(enabled);
    ASSERT_EQ(SentOf(CMD_CAPTION_SAVE).size(), 1u);
    model.OnCaptionState(0);
    Advance(99);
    EXPECT_TRUE(busy);
    Advance(1);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("save error")});

    // No answer: after 15 s the busy state ends and the operator is told.
    messages.clear();
    model.OnSave();
    Advance(14999);
    EXPECT_TRUE(busy);
    Advance(1);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("save no answer")});
    // A late answer changes nothing.
    model.OnCaptionState(1);
    EXPECT_TRUE(deadlines.empty());
}

TEST_F(CaptionModelTest, Faults)
{
    AddOutputs({0x2000, 0x2000});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Replies for channels 2 and 255 are ignored.
    for (std::uint8_t ch : {2, 255}) {
        RawReply32 report{};
        report.bytes[0] = ch;
        report.bytes[31] = 0xFF;
        outputs.at(0)->screen->captionShown = {1, 1};
        replies.OnReplyCaptionChannel(report);
        EXPECT_EQ(outputs.at(0)->screen->captionShown, (std::array<std::uint8_t, 2>{1, 1}));
        _CAPTION_SETTING s;
        s.channel = ch;
        s.width = 999;
        replies.OnReplyCaptionSettings(s);
        EXPECT_NE(outputs.captionSettings()[0].width, 999);
        EXPECT_NE(outputs.captionSettings()[1].width, 999);
    }
    // Byte 31 = 0xFF clears the channel everywhere, whatever the groups hold.
    RawReply32 off{};
    off.bytes[0] = 1;
    off.bytes[1] = std::uint8_t(MakePortId(0, 1, 0x2000));
    off.bytes[2] = std::uint8_t(MakePortId(0, 1, 0x2000) >> 8);
    off.bytes[31] = 0xFF;
    replies.OnReplyCaptionChannel(off);
    EXPECT_EQ(outputs.at(0)->screen->captionShown[1], 0);
    EXPECT_EQ(outputs.at(1)->screen->captionShown[1], 0);

    // Preview with no output on: told, nothing sent.
    model.OnPreview();
    EXPECT_EQ(messages.back(), QStringLiteral("no output"));
    EXPECT_TRUE(sent.empty());
    model.OnRowDoubleClick(0);

    // A hostile picture is refused when chosen; a missing one too.
    QByteArray hostile = test::MakeBmp({10, 10, 24});
    test::PutLe(hostile, 10, 0xFFFFFF00u, 4);
    const QString bad = dir.filePath(QStringLiteral("bad.bmp"));
    ASSERT_TRUE(test::WriteFile(bad, hostile));
    EXPECT_FALSE(model.OnPictureChosen(bad));
    EXPECT_EQ(messages.back(), QStringLiteral("picture limits"));
    EXPECT_FALSE(model.OnPictureChosen(dir.filePath(QStringLiteral("none.bmp"))));
    EXPECT_EQ(messages.back(), QStringLiteral("open failed"));
    EXPECT_FALSE(model.PictureMode());

    // A chosen picture gone by Preview: told, nothing sent, Save stays disabled.
    const QString good = dir.filePath(QStringLiteral("good.bmp"));
    ASSERT_TRUE(test::WriteFile(good, test::MakeBmp({10, 10, 24})));
    ASSERT_TRUE(model.OnPictureChosen(good));
    EXPECT_EQ(model.Width(), 1920); // the selected outputs' width
    EXPECT_EQ(model.Height(), 10);
    ASSERT_TRUE(QFile::remove(good));
    model.OnPreview();
    EXPECT_EQ(messages.back(), QStringLiteral("open failed"));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(model.SaveEnabled());
    EXPECT_FALSE(busy);

    // A remark upload started during a caption upload is refused by the
    // channel; a caption Preview during a remark upload is told and sends nothing.
    model.OnTextChanged(QStringLiteral("Hello"));
    model.OnPreview();
    Go();
    Advance(400);
    ASSERT_EQ(chunks.size(), 1u);
    BitmapUploadChannel::Request remark;
    remark.kind = BitmapKind::Remark;
    remark.bytes.assign(10, 1);
    EXPECT_FALSE(channel.Begin(std::move(remark)));
    channel.OnChunkAck({0, 1, 1}); // a remark acknowledgement: not ours
    EXPECT_EQ(chunks.size(), 1u);
    while (model.Uploading())
        Ack(chunks.back().offset);
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const Sent &s) {
        return s.id != CMD_BITMAP_UPLOAD_CONTROL || s.params[2] == 0;
    }));
    messages.clear();
    BitmapUploadChannel::Request running;
    running.kind = BitmapKind::Remark;
    running.bytes.assign(10, 1);
    ASSERT_TRUE(channel.Begin(std::move(running)));
    const std::size_t before = sent.size();
    model.OnPreview();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("upload busy")});
    EXPECT_EQ(sent.size(), before);
}

TEST_F(CaptionModelTest, ClosingAsksToSaveOnlyWhileSaveIsEnabled)
{
    AddOutputs({0x2000});
    using A = CaptionPanelModel::Answer;
    int asked = 0;
    auto answer = [&](A a) {
        return [&asked, a](const QString &) {
            ++asked;
            return a;
        };
    };
    EXPECT_TRUE(model.OnClose(answer(A::Cancel)));
    EXPECT_EQ(asked, 0);
    PreviewAndGo();
    while (model.Uploading())
        Ack(chunks.back().offset);
    ASSERT_TRUE(model.SaveEnabled());
    EXPECT_FALSE(model.OnClose(answer(A::Cancel)));
    EXPECT_TRUE(model.OnClose(answer(A::No)));
    EXPECT_FALSE(model.OnClose(answer(A::Yes)));
    EXPECT_EQ(SentOf(CMD_CAPTION_SAVE).size(), 1u);
    EXPECT_EQ(asked, 3);
}

} // namespace
} // namespace slate
