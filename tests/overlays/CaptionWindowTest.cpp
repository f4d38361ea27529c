// The caption panel on the real main window (offscreen), reached from the
// menu by clicks, its uploads reaching the simulated processor over
// loopback: the bytes the processor stored, chunk by chunk, for text and
// picture captions on both channels.
#include "OverlayTestSupport.h"

#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "device/link/BitmapUploadChannel.h"
#include "device/protocol/ReplyIds.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "overlays/CaptionPixels.h"
#include "overlays/MSubTitleDlg.h"
#include "overlays/MainWindowOverlays.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/SimCaptions.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace slate {
namespace {

const PortId kSdi = MakePortId(0, 1, 0x2000);
const PortId kEthernet = MakePortId(1, 1, 0x3000);
const PortId kVga = MakePortId(2, 1, 0x0800);

// The output byte as the processor reads it, worked out apart from the program's own.
std::uint8_t Pixel(int red, int green, int blue, int alpha)
{
    return std::uint8_t(alpha << 6 | (red >> 6) << 4 | (green >> 6) << 2 | (blue >> 6));
}

struct CaptionWindowTest : testing_support::LinkedWindowFixture {
    sim::SimCaptions store;
    QTemporaryDir dir;
    // `adjust` changes the link's settings before the window starts.
    void Start(const std::function<void(LinkSettings &)> &adjust = {})
    {
        sim::ProcessorState state;
        sim::SimScreen wide;
        sim::SimScreen small;
        small.windowWidth = 1280;
        small.windowHeight = 720;
        state.outputs.push_back({kSdi, wide, std::nullopt});
        state.outputs.push_back({kEthernet, small, std::nullopt});
        state.outputs.push_back({kVga, wide, std::nullopt});
        StartLinkedWindow(state, adjust);
        store.Install(processor); // after the model: remark uploads still reach it
        OutputTable &outputs = window->Sync().Model().outputs();
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() >= 1; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return outputs.count() == 3 && outputs.at(2)->port && outputs.at(2)->screen && !window->Busy().IsShown();
            },
            20000));
        // The operator's clicks reach a window that shows.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    MSubTitleDlg &Panel() { return *overlays->CaptionPanel(); }
    CaptionPanelModel &Model() { return Panel().Model(); }
    bool OpenByClicks()
    {
        return test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kCaptionSetting)) &&
               test::EventuallyWithEvents([&] { return Panel().isVisible(); });
    }
    void DoubleClickRow(int row)
    {
        CListCtrlCl *list = Panel().OutputList();
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    void Click(int id) { QTest::mouseClick(static_cast<QAbstractButton *>(Panel().control(id)), Qt::LeftButton); }
    // The channel's wait runs out now (the test's clock): false when none runs.
    bool FireUploadWait()
    {
        BitmapUploadChannel &channel = window->BitmapUploads();
        // The wait starts once what it waits on has left, which the link
        // tells the window thread.
        if (!test::EventuallyWithEvents([&] { return channel.TimerArmed(); }))
            return false;
        channel.OnTimer();
        return true;
    }
    // A reply as the processor would send it unasked, to the program's link.
    void SendReply(std::uint16_t id, std::initializer_list<std::pair<int, std::uint8_t>> values)
    {
        CommandFrame::Params p{};
        for (auto [at, v] : values)
            p[std::size_t(at)] = v;
        const auto frame = CommandFrame::build(id, p);
        processor.SendTo(sim::Answer(frame.bytes().begin(), frame.bytes().end()), processor.Datagrams().back().from);
    }
    // A caption acknowledgement: ok flag, offset, kind.
    void SendAck(std::uint8_t ok, std::uint32_t offset, std::uint8_t kind)
    {
        SendReply(RPL_BITMAP_ACK, {{0, ok},
                                   {1, std::uint8_t(offset)},
                                   {2, std::uint8_t(offset >> 8)},
                                   {3, std::uint8_t(offset >> 16)},
                                   {4, std::uint8_t(offset >> 24)},
                                   {5, kind}});
    }
    // Preview clicked; true once the processor holds the whole picture.
    bool PreviewUploads(int channel)
    {
        const int ends = store.Ends();
        Click(MSubTitleDlg::kPreview);
        return test::EventuallyWithEvents(
            [&] { return store.Ends() > ends && store.ChannelState(channel).pictureComplete && Panel().isEnabled(); });
    }
};

