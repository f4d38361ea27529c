// The background panel on the real main window (offscreen), reached from the
// menu, its clicks reaching the simulated processor over loopback.
#include "OverlayTestSupport.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "device/files/Profile.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "device/tables/OutputTable.h"
#include "overlays/BackgroundCommands.h"
#include "overlays/CBasePhotoDlg.h"
#include "overlays/MainWindowOverlays.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/CConnectionDlg.h"
#include "shell/MainTimerIds.h"
#include "shell/MainWindowTexts.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/SimBackgrounds.h"
#include "sim/procsim/SimTcpSide.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/COPInfoDlg.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <future>

namespace slate {
namespace {

struct BackgroundWindowTest : testing_support::LinkedWindowFixture {
    sim::SimBackgrounds store;
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    // The TCP port the program connects to when the test's own listener is not
    // meant (1: nothing listens there).
    std::optional<std::uint16_t> tcpPort;

    void Start(const std::vector<std::uint16_t> &types)
    {
        store.Install(processor);
        // A read-back the window may start finds the same outputs.
        sim::ProcessorState state;
        for (std::size_t i = 0; i < types.size(); ++i)
            state.outputs.push_back({MakePortId(int(i), 1, types[i]), std::nullopt, std::nullopt});
        // The TCP link goes to the simulator's, when a test started it.
        StartLinkedWindow(state, [this](LinkSettings &s) { s.tcpPort = tcpPort.value_or(tcp.Port()); });
        // The processor is powered up: the window reads its outputs back.
        OutputTable &outputs = window->Sync().Model().outputs();
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() >= 1; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return outputs.count() == types.size() && outputs.at(int(types.size()) - 1)->port &&
                       !window->Busy().IsShown();
            },
            20000));
    }
    CBasePhotoDlg &Panel() { return *overlays->BackgroundPanel(); }
    void Menu(int id) { window->Menu().Item(id)->trigger(); }
    // As a person reaches it: the main window on screen, the menu clicked,
    // and the panel (which holds the program while open) shown.
    bool OpenByClicks(int id)
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) &&
               test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(id)) &&
               QTest::qWaitForWindowExposed(&Panel());
    }
    bool ClickPanel(int id) { return test::ClickAsOperator(Panel().control(id)); }
    // Questions are answered Yes, other boxes OK.
    void AnswerYes()
    {
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    // The processor reports an output's logo state, as on its own.
    void ReportLogo(PortId port, int choice)
    {
        CommandFrame::Params p = CommandFrame::blankParams();
        p[0] = std::uint8_t(port);
        p[1] = std::uint8_t(port >> 8);
        p[8] = 0;
        p[9] = std::uint8_t(choice);
        const auto frame = CommandFrame::build(RPL_LOGO_INFO, p);
        processor.SendTo(sim::Answer(frame.bytes().begin(), frame.bytes().end()), processor.Datagrams().back().from);
    }
    COPInfoDlg &WorkArea() { return *window->WorkArea(); }
    // The main window on screen and the TCP link opened with the work area's
    // button; the processor is read back as the link comes up, and its two
    // outputs are there again, the busy display gone.
    void ConnectTcpByClick()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const int reads = processorModel.ReadAllRequests();
        ASSERT_TRUE(test::ClickAsOperator(WorkArea().Button(COPInfoDlg::kButtonConnect)));
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return services->link().IsTcpConnected(); }));
        ASSERT_TRUE(ReadBackDone(reads + 1));
        OutputTable &outputs = window->Sync().Model().outputs();
        ASSERT_TRUE(test::EventuallyWithEvents(
            [&] { return outputs.count() == 2 && outputs.at(1)->port && !window->Busy().IsShown(); }));
    }
    std::vector<CommandFrame> FramesOf(std::uint16_t id) const
    {
        std::vector<CommandFrame> out;
        for (const auto &f : processor.Frames())
            if (f.id() == id)
                out.push_back(f);
        return out;
    }
    void TearDown() override
    {
        LinkedWindowFixture::TearDown();
        tcp.Stop();
    }
};

