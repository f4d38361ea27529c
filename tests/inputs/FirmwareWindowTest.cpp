// The firmware window of the real main window, opened from the menu after a
// read-back of a processor with Ethernet input boards and Ethernet outputs:
// every network board it lists is reached at the address the processor
// reported for it.
#include "shell/sync/LinkedWindowFixture.h"

#include "controls/CGdipButton.h"
#include "inputs/EthInputPanelRegistration.h"
#include "inputs/EthInputState.h"
#include "device/protocol/ReplyIds.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/menu/MainMenu.h"
#include "sim/procsim/SimEthernetBoards.h"
#include "sim/procsim/SimFirmwareBoard.h"
#include "sim/procsim/StateReports.h"
#include "support/EthernetInputBoard.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QFile>
#include <QTableWidget>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <chrono>
#include <set>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;
using sim::SimFirmwareBoard;

namespace {

const PortId kEthIn = MakePortId(0, 0, PortType::Ethernet);
// Port index 4: the display board's address is the processor's with 238 (4 + 234).
const PortId kEthOut = MakePortId(4, 0, PortType::OutEthernet);
const PortId kEthOut2 = MakePortId(5, 0, PortType::OutEthernet);

struct FirmwareWindowTest : LinkedWindowFixture {
    sim::SimEthernetBoards ethBoards;
    SimFirmwareBoard inputBoard{SimFirmwareBoard::Kind::Input, "127.0.35.10"};
    SimFirmwareBoard displayBoard{SimFirmwareBoard::Kind::Display, "127.0.0.238"};
    asio::io_context io;
    // Where the preview's start datagrams go, unanswered.
    asio::ip::udp::socket previewPort{io, asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.238"), 0)};
    CUpdateDlg *dialog = nullptr;
    QString picked;
    int firstReads = 1; // the processor asked for its state that often before the operator starts

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(inputBoard.Start());
        ASSERT_TRUE(displayBoard.Start());
        inputBoard.SetVersion(2, 0x1c);
        displayBoard.SetVersion(3, 7);

        std::string error;
        auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(state) << error;
        test::AddEthernetInput(*state, ethBoards, kEthIn, {127, 0, 35, 10}, {20, 21});
        ethBoards.Install(processor);
        for (PortId id : {kEthOut, kEthOut2}) {
            sim::SimOutput output;
            output.id = id;
            output.preview = sim::SimPreview{};
            state->outputs.push_back(output);
        }
        StartLinkedWindow(*state);
        ASSERT_FALSE(HasFatalFailure());
        WorkAreaPreview::Config preview;
        preview.boardPort = previewPort.local_endpoint().port();
        window->WorkArea()->Preview().Configure(preview);
        ASSERT_TRUE(FirstReadBackEnded(firstReads));
        // The Ethernet input's address comes from its board's answer to the
        // query that follows the read.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return EthInputStateOf(window->WorkArea())->GetPortIpText(kEthIn) == "127.0.35.10"; }, 20000));
        ASSERT_TRUE(showWholeWindow());

        dialog = window->UpdateDlg();
        dialog->SetBoardPorts(inputBoard.Port(), displayBoard.Port());
        FirmwareTiming timing;
        timing.receiveTimeout = 200ms;
        timing.afterStart = timing.beforeEndInput = timing.beforeEndDisplay = 1ms;
        dialog->SetTiming(timing);
        dialog->SetFilePicker([this](BoardKind) { return picked; });
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            return QMessageBox::Ok;
        });
    }

    void OpenFromMenu()
    {
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kFirmwareUpdate)));
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->isVisible(); }, 5000));
    }

    std::vector<int> RowsOf(BoardKind kind, PortId port) const
    {
        std::vector<int> rows;
        QTableWidget *list = dialog->List(kind);
        for (int row = 0; row < list->rowCount(); ++row)
            if (const QTableWidgetItem *item = list->item(row, CUpdateDlg::kColSlot))
                if (PortId(item->data(Qt::UserRole).toInt()) == port)
                    rows.push_back(row);
        return rows;
    }
    int RowOf(BoardKind kind, PortId port) const
    {
        const auto rows = RowsOf(kind, port);
        EXPECT_EQ(rows.size(), 1u) << "port 0x" << std::hex << port;
        return rows.empty() ? -1 : rows.front();
    }

    // Ticks the row's box and presses the dialog's button, as the operator does.
    void Tick(BoardKind kind, int row)
    {
        QTableWidget *list = dialog->List(kind);
        list->scrollToItem(list->item(row, 0));
        const QRect cell = list->visualItemRect(list->item(row, CUpdateDlg::kColSlot));
        // The box sits at the cell's left, before its text.
        ASSERT_TRUE(test::ClickAsOperator(list->viewport(), QPoint(cell.left() + 10, cell.center().y())));
        ASSERT_TRUE(dialog->IsRowChecked(kind, row));
    }
    void Press(int id) { ASSERT_TRUE(test::ClickAsOperator(dialog->control(id))); }

    static bool ReceivedPackage(const SimFirmwareBoard &board)
    {
        const auto sessions = board.Sessions();
        return std::any_of(sessions.begin(), sessions.end(), [](const auto &s) { return s.package.size() == 5002u; });
    }

    QString package(const QString &name)
    {
        const QString file = path(name);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray("\x1F\x8B") + QByteArray(5000, 'x'));
        return file;
    }
};