TEST_F(CaptionWindowTest, ReachedFromTheMenuItUploadsSavesAndReadsBack)
{
    Start();
    ASSERT_TRUE(OpenByClicks());
    EXPECT_EQ(Panel().windowTitle(), QStringLiteral("Caption Setting"));
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        for (const CommandFrame &f : store.Sequence())
            if (f.id() == CMD_GET_CAPTION_SETTINGS)
                return true;
        return false;
    }));
    // SDI and Ethernet outputs carry captions; the VGA output does not.
    CListCtrlCl *list = Panel().OutputList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Off"));
    DoubleClickRow(0);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("On"));

    Panel().TextEdit()->setPlainText(QStringLiteral("Hello"));
    ASSERT_TRUE(PreviewUploads(0));
    const sim::SimCaptions::Channel upper = store.ChannelState(0);
    ASSERT_TRUE(upper.settings);
    EXPECT_EQ((*upper.settings)[7], 0); // the full form
    EXPECT_EQ(upper.outputs, (std::vector<sim::SimCaptions::OutputEntry>{{kSdi, 0, 0}}));
    // On the wire: one entry, then 0x55 in every byte the frame does not name.
    const auto channelFrames = store.ChannelFrames();
    ASSERT_FALSE(channelFrames.empty());
    const auto entries = channelFrames.back().params();
    EXPECT_EQ(entries[1] | entries[2] << 8, kSdi);
    EXPECT_TRUE(std::all_of(entries.begin() + 7, entries.end(), [](std::uint8_t b) { return b == 0x55; }));
    // The settings went before the first chunk.
    const auto sequence = store.Sequence();
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence.back().id(), CMD_BITMAP_UPLOAD_CONTROL); // the end
    CaptionBitmapFormat format;
    const auto expected = Model().CaptionBytes(&format, nullptr);
    ASSERT_TRUE(expected);
    EXPECT_EQ(upper.picture, *expected);
    EXPECT_FALSE(window->Busy().IsShown());
    ASSERT_TRUE(Model().SaveEnabled());

    // Save: the processor stores it and answers; the busy display ends.
    Click(MSubTitleDlg::kSave);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return store.Saves() == 1 && Panel().isEnabled() && !Model().Saving(); }));
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_FALSE(Model().SaveEnabled());
    EXPECT_TRUE(messages.empty());

    // Closed and opened again: the processor's record and outputs come back.
    Panel().close(); // the window's close command
    EXPECT_FALSE(Panel().isVisible());
    const int width = Model().Width();
    Model().OnWidthEdited(width - 100);
    ASSERT_TRUE(OpenByClicks());
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Model().Width() == width && list->GetItemText(0, 0) == QStringLiteral("On"); }));
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

