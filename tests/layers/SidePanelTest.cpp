// The layer side panel against a simulated processor over loopback: the
// remark upload end to end (and given up when acknowledgements stay away, on
// the test's clock), the group membership and fades as the processor stores
// them, the properties that edit the selected layer, and the panel's frame.
#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CMyEdit.h"
#include "controls/CSxGroupBox.h"
#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/oRealEdit.h"
#include "device/link/BitmapUploadChannel.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "layers/CLayerGroupDlg.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "layers/CSelectGroupDlg.h"
#include "layers/LayerPanelFixture.h"
#include "layers/RemarkLabel.h"
#include "layers/WallScreens.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace slate;
using namespace slate::test;

namespace {

struct SidePanelTest : LayerPanelTest {
    LayerGroupMasks masks{};
    LayerGroupSet groupSet{masks};
    std::optional<int> deadline; // the upload's timer on the test's clock
    int now = 0;
    std::unique_ptr<BitmapUploadChannel> channel;
    std::unique_ptr<CMediaInfoDlg> side;
    std::vector<bool> busy;

    void SetUp() override
    {
        LayerPanelTest::SetUp();
        BitmapUploadChannel::Ops ops;
        // Waits count on the test's clock from the hand-over.
        ops.sendCommand = [this](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
            link->SendCommand(id, p);
            if (departed)
                departed(now);
        };
        ops.sendChunk = [this](int offset, int length, std::span<const std::uint8_t> data, DepartureNotice departed) {
            link->SendCaption(offset, length, data);
            if (departed)
                departed(now);
        };
        ops.now = [this] { return std::int64_t(now); };
        ops.startTimer = [this](int ms) { deadline = now + ms; };
        ops.stopTimer = [this] { deadline.reset(); };
        channel = std::make_unique<BitmapUploadChannel>(ops);
        side = std::make_unique<CMediaInfoDlg>(*layerList, groupSet, inputs, outputs);
        // The replies reach the channel on this thread, as the main window routes them.
        link->RegisterCallback(MakeQueuedCallback(side.get(),
                                                  [this](const ReplyRecord &r) {
                                                      if (auto *a = std::get_if<BitmapUploadReply>(&r))
                                                          channel->OnUploadAnswer(*a);
                                                  }),
                               RPL_BITMAP_UPLOAD);
        link->RegisterCallback(MakeQueuedCallback(side.get(),
                                                  [this](const ReplyRecord &r) {
                                                      if (auto *a = std::get_if<BitmapAckReply>(&r))
                                                          channel->OnChunkAck(*a);
                                                  }),
                               RPL_BITMAP_ACK);
        CLayerInfoDlg &info = Info();
        info.SetUploadChannel(channel.get());
        info.SetBusyPoster([this](bool on) { busy.push_back(on); });
        info.SetMessageAsker([this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
            told.push_back(text);
            return QMessageBox::Ok;
        });
        side->LayerGroups().SetMessageAsker(
            [this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
                told.push_back(text);
                return QMessageBox::Ok;
            });
        LayerGroupSet &groups = side->Groups();
        groups.SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &p) { layerList->SendCommand(id, p); });
        groups.SetTransparencySetter([this](int layer, int t) { layerList->SetLayerField(t, layer, 8); });
        QObject::connect(layerList.get(), &LayerList::layerSelected, &Info(),
                         [this](int id) { Info().ShowLayer(layerList->FindLayer(id)); });
        QObject::connect(layerList.get(), &LayerList::layerChanged, &Info(), [this](int id) {
            if (id == Info().ShownLayerNumber() - 1)
                Info().ShowLayer(layerList->FindLayer(id));
        });
        side->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        link.reset(); // no reply reaches the panel while it goes
        side.reset();
        LayerPanelTest::TearDown();
    }

    CLayerInfoDlg &Info() { return side->LayerInfo(); }

    // One output whose screen spans the wall's first 1920 x 1080 pixels.
    void OneScreen() { SetWallScreens(outputs, {{}}); }

    // Layer `id` opened at (left, top), 800 x 600, and shown in the panel.
    void OpenLayer(int id, int left, int top)
    {
        _LAYER_INFO *layer = table.FindLayer(id);
        layer->onOff = 1;
        layer->source = 0x1000;
        layer->HS = left;
        layer->VS = top;
        layer->HACTIVE = 800;
        layer->VACTIVE = 600;
        layer->remarkTextColor = 0x0000FF;
        table.ApplyLayer(layer);
        panel->OnListClick(id);
    }

    void SetRemark(const QString &text, RemarkGeometry g)
    {
        auto *edit = Info().controlAs<CMyEdit>(CLayerInfoDlg::kEditRemark);
        edit->setText(text);
        Info().controlAs<oRealEdit>(CLayerInfoDlg::kEditRemarkX)->SetValue(float(g.x));
        Info().controlAs<oRealEdit>(CLayerInfoDlg::kEditRemarkY)->SetValue(float(g.y));
        Info().controlAs<oRealEdit>(CLayerInfoDlg::kEditRemarkWidth)->SetValue(float(g.width));
        Info().controlAs<oRealEdit>(CLayerInfoDlg::kEditRemarkHeight)->SetValue(float(g.height));
    }

    // Moves the test's clock on, firing the upload's timer on the way.
    void Advance(int ms)
    {
        const int until = now + ms;
        while (deadline && *deadline <= until) {
            now = *deadline;
            deadline.reset();
            channel->OnTimer();
        }
        now = until;
    }

    std::size_t ChunksStored() const { return model.Uploads().chunks.size(); }
    // Everything sent so far has reached the processor and is acknowledged.
    // Queued frames go out one at a time, so a marker frame sent now arrives
    // after all of them.
    bool SettleLink()
    {
        const auto markers = [this] {
            const auto frames = processor.Frames();
            return std::count_if(frames.begin(), frames.end(),
                                 [](const CommandFrame &f) { return f.id() == CMD_GET_DEVICE_INFO; });
        };
        const auto before = markers();
        link->SendCommand(CMD_GET_DEVICE_INFO, CommandFrame::blankParams());
        return EventuallyWithEvents([&] {
            return markers() > before && link->PendingCommands() == 0 && link->PendingPackages() == 0;
        });
    }
};

