// The background panel on the real main window (offscreen), reached from the
// menu, its clicks reaching the simulated processor over loopback.
#include "OverlayTestSupport.h"

#include "controls/CGdipButton.h"
#include "device/files/Profile.h"
#include "device/protocol/ReplyIds.h"
#include "device/tables/OutputTable.h"
#include "overlays/BackgroundCommands.h"
#include "overlays/CBasePhotoDlg.h"
#include "overlays/MainWindowOverlays.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/SimBackgrounds.h"
#include "sim/procsim/SimTcpSide.h"
#include "support/Eventually.h"
#include "workarea/COPInfoDlg.h"

#include <QAction>
#include <QTest>

#include <future>

namespace slate {
namespace {

struct BackgroundWindowTest : testing_support::LinkedWindowFixture {
    sim::SimBackgrounds store;
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    void Start(const std::vector<std::uint16_t> &types)
    {
        store.Install(processor);
        // A read-back the window may start finds the same outputs.
        sim::ProcessorState state;
        for (std::size_t i = 0; i < types.size(); ++i)
            state.outputs.push_back({MakePortId(int(i), 1, types[i]), std::nullopt, std::nullopt});
        // The TCP link goes to the simulator's, when a test started it.
        StartLinkedWindow(state, [this](LinkSettings &s) { s.tcpPort = tcp.Port(); });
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
    Start({0x0800, 0x2000});
    Menu(MainMenu::kBackgroundSelection);
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().windowTitle(), QStringLiteral("Background Selection"));
    EXPECT_TRUE(Panel().control(CBasePhotoDlg::kLoadBackground)->isVisible());
    EXPECT_FALSE(Panel().control(CBasePhotoDlg::kSetBackground)->isVisible());
    EXPECT_EQ(Panel().RowButton(1, 3)->text(), QStringLiteral("4"));

    QTest::mouseClick(Panel().RowButton(0, 1), Qt::LeftButton);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !FramesOf(CMD_LOAD_BACKGROUND).empty(); }));
    const auto loads = FramesOf(CMD_LOAD_BACKGROUND);
    const auto params = loads[0].params();
    const auto expected = LoadBackgroundPictureParams(MakePortId(0, 1, 0x0800), 1);
    EXPECT_TRUE(std::equal(params.begin(), params.end(), expected.begin()));
    EXPECT_TRUE(Panel().RowButton(0, 1)->GetChecked());

    // A logo output: "3" then "Load Background" sends 0x0202; its answer ends the busy state.
    QTest::mouseClick(Panel().RowButton(1, 2), Qt::LeftButton);
    QTest::mouseClick(static_cast<QAbstractButton *>(Panel().control(CBasePhotoDlg::kLoadBackground)), Qt::LeftButton);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !store.LogoCommands().empty(); }));
    const auto logoCommands = store.LogoCommands();
    const auto logo = logoCommands[0].params();
    EXPECT_EQ(logo[0], 1);
    EXPECT_EQ(logo[1], 1);
    EXPECT_EQ(logo[3], 2);
    // The background output loads by 0x0109 [0xFF] as well, answered "Load Background OK".
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Panel().isEnabled() && !messages.empty(); }));
    EXPECT_EQ(messages.back().text, QStringLiteral("Load Background OK"));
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

} // namespace
} // namespace slate