TEST_F(BackgroundWindowTest, SelectionFromTheMenuSendsTheClickedPicture)
{
    Start({0x0800});
    Menu(MainMenu::kBackgroundSelection);
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().windowTitle(), QStringLiteral("Background Selection"));
    EXPECT_TRUE(Panel().control(CBasePhotoDlg::kLoadBackground)->isVisible());
    EXPECT_FALSE(Panel().control(CBasePhotoDlg::kSetBackground)->isVisible());

    QTest::mouseClick(Panel().RowButton(0, 1), Qt::LeftButton);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !FramesOf(CMD_LOAD_BACKGROUND).empty(); }));
    const auto loads = FramesOf(CMD_LOAD_BACKGROUND);
    const auto params = loads[0].params();
    const auto expected = LoadBackgroundPictureParams(MakePortId(0, 1, 0x0800), 1);
    EXPECT_TRUE(std::equal(params.begin(), params.end(), expected.begin()));
    EXPECT_TRUE(Panel().RowButton(0, 1)->GetChecked());
}

// "Load Background" sends the logo variant or the background one, never
// both: which, the kind of the output whose logo state was shown last says.
TEST_F(BackgroundWindowTest, LoadBackgroundSendsOneVariant)
{
    const PortId background = MakePortId(0, 1, 0x0800);
    const PortId logo = MakePortId(1, 1, 0x2000);
    Start({0x0800, 0x2000});
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSelection));
    EXPECT_EQ(Panel().RowButton(1, 3)->text(), QStringLiteral("4"));
    ReportLogo(logo, 0);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().RowButton(1, 0)->GetChecked(); }));

    // A logo output's state shown: "3" then "Load Background" sends 0x0202 alone.
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(1, 2)));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kLoadBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !store.LogoCommands().empty() && Panel().isEnabled(); }));
    const auto logoCommands = store.LogoCommands();
    const auto logo0 = logoCommands[0].params();
    EXPECT_EQ(logo0[0], 1);
    EXPECT_EQ(logo0[1], 1);
    EXPECT_EQ(logo0[3], 2);
    // Read after a later command has arrived: no 0x0109 [0xFF] went with it.
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 1)));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return FramesOf(CMD_LOAD_BACKGROUND).size() == 1; }));
    EXPECT_EQ(FramesOf(CMD_LOAD_BACKGROUND)[0].params()[1], 1);
    EXPECT_TRUE(messages.empty());

    // A background output's state shown last: 0x0109 [0xFF] alone, answered "Load Background OK".
    ReportLogo(background, 1);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !Panel().Model().LogoOutputs(); }));
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(1, 1)));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kLoadBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().isEnabled() && !messages.empty(); }));
    EXPECT_EQ(messages.back().text, QStringLiteral("Load Background OK"));
    const auto backgroundLoads = FramesOf(CMD_LOAD_BACKGROUND);
    ASSERT_EQ(backgroundLoads.size(), 2u);
    EXPECT_EQ(backgroundLoads[1].params()[0], 0xFF);
    EXPECT_EQ(store.LogoCommands().size(), 1u);
    EXPECT_TRUE(Panel().Model().Output(1).entries[1].selected); // kept for a logo load
}

// "Load Background" against a processor that never answers it: the link
// going ends the wait at once, the operator is told once, and its time-out
// has nothing left to end.
TEST_F(BackgroundWindowTest, AnUnansweredLoadEndsWithTheLink)
{
    Start({0x0800});
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSelection));
    Withhold(CMD_LOAD_BACKGROUND, [](const CommandFrame &) { return true; });
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kLoadBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return FramesOf(CMD_LOAD_BACKGROUND).size() == 1; }));
    ASSERT_TRUE(window->Busy().IsShown());
    ASSERT_FALSE(Panel().isEnabled());
    messages.clear();

    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(Panel().isEnabled());
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !messages.empty(); }));
    // Its four minutes over, were it still waiting.
    if (window->IsTimerActive(MainTimerIds::kTimerBackgroundLoad))
        window->OnTimer(MainTimerIds::kTimerBackgroundLoad);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text, MainWindowTexts::BackgroundTimeout());
}