// The first read loses the last report of the input ports, so the read asks
// again after the output report's clearing and the inputs are reported a
// second time, the Ethernet input among them: each input port is listed once.
struct FirmwareWindowAfterAReread : FirmwareWindowTest {
    FirmwareWindowAfterAReread()
    {
        firstReads = 2;
        processorModel.LoseReports([](const CommandFrame &f, int read) {
            if (read != 1)
                return false;
            const auto &p = f.params();
            const int total = p[0] | p[1] << 8;
            const int first = p[2] | p[3] << 8;
            return f.id() == RPL_INPUT_PORT_INFO && first + sim::kPortsPerReport >= total;
        });
    }
};

TEST_F(FirmwareWindowAfterAReread, ListsEachInputPortOnce)
{
    OpenFromMenu();
    QTableWidget *list = dialog->List(BoardKind::Input);
    std::set<PortId> listed;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (const QTableWidgetItem *item = list->item(row, CUpdateDlg::kColSlot)) {
            EXPECT_TRUE(listed.insert(PortId(item->data(Qt::UserRole).toInt())).second)
                << item->text().toStdString() << " listed again in row " << row;
        }
    }
    EXPECT_EQ(RowsOf(BoardKind::Input, kEthIn).size(), 1u);
}

struct BoardCase {
    const char *name;
    BoardKind kind;
    PortId port;
    int getVersion, update;
    const char *package, *version;
};

struct FirmwareWindowBoards : FirmwareWindowTest, ::testing::WithParamInterface<BoardCase> {};

// Get Version shows the board's version, Update sends it the package.
TEST_P(FirmwareWindowBoards, ReachedAtTheAddressTheProcessorReported)
{
    const BoardCase &c = GetParam();
    const SimFirmwareBoard &board = c.kind == BoardKind::Input ? inputBoard : displayBoard;
    OpenFromMenu();
    // The read-back's clearing came after the input report: both lists hold their rows.
    const int row = RowOf(c.kind, c.port);
    ASSERT_GE(row, 0);
    Tick(c.kind, row);

    Press(c.getVersion);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->CellText(c.kind, row, CUpdateDlg::kColVersion).isEmpty(); }, 10000));
    EXPECT_EQ(dialog->CellText(c.kind, row, CUpdateDlg::kColVersion), QString::fromLatin1(c.version));

    picked = package(QString::fromLatin1(c.package));
    QTableWidget *list = dialog->List(c.kind);
    ASSERT_TRUE(test::DoubleClickAsOperator(list->viewport(),
                                            list->visualItemRect(list->item(row, CUpdateDlg::kColFile)).center()));
    ASSERT_EQ(dialog->CellText(c.kind, row, CUpdateDlg::kColFile), picked);
    Press(c.update);
    // The confirmation and the job's reports run on the window thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ActiveJobs() == 0 && ReceivedPackage(board); }, 10000));
    EXPECT_EQ(dialog->CellText(c.kind, row, CUpdateDlg::kColProgress),
              QStringLiteral("Update Success,Restart The Destination Machine"));
}

INSTANTIATE_TEST_SUITE_P(
    , FirmwareWindowBoards,
    ::testing::Values(BoardCase{"EthernetInput", BoardKind::Input, kEthIn, CUpdateDlg::kGetVersionIn,
                                CUpdateDlg::kUpdateIn, "netVdoInput_main.tar.gz", "2.1c"},
                      BoardCase{"EthernetDisplay", BoardKind::Display, kEthOut, CUpdateDlg::kGetVersionOut,
                                CUpdateDlg::kUpdateOut, "vantrel_venc.tar.gz", "3.7"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