TEST_F(CaptionWindowTest, StoredBytesForTextAndPictureCaptions)
{
    Start();
    ASSERT_TRUE(OpenByClicks());
    DoubleClickRow(0);
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *name;
        int channel;
        int bits;   // 0: text
        int width;  // picture width
        std::uint32_t fore, back;
        int foreAlpha, backAlpha;
    } cases[] = {
        {"text upper, opaque red on black", 0, 0, 0, 0x0000FF, 0x000000, 3, 0},
        {"text lower, translucent on blue", 1, 0, 0, 0x80C040, 0xFF0000, 1, 2},
        {"picture 24 bits, width not a multiple of 4", 0, 24, 10, 0, 0, 3, 0},
        {"picture 32 bits, lower", 1, 32, 700, 0, 0, 3, 0},
        {"picture 24 bits, two chunks", 1, 24, 500, 0, 0, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model().OnChannel(c.channel);
        if (c.channel == 1 && Panel().OutputList()->GetItemText(0, 0) != QStringLiteral("On"))
            DoubleClickRow(0);
        std::vector<std::uint8_t> expected;
        int bpp = 1;
        if (c.bits == 0) {
            Panel().TextEdit()->setPlainText(QStringLiteral("Caption %1").arg(c.channel));
            Model().OnForegroundColour(c.fore);
            Model().OnBackgroundColour(c.back);
            Model().OnForegroundAlpha(c.foreAlpha);
            Model().OnBackgroundAlpha(c.backAlpha);
            const auto bits = RenderCaptionTextBits(Model().Text(), Model().CaptionFont(), Model().Width(), Model().Height());
            const std::uint8_t fg = Pixel(c.fore & 0xFF, (c.fore >> 8) & 0xFF, (c.fore >> 16) & 0xFF, c.foreAlpha);
            const std::uint8_t bg = Pixel(c.back & 0xFF, (c.back >> 8) & 0xFF, (c.back >> 16) & 0xFF, c.backAlpha);
            for (std::uint8_t byte : bits)
                for (int bit = 7; bit >= 0; --bit)
                    expected.push_back(byte >> bit & 1 ? fg : bg);
        } else {
            const QByteArray file = test::MakeBmp({c.width, 20, c.bits});
            const QString path = dir.filePath(QStringLiteral("%1.bmp").arg(c.name));
            ASSERT_TRUE(test::WriteFile(path, file));
            ASSERT_TRUE(Model().OnPictureChosen(path));
            bpp = c.bits;
            const int step = c.bits / 8;
            const int stride = ((c.width * c.bits + 31) / 32) * 4;
            const auto *px = reinterpret_cast<const std::uint8_t *>(file.constData()) + 54;
            for (int at = 0; at + step <= stride * 20; at += step)
                expected.push_back(Pixel(px[at + 2], px[at + 1], px[at], step == 4 ? px[at + 3] & 3 : 3));
        }
        const std::size_t chunksBefore = store.Chunks().size();
        ASSERT_TRUE(PreviewUploads(c.channel));
        const auto channel = store.ChannelState(c.channel);
        EXPECT_EQ(channel.picture, expected);
        ASSERT_TRUE(channel.settings);
        EXPECT_EQ((*channel.settings)[0], c.channel);
        EXPECT_EQ((*channel.settings)[20], bpp);
        EXPECT_EQ((*channel.settings)[21] | (*channel.settings)[22] << 8, c.bits ? c.width : 0);
        if (c.bits == 0) {
            EXPECT_EQ((*channel.settings)[12], c.foreAlpha);
            EXPECT_EQ((*channel.settings)[13], c.fore & 0xFF);
            EXPECT_EQ((*channel.settings)[16], c.backAlpha);
            EXPECT_EQ((*channel.settings)[19], (c.back >> 16) & 0xFF);
        }
        // Chunk by chunk: the first's unused bytes 0xFF, the later ones' 0x00.
        const auto chunks = store.Chunks();
        ASSERT_GT(chunks.size(), chunksBefore);
        std::size_t offset = 0;
        for (std::size_t i = chunksBefore; i < chunks.size(); ++i) {
            const auto &chunk = chunks[i];
            EXPECT_EQ(chunk.offset, offset);
            EXPECT_EQ(chunk.length, std::min<std::size_t>(1344, expected.size() - offset));
            EXPECT_TRUE(std::equal(chunk.data.begin(), chunk.data.begin() + chunk.length, expected.begin() + long(offset)));
            const std::uint8_t fill = i == chunksBefore ? 0xFF : 0x00;
            EXPECT_TRUE(std::all_of(chunk.data.begin() + chunk.length, chunk.data.end(), [fill](auto b) { return b == fill; }));
            offset += chunk.length;
        }
        EXPECT_EQ(offset, expected.size());
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CaptionWindowTest, ARefusedUploadIsToldAndEndsTheBusyState)
{
    Start();
    ASSERT_TRUE(OpenByClicks());
    DoubleClickRow(0);
    store.SetUploadAnswer(sim::SimCaptions::UploadAnswer::Refuse);
    Click(MSubTitleDlg::kPreview);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !messages.empty(); }));
    EXPECT_EQ(messages.back().text, QStringLiteral("The processor refused the caption upload."));
    EXPECT_TRUE(Panel().isEnabled());
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(store.Chunks().empty());
}