TEST_F(BackgroundWindowTest, ALogoReportIsStoredAndShown)
{
    Start({0x0800});
    Menu(MainMenu::kBackgroundSelection);
    QTest::mouseClick(Panel().RowButton(0, 0), Qt::LeftButton); // so the simulator knows the host
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !FramesOf(CMD_LOAD_BACKGROUND).empty(); }));
    CommandFrame::Params p = CommandFrame::blankParams();
    const PortId port = MakePortId(0, 1, 0x0800);
    p[0] = std::uint8_t(port);
    p[1] = std::uint8_t(port >> 8);
    p[5] = 9;
    p[6] = 8;
    p[7] = 7;
    p[8] = 0b100;
    p[9] = 2;
    const auto frame = CommandFrame::build(RPL_LOGO_INFO, p);
    processor.SendTo(sim::Answer(frame.bytes().begin(), frame.bytes().end()), processor.Datagrams().back().from);
    OutputTable &outputs = window->Sync().Model().outputs();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return outputs.at(0) && outputs.at(0)->logo.has_value(); }));
    EXPECT_EQ(outputs.at(0)->logo->choice, 2);
    EXPECT_EQ(outputs.at(0)->logo->slotMask, 0b100);
    EXPECT_TRUE(Panel().RowButton(0, 2)->GetChecked());
    EXPECT_FALSE(Panel().RowButton(0, 0)->GetChecked());
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

TEST_F(BackgroundWindowTest, SettingUploadsThePickedPictureOverTcp)
{
    ASSERT_TRUE(tcp.Start());
    Start({0x0800});
    // The operator opens the TCP link with the work area's connect button.
    auto *connectButton = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
    ASSERT_TRUE(connectButton && connectButton->isVisibleTo(window.get()));
    QTest::mouseClick(connectButton, Qt::LeftButton);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return services->link().IsTcpConnected(); }));
    EXPECT_TRUE(connectButton->GetChecked());

    const QString file = folder.filePath("pic.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({21, 30, 24})));
    Panel().Model().Hooks().pickFile = [file] { return std::optional<QString>(file); };
    Menu(MainMenu::kBackgroundSetting);
    EXPECT_EQ(Panel().windowTitle(), QStringLiteral("Background Setting"));
    QTest::mouseClick(Panel().RowButton(0, 2), Qt::LeftButton);
    EXPECT_TRUE(Panel().Model().Output(0).entries[2].selected);
    QTest::mouseClick(static_cast<QAbstractButton *>(Panel().control(CBasePhotoDlg::kSetBackground)), Qt::LeftButton);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return store.EndCommands() == 1; }));
    const auto pictures = store.Pictures();
    ASSERT_EQ(pictures.count({0, 1, 2}), 1u);
    EXPECT_EQ(pictures.at({0, 1, 2}).bytes, test::ExpectedStream(21, 30));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().isEnabled() && !Panel().Model().Upload().Running(); }));
    EXPECT_TRUE(messages.empty());
}

// The panel holds the program while open, so the work area's connect button
// takes no clicks then: the question that tells of the closed picture link
// opens it where the operator reads it, and the upload follows.
TEST_F(BackgroundWindowTest, TheQuestionOpensThePictureLinkAndTheUploadFollows)
{
    ASSERT_TRUE(tcp.Start());
    Start({0x0800});
    AnswerYes();
    const QString file = folder.filePath("pic.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({21, 30, 24})));
    Panel().Model().Hooks().pickFile = [file] { return std::optional<QString>(file); };
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSetting));
    ASSERT_FALSE(services->link().IsTcpConnected());
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 2)));
    ASSERT_TRUE(Panel().Model().Output(0).entries[2].selected);

    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return store.EndCommands() == 1; }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].buttons.testFlag(QMessageBox::Yes));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("TCP")));
    const auto pictures = store.Pictures();
    ASSERT_EQ(pictures.count({0, 1, 2}), 1u);
    EXPECT_EQ(pictures.at({0, 1, 2}).bytes, test::ExpectedStream(21, 30));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().isEnabled() && !Panel().Model().Upload().Running(); }));
    EXPECT_TRUE(services->link().IsTcpConnected());
    // The work area's button shows the link it opened.
    EXPECT_TRUE(WorkArea().Button(COPInfoDlg::kButtonConnect)->GetChecked());
    EXPECT_EQ(messages.size(), 1u);
}