CommandFrame::Params ParamsOf(const CommandFrame &frame)
{
    CommandFrame::Params p;
    std::copy(frame.params().begin(), frame.params().end(), p.begin());
    return p;
}

} // namespace

TEST_F(SidePanelTest, ARemarkIsUploadedEndToEnd)
{
    OneScreen();
    OpenLayer(0, 100, 200);
    ASSERT_EQ(Info().ShownLayerNumber(), 1);
    SetRemark("Camera 1", {10, 20, 512, 22}); // 1408 bytes: two chunks

    Info().OnRemarkOk();
    EXPECT_TRUE(Info().RemarkUploading());
    EXPECT_FALSE(Info().isEnabled());
    EXPECT_EQ(busy, std::vector{true});
    ASSERT_TRUE(EventuallyWithEvents([&] { return !model.Uploads().ends.empty() && Info().isEnabled(); }));

    const sim::SimPictureUploads stored = model.Uploads();
    ASSERT_EQ(stored.starts.size(), 1u);
    EXPECT_EQ(stored.starts[0], BitmapUploadControlParams(0, true, BitmapKind::Remark));
    EXPECT_EQ(stored.ends[0], BitmapUploadControlParams(0, false, BitmapKind::Remark));
    // The geometry: the first screen's output, 512 x 22 at (110, 220) of its pixels, opaque
    // red text on a transparent black background, layer 0.
    RemarkPlacement placement;
    placement.output = WallScreenPort(0);
    placement.x = 110;
    placement.y = 220;
    ASSERT_EQ(stored.geometry.size(), 1u);
    EXPECT_EQ(stored.geometry[0],
              RemarkGeometryParams(placement, {10, 20, 512, 22}, kRemarkOpaque, 0x0000FF, kRemarkTransparent, 0, 0));
    // Two chunks: 1344 bytes at 0 and 64 at 1344, each acknowledged once.
    ASSERT_EQ(stored.chunks.size(), 2u);
    EXPECT_EQ(stored.chunks[0].offset, 0u);
    EXPECT_EQ(stored.chunks[0].length, 1344);
    EXPECT_EQ(stored.chunks[1].offset, 1344u);
    EXPECT_EQ(stored.chunks[1].length, 64);
    EXPECT_TRUE(std::all_of(stored.chunks[1].data.begin() + 64, stored.chunks[1].data.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(stored.picture, RenderRemarkBits("Camera 1", Info().RemarkFont(), 512, 22));
    EXPECT_FALSE(Info().RemarkUploading());
    EXPECT_EQ(busy, (std::vector{true, false})); // ended with the upload, whatever the job-done report does

    // The label is kept in the layer.
    const _LAYER_INFO *layer = table.FindLayer(0);
    EXPECT_EQ(layer->remark, "Camera 1");
    EXPECT_EQ(layer->remarkLeft, 10);
    EXPECT_EQ(layer->remarkTop, 20);
    EXPECT_EQ(layer->remarkWidth, 512);
    EXPECT_EQ(layer->remarkHeight, 22);
    EXPECT_EQ(layer->remarkTextColor, 0x0000FFu);
}

TEST_F(SidePanelTest, ARemarkWhoseAcknowledgementsStayAwayIsGivenUp)
{
    OneScreen();
    OpenLayer(0, 0, 0);
    SetRemark("Hi", {0, 0, 10, 25});
    model.DropChunkAcks(-1);
    Info().OnRemarkOk();
    ASSERT_TRUE(EventuallyWithEvents([&] { return ChunksStored() == 1; }));
    for (std::size_t resend : {2u, 3u, 4u}) {
        Advance(resend == 2 ? 10000 : 2000); // at 10, 12 and 14 s
        ASSERT_TRUE(EventuallyWithEvents([&] { return ChunksStored() == resend; })) << resend;
        EXPECT_TRUE(Info().RemarkUploading());
    }
    Advance(1999);
    EXPECT_TRUE(Info().RemarkUploading());
    Advance(1); // 16 s
    EXPECT_FALSE(Info().RemarkUploading());
    EXPECT_TRUE(Info().isEnabled());
    EXPECT_EQ(busy, (std::vector{true, false}));
    ASSERT_TRUE(EventuallyWithEvents([&] { return !told.empty(); }));
    EXPECT_EQ(told.back(), "Send Remarks Timeout");
    const auto chunks = model.Uploads().chunks;
    for (const auto &chunk : chunks) {
        EXPECT_EQ(chunk.offset, 0u);
        EXPECT_EQ(chunk.length, 100);
        EXPECT_EQ(chunk.data, chunks[0].data);
    }

    // The next upload completes; the processor saw one end command, this
    // one's: the abandoned picture was never passed off as complete.
    model.DropChunkAcks(0);
    Info().OnRemarkOk();
    ASSERT_TRUE(EventuallyWithEvents([&] { return !model.Uploads().ends.empty() && Info().isEnabled(); }));
    EXPECT_EQ(model.Uploads().starts.size(), 2u);
    EXPECT_EQ(model.Uploads().ends.size(), 1u);
    EXPECT_EQ(model.Uploads().chunks.size(), 5u);
}

TEST_F(SidePanelTest, RemarkFaults)
{
    OneScreen();
    OpenLayer(0, 0, 0);
    // A start answer that never comes: given up after 10 s, the operator told.
    model.SetUploadAnswer(sim::ProcessorModel::UploadAnswer::Silent);
    SetRemark("Hi", {0, 0, 50, 20});
    Info().OnRemarkOk();
    ASSERT_TRUE(EventuallyWithEvents([&] { return model.Uploads().starts.size() == 1; }));
    Advance(10000);
    EXPECT_FALSE(Info().RemarkUploading());
    ASSERT_TRUE(EventuallyWithEvents([&] { return !told.empty(); }));
    EXPECT_EQ(told.back(), "The processor did not answer the remark upload.");
    EXPECT_EQ(busy, (std::vector{true, false}));

    // A refusal: told, nothing sent after the start; neither upload ended
    // with the end command (read after the refusal's answer came back).
    model.SetUploadAnswer(sim::ProcessorModel::UploadAnswer::Refuse);
    Info().OnRemarkOk();
    ASSERT_TRUE(EventuallyWithEvents([&] { return !Info().RemarkUploading() && told.size() == 2; }));
    EXPECT_EQ(told.back(), "The processor refused the remark upload.");
    EXPECT_TRUE(model.Uploads().chunks.empty());
    EXPECT_EQ(model.Uploads().starts.size(), 2u);
    EXPECT_TRUE(model.Uploads().ends.empty());

    // A label outside the layer or the screens is refused before anything goes out.
    const std::size_t starts = model.Uploads().starts.size();
    SetRemark("Hi", {795, 0, 10, 20});
    Info().OnRemarkOk();
    EXPECT_EQ(told.back(), "Remarks Out of  layer position");
    OpenLayer(1, 1900, 0);
    SetRemark("Hi", {30, 0, 10, 20});
    Info().OnRemarkOk();
    EXPECT_EQ(told.back(), "Remarks Is Not In output screens");
    EXPECT_EQ(model.Uploads().starts.size(), starts);

    // Another upload running: this one waits its turn with a message.
    model.SetUploadAnswer(sim::ProcessorModel::UploadAnswer::Silent);
    BitmapUploadChannel::Request caption;
    caption.kind = BitmapKind::Caption;
    ASSERT_TRUE(channel->Begin(caption));
    OpenLayer(0, 0, 0);
    SetRemark("Hi", {0, 0, 50, 20});
    Info().OnRemarkOk();
    EXPECT_EQ(told.back(), "Another picture is being uploaded. Try again when it has finished.");
    EXPECT_FALSE(Info().RemarkUploading());
    EXPECT_TRUE(Info().isEnabled());
}

// A processor that answers twice or with garbage, and a link that drops in
// the middle of the upload: the wait display ends, the panel is back, a
// given-up upload is told and sends no end command, and the next remark
// over the same link is complete.
TEST_F(SidePanelTest, RemarkPeerFaultsEndTheUploadAndTheLinkStillWorks)
{
    OneScreen();
    OpenLayer(0, 0, 0);
    SetRemark("Camera 1", {10, 20, 512, 22}); // two chunks
    using Fault = sim::ProcessorSimulator::Fault;
    struct Case {
        const char *name;
        Fault fault;
        bool dropsAfterFirstChunk; // the link goes silent once the first chunk is in
        int runOutMs;              // the test's clock moved on by this much, in its waits' steps
        const char *told;          // empty: complete
    } cases[] = {
        {"every answer twice", Fault::Duplicate, false, 0, ""},
        {"every answer garbled", Fault::Corrupt, false, 10000, "The processor did not answer the remark upload."},
        {"the link drops in the middle", Fault::None, true, 16000, "Send Remarks Timeout"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const sim::SimPictureUploads before = model.Uploads();
        const std::size_t toldBefore = told.size();
        busy.clear();
        processor.SetFault(c.fault);
        if (c.dropsAfterFirstChunk)
            model.DropChunkAcks(-1);
        Info().OnRemarkOk();
        ASSERT_TRUE(Info().RemarkUploading());
        if (c.dropsAfterFirstChunk) {
            ASSERT_TRUE(EventuallyWithEvents([&] { return ChunksStored() > before.chunks.size(); }));
            processor.SetFault(Fault::Drop);
        } else if (c.runOutMs) {
            ASSERT_TRUE(EventuallyWithEvents([&] { return model.Uploads().starts.size() > before.starts.size(); }));
        }
        for (int step : {10000, 2000, 2000, 2000})
            if (c.runOutMs >= step && Info().RemarkUploading())
                Advance(step);
        ASSERT_TRUE(EventuallyWithEvents([&] {
            return !Info().RemarkUploading() && Info().isEnabled() && told.size() == toldBefore + (*c.told ? 1 : 0);
        }));
        EXPECT_EQ(busy, (std::vector{true, false}));
        if (*c.told) {
            EXPECT_EQ(told.back(), c.told);
        }
        processor.SetFault(Fault::None);
        model.DropChunkAcks(0);

        // The panel is done once the end command is on its way; a given-up
        // upload sent none.
        ASSERT_TRUE(SettleLink());
        const std::size_t ends = model.Uploads().ends.size();
        EXPECT_EQ(ends, before.ends.size() + (*c.told ? 0 : 1));
        // The next upload over the same link is complete.
        Info().OnRemarkOk();
        ASSERT_TRUE(EventuallyWithEvents([&] { return model.Uploads().ends.size() == ends + 1 && Info().isEnabled(); }));
        ASSERT_TRUE(SettleLink()); // before the next case spoils the answers
        EXPECT_EQ(model.Uploads().picture.size(), 1408u);
        EXPECT_EQ(told.size(), toldBefore + (*c.told ? 1 : 0));
    }
}

TEST_F(SidePanelTest, GroupsReachTheProcessor)
{
    OpenLayer(0, 0, 0);
    OpenLayer(9, 0, 0);
    side->SelectTab(CMediaInfoDlg::kTabGroups);
    CLayerGroupDlg &page = side->LayerGroups();
    ASSERT_TRUE(page.isVisible());
    // A click on group B's tile opens its members; ticking layers 1 and 10 and OK sends them.
    QTest::mouseClick(&page, Qt::LeftButton, {}, page.GroupTile(1).center());
    CSelectGroupDlg &members = page.Membership();
    ASSERT_TRUE(members.isVisible());
    EXPECT_EQ(members.CurrentGroup(), 1);
    members.list().item(0, 0)->setCheckState(Qt::Checked);
    members.list().item(9, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(members.controlAs<QAbstractButton>(CSelectGroupDlg::kButtonOk), Qt::LeftButton);
    EXPECT_FALSE(members.isVisible());
    EXPECT_EQ(masks[1][0], 0x01);
    EXPECT_EQ(masks[1][1], 0x02);

    // A fade out of group B with the time 300.
    page.TimeEdit(1)->setText(QStringLiteral("300"));
    side->Groups().SetTimeText(1, QStringLiteral("300"));
    QTest::mouseClick(&page, Qt::LeftButton, {}, page.FadeButton(3).center());
    EXPECT_EQ(side->Groups().fadeState(3), 1);
    EXPECT_EQ(table.FindLayer(0)->transparency, 255);
    EXPECT_EQ(table.FindLayer(9)->transparency, 255);
    // A fade of a group without members sends nothing.
    QTest::mouseClick(&page, Qt::LeftButton, {}, page.FadeButton(4).center());
    // The two mask frames and the fade; the members' transparency is the processor's own doing.
    ASSERT_TRUE(WaitAcknowledged(3));
    EXPECT_EQ(link->QueueCounters().acknowledgedCommands, 3u);

    const auto state = model.State();
    EXPECT_EQ(state.groups[1], masks[1]);
    ASSERT_EQ(model.Fades().size(), 1u);
    EXPECT_EQ(model.Fades()[0], (sim::SimFade{1, 0, 44}));
    const auto sentFrames = processor.Frames();
    std::vector<CommandFrame::Params> maskFrames;
    for (const CommandFrame &f : sentFrames)
        if (f.id() == CMD_SET_LAYER_GROUP)
            maskFrames.push_back(ParamsOf(f));
    const auto expected = LayerGroupMaskParams(1, masks[1]);
    EXPECT_EQ(maskFrames, (std::vector<CommandFrame::Params>{expected[0], expected[1]}));
}

TEST_F(SidePanelTest, GroupTimesAndNamesAsTyped)
{
    side->SelectTab(CMediaInfoDlg::kTabGroups);
    CLayerGroupDlg &page = side->LayerGroups();
    QTest::keyClicks(page.TimeEdit(2), QStringLiteral("1a"));
    EXPECT_EQ(page.TimeEdit(2)->text(), "0");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "Error Input");
    EXPECT_EQ(side->Groups().timeText(2), "0");

    // Rename in place: a right click, typing, Return.
    QTest::mouseClick(&page, Qt::RightButton, {}, page.GroupTile(3).center());
    ASSERT_TRUE(page.RenameEdit() && page.RenameEdit()->isVisible());
    page.RenameEdit()->setText(QStringLiteral("Left\nWall"));
    QTest::keyClick(page.RenameEdit(), Qt::Key_Return);
    EXPECT_FALSE(page.RenameEdit()->isVisible());
    EXPECT_EQ(side->Groups().name(3), "LeftWall");
    // Escape keeps the name.
    QTest::mouseClick(&page, Qt::RightButton, {}, page.GroupTile(3).center());
    page.RenameEdit()->setText(QStringLiteral("Other"));
    QTest::keyClick(page.RenameEdit(), Qt::Key_Escape);
    EXPECT_EQ(side->Groups().name(3), "LeftWall");
    EXPECT_TRUE(side->isVisible()); // Escape never closes the panel

    // A loaded project's names and times show on the page at once.
    std::array<QString, kLayerGroupCount> names;
    std::array<QString, kLayerGroupCount> times;
    names[5] = QStringLiteral("Loaded");
    times[5] = QStringLiteral("42");
    side->Groups().SetLayerGroups(names, times);
    EXPECT_EQ(page.TimeEdit(5)->text(), "42");
    EXPECT_EQ(page.TimeEdit(0)->text(), "0");
    EXPECT_EQ(side->Groups().name(5), "Loaded");
}

TEST_F(SidePanelTest, PropertiesEditTheSelectedLayer)
{
    CLayerInfoDlg &info = Info();
    // Nothing selected yet: every edit is disabled and does nothing.
    EXPECT_FALSE(info.control(CLayerInfoDlg::kEditHPos)->isEnabled());
    info.ApplyHPos();
    OpenLayer(2, 100, 100);
    EXPECT_EQ(info.ShownLayerNumber(), 3);
    EXPECT_TRUE(info.control(CLayerInfoDlg::kEditHPos)->isEnabled());
    EXPECT_FALSE(info.control(CLayerInfoDlg::kEditPanH)->isEnabled()); // zoom 100 %: no pan

    auto *hPos = info.controlAs<CMyEdit>(CLayerInfoDlg::kEditHPos);
    hPos->setText(QStringLiteral("300"));
    QTest::keyClick(hPos, Qt::Key_Return);
    EXPECT_EQ(table.FindLayer(2)->HS, 300);

    auto *transparency = info.controlAs<CSmartEdit_bmpSlider>(CLayerInfoDlg::kEditTransparency);
    transparency->setText(QStringLiteral("300"));
    QTest::keyClick(transparency, Qt::Key_Return);
    EXPECT_EQ(transparency->text(), "255");
    EXPECT_EQ(table.FindLayer(2)->transparency, 255);

    ExpectInStep(2); // position, transparency
    const auto layerFrames = [&] {
        const auto frames = processor.Frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const CommandFrame &f) { return f.id() == CMD_SET_LAYER_WINDOW; });
    };
    const auto beforeZoom = layerFrames();
    auto *zoom = info.controlAs<CSmartEdit_bmpSlider>(CLayerInfoDlg::kEditZoomH);
    zoom->setText(QStringLiteral("200"));
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_EQ(table.FindLayer(2)->ZOOMHACTIVE, 1920);
    ExpectInStep(2);
    EXPECT_EQ(layerFrames(), beforeZoom + 2); // the pan re-apply, then the zoom itself
    EXPECT_TRUE(info.control(CLayerInfoDlg::kEditPanH)->isEnabled());
    zoom->setText(QStringLiteral("5")); // below the range: 100 %
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_EQ(zoom->text(), "100.0");
    EXPECT_EQ(table.FindLayer(2)->ZOOMHACTIVE, 3840);

    // The wheel steps a position by one, one notch at a time.
    QWheelEvent up(QPointF(5, 5), hPos->mapToGlobal(QPointF(5, 5)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(hPos, &up);
    EXPECT_EQ(table.FindLayer(2)->HS, 301);
    QWheelEvent two(QPointF(5, 5), hPos->mapToGlobal(QPointF(5, 5)), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(hPos, &two);
    EXPECT_EQ(table.FindLayer(2)->HS, 301);

    // The source list from the inputs: a plain input, a four-area one (five
    // entries) and a two-area one (two), after "N/A". A change from a rebuilt
    // list without "N/A": a layer without a source keeps showing "N/A"
    // rather than the first input's name.
    info.RefreshSourceList();
    CDropList *sources = info.SourceList().List();
    EXPECT_EQ(sources->GetCount(), 1 + 1 + 1 + 5 + 2);
    EXPECT_EQ(sources->GetItemData(0), 0xFFFFu);
    const int fourKArea2 = 1 + 1 + 1 + 2;
    EXPECT_EQ(sources->GetItemData(fourKArea2), 0x6000u * 10 + 2);
    info.OnSourceSelected(fourKArea2);
    EXPECT_EQ(table.FindLayer(2)->source, 0x6000);
    EXPECT_EQ(table.FindLayer(2)->area4k, 2);
    info.OnSourceSelected(0); // "N/A": no source, area 0
    EXPECT_EQ(table.FindLayer(2)->source, 0xFFFF);
    EXPECT_EQ(table.FindLayer(2)->area4k, 0);
    info.RefreshSourceList();
    info.ShowLayer(table.FindLayer(2));
    EXPECT_EQ(info.SourceList().text(), QStringLiteral("N/A")) << "after a rebuild too";

    // Reset: whole source, no pan.
    table.FindLayer(2)->ZOOMVACTIVE = 1000;
    info.OnReset();
    EXPECT_EQ(table.FindLayer(2)->ZOOMVACTIVE, 3840);
    ExpectInStep(6); // the second zoom (two frames), the wheel, two sources, reset

    // A record with a zoom width of 0 (as a report may give) shows 100 %.
    _LAYER_INFO zero = *table.FindLayer(2);
    zero.ZOOMHACTIVE = 0;
    info.ShowLayer(&zero);
    EXPECT_EQ(zoom->text(), "100.0");
}

TEST_F(SidePanelTest, TheFrameTabsAndKeys)
{
    EXPECT_EQ(side->ActiveTab(), CMediaInfoDlg::kTabLayerInfo);
    EXPECT_TRUE(Info().isVisible());
    EXPECT_FALSE(side->LayerGroups().isVisible());
    QTest::mouseClick(side.get(), Qt::LeftButton, {}, side->TabRect(0).center());
    EXPECT_TRUE(side->LayerGroups().isVisible());
    EXPECT_FALSE(Info().isVisible());
    QTest::mouseClick(side.get(), Qt::LeftButton, {}, side->TabRect(0).center()); // the same tab again
    EXPECT_TRUE(side->LayerGroups().isVisible());
    QTest::mouseClick(side.get(), Qt::LeftButton, {}, side->TabRect(1).center());
    EXPECT_TRUE(Info().isVisible());

    // On a screen too short for its pages the panel gives way down to its
    // minimum and the pages scroll: the lowest control of each page can be
    // brought into the panel with the scroll bar.
    side->resize(100, 100);
    EXPECT_GE(side->width(), 346);
    EXPECT_LE(side->height(), 768 - 100) << "fits a 768-pixel screen below a title and a menu bar";
    auto *pages = side->findChild<QScrollArea *>();
    ASSERT_TRUE(pages);
    // The control lowest on a page (a group box's frame is not one).
    const auto lowestControl = [](QWidget *page) {
        QWidget *lowest = nullptr;
        int lowestBottom = 0;
        for (QWidget *child : page->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(page) || dynamic_cast<CSxGroupBox *>(child))
                continue;
            const int bottom = child->mapTo(page, QPoint(0, child->height() - 1)).y();
            if (!lowest || bottom > lowestBottom)
                lowest = child, lowestBottom = bottom;
        }
        return lowest;
    };
    const auto inPanel = [&](QWidget *control) {
        return side->rect().contains(QRect(control->mapTo(side.get(), QPoint(0, 0)), control->size()));
    };
    for (const int tab : {0, 1}) {
        QTest::mouseClick(side.get(), Qt::LeftButton, {}, side->TabRect(tab).center());
        QWidget *page = tab == 0 ? static_cast<QWidget *>(&side->LayerGroups()) : &Info();
        QWidget *lowest = lowestControl(page);
        ASSERT_TRUE(lowest) << "tab " << tab;
        QScrollBar *bar = pages->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "tab " << tab;
        bar->setValue(bar->minimum());
        EXPECT_FALSE(inPanel(lowest)) << "tab " << tab;
        bar->setValue(bar->maximum());
        EXPECT_TRUE(inPanel(lowest)) << "tab " << tab << ": " << lowest->metaObject()->className();
    }
    // As tall as its pages: nothing scrolls.
    side->resize(CMediaInfoDlg::kMinimumSize);
    EXPECT_FALSE(pages->verticalScrollBar()->isVisible());
    EXPECT_TRUE(inPanel(lowestControl(&Info())));

    QTest::keyClick(side.get(), Qt::Key_Escape);
    QTest::keyClick(side.get(), Qt::Key_Return);
    EXPECT_TRUE(side->isVisible());
    QSignalSpy released(side.get(), &CMediaInfoDlg::buttonStateChanged);
    side->close();
    EXPECT_FALSE(side->isVisible());
    ASSERT_EQ(released.count(), 1);
    EXPECT_TRUE(released[0][0].toBool());
}