// An upload whose go never comes when the link goes: it ends at once, the
// busy display with it, the operator is told once, and its wait has nothing
// left to end.
TEST_F(CaptionWindowTest, AnUploadUnderWayEndsWithTheLink)
{
    Start();
    ASSERT_TRUE(OpenByClicks());
    DoubleClickRow(0);
    store.SetUploadAnswer(sim::SimCaptions::UploadAnswer::Silent);
    ASSERT_TRUE(test::ClickAsOperator(Panel().control(MSubTitleDlg::kPreview)));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return store.Starts() == 1; }));
    ASSERT_TRUE(window->BitmapUploads().Busy());
    ASSERT_TRUE(window->Busy().IsShown());
    messages.clear();

    const std::size_t sent = processor.Frames().size();
    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(window->BitmapUploads().Busy());
    EXPECT_FALSE(window->Busy().IsShown());
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !messages.empty() && Panel().isEnabled(); }));
    // Its wait has nothing left to end, and the settings due before its go
    // never leave: a dead link would only give them up and ask about them.
    EXPECT_FALSE(window->BitmapUploads().TimerArmed());
    Model().OnTimer(CaptionPanelModel::kTimerSettingsPause);
    test::RunTimersDueWithin(CaptionPanelModel::kSettingsPauseMs);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(store.Ends(), 0);
    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    ASSERT_TRUE(SentFramesArrived());
    for (std::size_t f = sent; f < processor.Frames().size(); ++f)
        EXPECT_NE(processor.Frames()[f].id(), CMD_CAPTION_CHANNEL);
}