// The picture link the panel's question opens is for the upload alone: the
// processor is not read back as it comes up, and the model is not emptied
// under the upload. Lost in the middle, it is told once, naming the picture
// that was not stored.
TEST_F(BackgroundWindowTest, ThePictureLinkOpenedForAnUploadReadsNothingBackAndItsLossNamesThePicture)
{
    ASSERT_TRUE(tcp.Start());
    Start({0x0800});
    AnswerYes();
    const QString file = folder.filePath("wide.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({700, 3, 24}))); // five chunks
    Panel().Model().Hooks().pickFile = [file] { return std::optional<QString>(file); };
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSetting));
    ASSERT_FALSE(services->link().IsTcpConnected());
    // The second chunk is never acknowledged: the upload waits there.
    store.SetChunkAnswerAt(1344, sim::SimBackgrounds::ChunkAnswer::Drop, 1);
    const int reads = processorModel.ReadAllRequests();
    QSignalSpy emptied(&window->Sync().Model(), &DeviceModel::allScreensDeleted);
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 1)));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
    // The link came up before the upload began, and the processor answered
    // the state asked for then before it answered the erase.
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        const auto offsets = store.ChunkOffsets();
        return std::count(offsets.begin(), offsets.end(), 1344u) >= 1;
    }));
    ASSERT_EQ(messages.size(), 1u); // the question that opened the link
    EXPECT_EQ(emptied.count(), 0);

    tcp.ResetConnections();
    ASSERT_TRUE(test::EventuallyWithEvents(
        [&] { return !Panel().Model().Upload().Running() && messages.size() > 1 && !window->Busy().IsShown(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 2u) << messages.back().text.toStdString();
    EXPECT_EQ(messages[1].text,
              QStringLiteral("The link to the processor was lost: these background pictures were not stored:\n"
                             "- %1, index 2: wide.bmp")
                  .arg(Panel().NameField(0)->text()));
    EXPECT_EQ(processorModel.ReadAllRequests(), reads);
    EXPECT_EQ(emptied.count(), 0);
}

// A processor without a TCP listener: the operator is told, from the panel's
// question and from the work area's button alike; the selections stay, and
// the UDP link goes on as it was.
TEST_F(BackgroundWindowTest, AProcessorWithoutATcpListenerIsTold)
{
    tcpPort = 1;
    Start({0x0800});
    AnswerYes();
    const QString file = folder.filePath("pic.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({8, 8, 24})));
    Panel().Model().Hooks().pickFile = [file] { return std::optional<QString>(file); };
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSetting));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return window->IsConnected(); }));
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 0)));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return messages.size() == 2 && Panel().isEnabled(); }));
    const QString told = QStringLiteral("The processor at 127.0.0.2 did not accept the TCP link on port 1, so pictures "
                                        "cannot be sent. Check that the processor is on and reachable, then try again.");
    EXPECT_EQ(messages[1].text, told);
    CGdipButton *connectButton = WorkArea().Button(COPInfoDlg::kButtonConnect);
    EXPECT_FALSE(connectButton->GetChecked());
    EXPECT_EQ(store.EraseRequests(), 0);
    EXPECT_TRUE(Panel().Model().Output(0).entries[0].selected); // kept for the next try

    // The processor is still polled over UDP after the failure, its lamp lit,
    // and the connection page is not shown again.
    const std::size_t polls = FramesOf(CMD_GET_DEVICE_STATE).size();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return FramesOf(CMD_GET_DEVICE_STATE).size() > polls; }));
    EXPECT_TRUE(window->IsConnected());
    EXPECT_TRUE(window->IsTimerActive(MainTimerIds::kTimerDevicePoll));
    EXPECT_FALSE(window->ConnectionDlg()->isVisible());

    // The panel closed, the work area's own button tells the same.
    Panel().close();
    ASSERT_TRUE(test::ClickAsOperator(connectButton));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return messages.size() == 3; }));
    EXPECT_EQ(messages[2].text, told);
    EXPECT_FALSE(connectButton->GetChecked());
}

