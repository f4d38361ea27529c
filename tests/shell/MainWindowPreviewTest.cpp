// The main window's live preview fed by the processor's board reports: the
// firmware dialog finds a display board at the address the board table gave
// it, and none once the model reset released the boards; the "Network Display
// Board" switch starts and stops the preview, and is cleared when every board
// pair has failed.
#include "ShellFixture.h"

#include "device/tables/OutputTable.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/SimFirmwareBoard.h"
#include "support/BoardReports.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QFile>
#include <QUdpSocket>

#include <chrono>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;
using sim::SimFirmwareBoard;

namespace {

// Port index 3 makes the board address 127.0.0.237 (index + 234).
const PortId kPreviewEthOut = MakePortId(3, 0, PortType::OutEthernet);
const PortId kEthOut2 = MakePortId(4, 0, PortType::OutEthernet);

struct MainWindowPreviewTest : ShellFixture {
    SimFirmwareBoard displayBoard{SimFirmwareBoard::Kind::Display, "127.0.0.237"};
    QUdpSocket previewPort; // where the preview's start datagrams go, unanswered
    CUpdateDlg *dialog = nullptr;
    QString picked;

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        ASSERT_TRUE(displayBoard.Start());
        ASSERT_TRUE(previewPort.bind(QHostAddress(QStringLiteral("127.0.0.237")), 0));
        startWindow();
        services->link().SetPeerIp(QStringLiteral("127.0.0.2"));
        WorkAreaPreview::Config preview;
        preview.boardPort = previewPort.localPort();
        window->WorkArea()->Preview().Configure(preview);

        OutputTable &outputs = services->outputs();
        outputs.FreeOutputTable();
        outputs.AllocOutputTable(2);
        outputs.SetOutputPortInfo({kPreviewEthOut, 0, 2, {}});
        outputs.SetOutputPortInfo({kEthOut2, 1, 2, {}});
        for (PortId port : {kPreviewEthOut, kEthOut2}) {
            _MPIP_INFO mpip;
            mpip.MPREVIEWOPPORT = port;
            outputs.SetOutputMpipInfo(mpip);
        }

        dialog = window->UpdateDlg();
        dialog->SetBoardPorts(1, displayBoard.Port());
        FirmwareTiming timing;
        timing.receiveTimeout = 30ms;
        timing.afterStart = timing.beforeEndInput = timing.beforeEndDisplay = 1ms;
        dialog->SetTiming(timing);
        dialog->SetFilePicker([this](BoardKind) { return picked; });
        dialog->ApplyLanguage(); // lists the two outputs

        picked = path(QStringLiteral("vantrel_venc.tar.gz"));
        QFile out(picked);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray("\x1F\x8B") + QByteArray(4000, 'x'));
    }


    // The processor reports its two Ethernet outputs after a network connection.
    void ReportBoards() { test::ReportBoards(window->Sync().Model(), {kPreviewEthOut, kEthOut2}); }

    void Update()
    {
        dialog->SetRowChecked(BoardKind::Display, 0, true);
        dialog->OnPickFile(BoardKind::Display, 0, CUpdateDlg::kColFile);
        dialog->OnUpdateBoards(BoardKind::Display);
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->ActiveJobs() == 0; }, 10000));
    }
};

TEST_F(MainWindowPreviewTest, ADisplayBoardGetsTheAddressOfItsPreviewBoard)
{
    ReportBoards();
    ASSERT_EQ(window->WorkArea()->Preview().Boards().size(), 2u);
    Update();
    ASSERT_EQ(displayBoard.Sessions().size(), 1u);
    EXPECT_EQ(displayBoard.Sessions()[0].package.size(), 4002u);
    EXPECT_EQ(dialog->CellText(BoardKind::Display, 0, 3), QStringLiteral("Update Success,Restart The Destination Machine"));
    EXPECT_TRUE(messages.front().text.contains(QStringLiteral("127.0.0.237")));
}

TEST_F(MainWindowPreviewTest, NoReportOrReleasedBoardsGiveNoAddress)
{
    Update(); // nothing reported yet
    EXPECT_EQ(dialog->CellText(BoardKind::Display, 0, 3), QStringLiteral("No board address"));

    ReportBoards();
    emit window->Sync().Model().previewBoardsReleased(true); // the model reset of a close or reset
    EXPECT_TRUE(window->WorkArea()->Preview().Boards().empty());
    Update();
    EXPECT_EQ(dialog->CellText(BoardKind::Display, 0, 3), QStringLiteral("No board address"));
    EXPECT_TRUE(displayBoard.Sessions().empty());
}

TEST_F(MainWindowPreviewTest, TheNetworkDisplayBoardSwitchDrivesThePreview)
{
    WorkAreaPreview &preview = window->WorkArea()->Preview();
    ReportBoards(); // the completed report cycle starts decoding
    EXPECT_EQ(preview.receiver().runningPairs(), 1);

    MainMenu &menu = window->Menu();
    menu.Trigger(MainMenu::kNetworkDisplayBoard); // on
    EXPECT_TRUE(menu.BoardPreview());
    EXPECT_EQ(preview.receiver().runningPairs(), 1);
    menu.Trigger(MainMenu::kNetworkDisplayBoard); // off
    EXPECT_FALSE(menu.BoardPreview());
    EXPECT_EQ(preview.receiver().runningPairs(), 0);

    menu.Trigger(MainMenu::kNetworkDisplayBoard); // on again
    ASSERT_EQ(preview.receiver().runningPairs(), 1);
    preview.PostPreviewStop(kStopAllPairs); // as when every pair has timed out
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.BoardPreview(); }, 5000));
    EXPECT_EQ(preview.receiver().runningPairs(), 0);

    emit window->Sync().Model().previewBoardsReleased(false); // a project load's reset: boards stay
    EXPECT_EQ(preview.Boards().size(), 2u);
}

} // namespace