// A processor that answers never, twice, out of order or with garbage, and a
// link that drops in the middle: each upload ends with the busy display gone,
// the panel back and, when it was given up, the operator told and no end
// command sent; the next upload over the same link is complete.
TEST_F(CaptionWindowTest, PeerFaultsEndTheUploadAndTheLinkStillWorks)
{
    // The link gives up a chunk after its resends: shorter ones keep the
    // case brief.
    Start([](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
    ASSERT_TRUE(OpenByClicks());
    DoubleClickRow(0);
    Panel().TextEdit()->setPlainText(QStringLiteral("Hi"));
    using Chunk = sim::SimCaptions::ChunkAnswer;
    const QString noAnswer = QStringLiteral("The processor did not answer the caption upload.");
    const QString timeout = QStringLiteral("Send Caption Timeout");
    std::size_t chunks = 0; // chunks the processor had before the case
    int starts = 0;         // and starts
    // The pending chunk reached the processor; its first wait and three
    // resends' waits run out.
    auto chunkWaitsRunOut = [&](std::size_t sent) {
        if (!test::EventuallyWithEvents([&] { return store.Chunks().size() >= chunks + sent; }))
            return false;
        for (int fire = 0; fire < 4; ++fire)
            if (!FireUploadWait())
                return false;
        return true;
    };
    // The start reached the processor; the wait for its go runs out.
    auto answerWaitRunsOut = [&] {
        return test::EventuallyWithEvents([&] { return store.Starts() > starts; }) && FireUploadWait();
    };
    struct Case {
        const char *name;
        std::function<void()> fault;
        std::function<bool()> drive; // true once the program has done its part
        std::vector<QString> told;   // what the operator is told, in order; none: the upload completes
    } cases[] = {
        {"the go never comes", [&] { store.SetUploadAnswer(sim::SimCaptions::UploadAnswer::Silent); },
         answerWaitRunsOut, {noAnswer}},
        {"every answer garbled", [&] { processor.SetFault(sim::ProcessorSimulator::Fault::Corrupt); },
         answerWaitRunsOut, {noAnswer}},
        {"a chunk never acknowledged", [&] { store.SetChunkAnswers(std::vector<Chunk>(8, Chunk::Ignore)); },
         [&] { return chunkWaitsRunOut(1); }, {timeout}},
        // A resent chunk waits in the link's queue behind the copy before it,
        // which the link gives up after its own resends; each wait counts
        // from when its chunk has left. The upload alone tells the operator.
        {"the link drops after the first chunk",
         [&] { store.SetChunkAnswers({Chunk::Ack, Chunk::Ignore}); },
         [&] {
             if (!test::EventuallyWithEvents([&] { return store.Chunks().size() == chunks + 2; }))
                 return false;
             processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
             return chunkWaitsRunOut(2);
         },
         {timeout}},
        {"every answer twice", [&] { processor.SetFault(sim::ProcessorSimulator::Fault::Duplicate); }, [] { return true; }, {}},
        {"acknowledgements out of order and garbage among them",
         [&] { store.SetChunkAnswers({Chunk::Ignore}); },
         [&] {
             if (!test::EventuallyWithEvents([&] { return store.Chunks().size() == chunks + 1; }))
                 return false;
             SendAck(1, 1344, 0);             // a later offset first
             SendAck(0, 0, 0);                // not ok
             SendAck(1, 0, 1);                // a remark's
             SendReply(RPL_BITMAP_UPLOAD, {{0, 7}, {1, 0}}); // an answer with no meaning
             SendReply(RPL_BITMAP_ACK, {{0, 0xEE}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xEE}});
             SendAck(1, 0, 0);                // then the right one
             return true;
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chunks = store.Chunks().size();
        starts = store.Starts();
        const int ends = store.Ends();
        const std::size_t told = messages.size();
        c.fault();
        ASSERT_TRUE(test::ClickAsOperator(Panel().control(MSubTitleDlg::kPreview)));
        ASSERT_TRUE(c.drive());
        ASSERT_TRUE(test::EventuallyWithEvents([&] {
            return !window->BitmapUploads().Busy() && Panel().isEnabled() && !window->Busy().IsShown() &&
                   messages.size() == told + c.told.size();
        }));
        std::vector<QString> toldNow;
        for (std::size_t m = told; m < messages.size(); ++m)
            toldNow.push_back(messages[m].text);
        EXPECT_EQ(toldNow, c.told);
        processor.SetFault(sim::ProcessorSimulator::Fault::None);
        store.SetUploadAnswer(sim::SimCaptions::UploadAnswer::Go);
        store.SetChunkAnswers({});
        if (c.told.empty()) {
            ASSERT_TRUE(test::EventuallyWithEvents([&] { return store.Ends() > ends && store.ChannelState(0).pictureComplete; }));
        }
        // The link still works: the next upload is complete, its end command
        // the only one since the case began when the case gave up.
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return window->IsConnected(); }));
        const int endsBefore = store.Ends();
        ASSERT_TRUE(PreviewUploads(0));
        EXPECT_EQ(store.Ends(), endsBefore + 1);
        if (!c.told.empty()) {
            EXPECT_EQ(endsBefore, ends);
        }
        CaptionBitmapFormat format;
        EXPECT_EQ(store.ChannelState(0).picture, *Model().CaptionBytes(&format, nullptr));
        EXPECT_EQ(messages.size(), told + c.told.size());
    }
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

} // namespace
} // namespace slate