// A processor that answers the background commands never, twice or with
// garbage, a logo command never answered, and a TCP link that drops in the
// middle of an upload: each ends with the busy display gone, the panel back
// and, when a slot was skipped, the operator told; the next upload over the
// same links is complete.
TEST_F(BackgroundWindowTest, PeerFaultsEndTheUploadAndTheLinksStillWork)
{
    using Chunk = sim::SimBackgrounds::ChunkAnswer;
    using Erase = sim::SimBackgrounds::EraseAnswer;
    ASSERT_TRUE(tcp.Start());
    Start({0x0800, 0x2000});
    AnswerYes();
    const QString file = folder.filePath("wide.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({700, 3, 24}))); // five chunks
    Panel().Model().Hooks().pickFile = [file] { return std::optional<QString>(file); };
    // The TCP link opened first with the work area's button.
    ASSERT_NO_FATAL_FAILURE(ConnectTcpByClick());
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSetting));
    auto stored = [&] {
        const auto pictures = store.Pictures();
        const auto at = pictures.find({0, 1, 1});
        return at == pictures.end() ? std::vector<std::uint8_t>{} : at->second.bytes;
    };
    auto fire = [&](int id) {
        if (!Panel().IsTimerActive(id))
            return false;
        Panel().Model().OnTimer(id);
        return true;
    };
    auto chunksAt = [&](std::uint32_t offset) {
        const auto offsets = store.ChunkOffsets();
        return std::count(offsets.begin(), offsets.end(), offset);
    };
    const QString name = Panel().NameField(0)->text();
    struct Case {
        const char *name;
        std::function<void()> fault;
        std::function<bool()> drive;
        QString told; // empty: the picture is stored
    } cases[] = {
        {"the erase never answered", [&] { store.SetEraseAnswers({Erase::Silence}); },
         [&] {
             return test::EventuallyWithEvents([&] { return Panel().IsTimerActive(BackgroundUpload::kTimerErase); }) &&
                    fire(BackgroundUpload::kTimerErase);
         },
         QStringLiteral("The Output Port:%1 Erase Time Out, skip this port!").arg(name)},
        {"every answer twice", [&] { processor.SetFault(sim::ProcessorSimulator::Fault::Duplicate); }, [] { return true; }, {}},
        {"acknowledgements naming another offset",
         [&] { store.SetChunkAnswerAt(1344, Chunk::WrongOffset, 2); },
         [&] {
             for (int sent = 1; sent <= 2; ++sent)
                 if (!test::EventuallyWithEvents([&] { return chunksAt(1344) >= sent && Panel().IsTimerActive(BackgroundUpload::kTimerAck); }) ||
                     !fire(BackgroundUpload::kTimerAck))
                     return false;
             return true;
         },
         {}},
        // The link's loss ends the upload at once: a slot after it would
        // only wait out its erase.
        {"the TCP link drops in the middle",
         [&] { store.SetChunkAnswerAt(1344, Chunk::Drop, 1); },
         [&] {
             if (!test::EventuallyWithEvents([&] { return chunksAt(1344) >= 1; }))
                 return false;
             tcp.ResetConnections();
             return test::EventuallyWithEvents([&] { return !Panel().Model().Upload().Running(); });
         },
         QStringLiteral("The link to the processor was lost: these background pictures were not stored:\n"
                        "- %1, index 2: wide.bmp")
             .arg(name)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t told = messages.size();
        const int ends = store.EndCommands();
        c.fault();
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().RowButton(0, 1)->isVisible(); }));
        ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 1)));
        ASSERT_TRUE(Panel().Model().Output(0).entries[1].selected);
        ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
        ASSERT_TRUE(c.drive());
        ASSERT_TRUE(test::EventuallyWithEvents([&] {
            return !Panel().Model().Upload().Running() && Panel().isEnabled() && !window->Busy().IsShown() &&
                   store.EndCommands() == ends + (c.told.isEmpty() ? 1 : 0);
        }));
        processor.SetFault(sim::ProcessorSimulator::Fault::None);
        if (!c.told.isEmpty()) {
            // The operator read of the skipped slot; its half picture got no end command.
            ASSERT_TRUE(test::EventuallyWithEvents([&] { return messages.size() > told; }));
            EXPECT_EQ(messages[told].text, c.told);
        }
        EXPECT_EQ(stored() == test::ExpectedStream(700, 3), c.told.isEmpty());

        // The links still work: the next upload is stored whole.
        if (!services->link().IsTcpConnected()) {
            // The dropped link: as the operator does, the panel closed, the
            // work area's button (still pressed) let go and pressed again.
            Panel().close();
            CGdipButton *button = WorkArea().Button(COPInfoDlg::kButtonConnect);
            if (button->GetChecked()) {
                ASSERT_TRUE(test::ClickAsOperator(button));
            }
            // The link coming up reads the processor back: its outputs are
            // emptied a moment before the read goes out, and in again only
            // once the processor got it and the read ended.
            ASSERT_NO_FATAL_FAILURE(ConnectTcpByClick());
            ASSERT_TRUE(test::EventuallyWithEvents([&] { return window->IsConnected() && button->GetChecked(); }));
            ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSetting));
        }
        // Whatever the link's coming up read back is in again.
        ASSERT_TRUE(test::EventuallyWithEvents([&] {
            return window->IsConnected() && !window->Sync().ReadBack().Reading() && !window->Busy().IsShown() &&
                   Panel().RowButton(0, 1)->isVisible();
        }));
        const std::size_t toldNow = messages.size();
        const int endsNow = store.EndCommands();
        ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 1)));
        ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
        ASSERT_TRUE(test::EventuallyWithEvents([&] {
            return store.EndCommands() == endsNow + 1 && !Panel().Model().Upload().Running() && Panel().isEnabled();
        }));
        EXPECT_EQ(stored(), test::ExpectedStream(700, 3));
        // Only the question to open the dropped TCP link again, if that.
        for (std::size_t i = toldNow; i < messages.size(); ++i)
            EXPECT_TRUE(messages[i].buttons.testFlag(QMessageBox::Yes)) << messages[i].text.toStdString();
        EXPECT_FALSE(window->Busy().IsShown());
    }

}

// "Set Background" stores one kind a click, the kind whose state was shown
// last: the marked logo slots, or the picked background pictures. A logo
// answer that comes while pictures go out (late, or repeated) leaves the
// upload's busy display: it ends with the upload.
TEST_F(BackgroundWindowTest, SetBackgroundStoresOneKindAClick)
{
    ASSERT_TRUE(tcp.Start());
    Start({0x0800, 0x2000});
    AnswerYes();
    auto reply = [&](std::uint16_t id, std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
        CommandFrame::Params p{};
        for (auto [at, value] : bytes)
            p[std::size_t(at)] = value;
        const auto frame = CommandFrame::build(id, p);
        processor.SendTo(sim::Answer(frame.bytes().begin(), frame.bytes().end()), processor.Datagrams().back().from);
    };
    const QString file = folder.filePath("pic.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({700, 3, 24})));
    Panel().Model().Hooks().pickFile = [file] { return std::optional<QString>(file); };
    // The picture link opened first with the work area's button.
    ASSERT_NO_FATAL_FAILURE(ConnectTcpByClick());
    // Replies reach the window in order: an idle report sent after others is
    // handled after them.
    auto idleHandled = std::make_shared<int>(0);
    CFXSocket &link = services->link();
    link.UnregisterCallback(RPL_IDLE); // the window ignores idle reports anyway
    ASSERT_TRUE(link.RegisterCallback(
        MakeQueuedCallback(window.get(), [idleHandled](const ReplyRecord &) { ++*idleHandled; }), RPL_IDLE));
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSetting));
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 1)));
    ASSERT_TRUE(Panel().Model().Output(0).entries[1].selected);
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(1, 2)));
    ASSERT_TRUE(Panel().Model().Output(1).entries[2].selected);

    // The logo output's state shown last: its slot goes, the picture waits.
    ReportLogo(MakePortId(1, 1, 0x2000), 0);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().Model().LogoOutputs(); }));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
    ASSERT_TRUE(test::EventuallyWithEvents(
        [&] { return store.LogoCommands().size() == 1 && !window->Busy().IsShown() && Panel().isEnabled(); }));
    const std::vector<CommandFrame> logoCommands = store.LogoCommands();
    const auto saved = logoCommands[0].params();
    EXPECT_EQ((std::array<int, 4>{saved[0], saved[1], saved[2], saved[3]}), (std::array<int, 4>{0, 1, 1, 2}));
    EXPECT_EQ(saved[4], 0x55);
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_EQ(store.EraseRequests(), 0);
    EXPECT_FALSE(Panel().Model().Upload().Running());
    EXPECT_TRUE(Panel().Model().Output(0).entries[1].selected);
    EXPECT_FALSE(Panel().Model().Output(1).entries[2].selected);
    EXPECT_TRUE(messages.empty());

    // The background output's state shown last: its picture goes, no logo command.
    store.SetEraseAnswers({sim::SimBackgrounds::EraseAnswer::Silence});
    ReportLogo(MakePortId(0, 1, 0x0800), 1);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !Panel().Model().LogoOutputs(); }));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        return store.EraseRequests() == 1 && Panel().Model().Upload().Running() && window->Busy().IsShown();
    }));
    const int idle = *idleHandled;
    reply(RPL_LOGO_SLOTS, {});
    reply(RPL_IDLE, {});
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return *idleHandled == idle + 1; }));
    EXPECT_TRUE(window->Busy().IsShown());
    EXPECT_FALSE(Panel().isEnabled());

    // The slot erased at last: the picture goes out, and the display ends with it.
    reply(RPL_ERASE_DONE, {{1, 1}, {2, 0}, {10, 0}, {11, 1}});
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        return store.EndCommands() == 1 && !Panel().Model().Upload().Running() && !window->Busy().IsShown() &&
               Panel().isEnabled();
    }));
    const auto pictures = store.Pictures();
    ASSERT_EQ(pictures.count({0, 1, 1}), 1u);
    EXPECT_EQ(pictures.at({0, 1, 1}).bytes, test::ExpectedStream(700, 3));
    EXPECT_EQ(store.LogoCommands().size(), 1u);
    EXPECT_TRUE(messages.empty());
}

// Against a processor with a background and an SDI (logo) output whose
// state was shown last: "Set Background" with a picture chosen for the
// background output sends nothing, and says why; the picture stays chosen.
TEST_F(BackgroundWindowTest, SetBackgroundThatSendsNothingSaysWhy)
{
    const PortId sdi = MakePortId(1, 1, 0x3800);
    Start({0x0800, 0x3800});
    const QString file = folder.filePath("wall.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({8, 8, 24})));
    Panel().Model().Hooks().pickFile = [file] { return std::optional<QString>(file); };
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSetting));
    ReportLogo(sdi, 0);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().Model().LogoOutputs(); }));
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(0, 1)));
    ASSERT_TRUE(Panel().Model().Output(0).entries[1].selected);
    messages.clear();

    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kSetBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Nothing was sent. A click stores one kind: the logo slots now, as a logo output's state "
                             "was shown last, and no logo slot is marked. The background pictures you chose stay "
                             "marked."));
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_TRUE(FramesOf(CMD_LOGO_SLOTS).empty());
    EXPECT_TRUE(FramesOf(CMD_BACKGROUND_UPLOAD).empty());
    EXPECT_TRUE(store.LogoCommands().empty());
    EXPECT_EQ(store.EraseRequests(), 0);
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(Panel().isEnabled());
    EXPECT_TRUE(Panel().Model().Output(0).entries[1].selected);
}

// "Load Background" with an SDI (logo) output's state shown last and no
// choice marked on it sends nothing, and says why.
TEST_F(BackgroundWindowTest, LoadBackgroundThatSendsNothingSaysWhy)
{
    Start({0x0800, 0x3800});
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSelection));
    ReportLogo(MakePortId(1, 1, 0x3800), 0);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().Model().LogoOutputs(); }));
    messages.clear();

    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kLoadBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Nothing was sent. A click loads one kind: the logo choices now, as a logo output's state "
                             "was shown last, and no logo output has a choice marked. Mark one with its 1 to 5, then "
                             "click \"Load Background\"."));
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_TRUE(FramesOf(CMD_LOGO_SLOTS).empty());
    EXPECT_TRUE(FramesOf(CMD_LOAD_BACKGROUND).empty());
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(Panel().isEnabled());
}

// A logo command the processor never answers: the busy display's own
// time-out ends it, tells the operator and gives the panel back; the next
// one, answered, ends as usual.
TEST_F(BackgroundWindowTest, ALogoCommandNeverAnsweredGivesThePanelBack)
{
    Start({0x0800, 0x2000});
    ASSERT_TRUE(OpenByClicks(MainMenu::kBackgroundSelection));
    ReportLogo(MakePortId(1, 1, 0x2000), 0);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().Model().LogoOutputs(); }));
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(1, 2)));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kLoadBackground));
    ASSERT_TRUE(window->Busy().IsShown());
    ASSERT_FALSE(Panel().isEnabled());
    ASSERT_TRUE(window->IsTimerActive(MainTimerIds::kTimerBusyGuard));
    const std::size_t told = messages.size();
    window->OnTimer(MainTimerIds::kTimerBusyGuard);
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(Panel().isEnabled());
    EXPECT_EQ(messages.size(), told + 1);
    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    // The processor answers again: the next logo load ends by its answer.
    const std::size_t logoCommands = store.LogoCommands().size();
    ASSERT_TRUE(test::ClickAsOperator(Panel().RowButton(1, 1)));
    ASSERT_TRUE(ClickPanel(CBasePhotoDlg::kLoadBackground));
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        return store.LogoCommands().size() > logoCommands && Panel().isEnabled() && !window->Busy().IsShown();
    }));
    EXPECT_EQ(messages.size(), told + 1);
}

} // namespace
} // namespace slate
