// The Ethernet input panel on a loopback link to simulated boards: ports
// known, addresses, camera lists of every length, layouts and status, each
// shown by the panel; a layout change and an account reach the boards.
#include "device/JobQueue.h"
#include "device/link/CFXSocket.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "inputs/CEthInputDlg.h"
#include "inputs/EthBoardCommands.h"
#include "inputs/EthernetQueryTimers.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimEthernetBoards.h"
#include "sim/procsim/SimulatorLink.h"

#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace slate;

namespace {

constexpr PortId kPorts[] = {0x3000, 0x3001, 0x3002, 0x3003};

sim::SimEthernetBoards::Port SimPort(PortId id, int cameras, std::uint8_t last)
{
    sim::SimEthernetBoards::Port port;
    port.portId = id;
    port.ip = {127, 0, 35, last};
    for (int k = 0; k < cameras; ++k)
        port.cameras.push_back(std::uint8_t(2 + k));
    port.layoutType = 1;
    port.cells = {2, 3, 0, 0};
    return port;
}

struct EthPanelLoopback : testing::Test {
    QTemporaryDir folder;
    JobQueue jobs;
    sim::SimEthernetBoards boards{{SimPort(kPorts[0], 3, 200), SimPort(kPorts[1], 25, 201),
                                   SimPort(kPorts[2], 26, 202), SimPort(kPorts[3], 60, 203)}};
    sim::ProcessorSimulator processor{"127.0.0.35"};
    std::unique_ptr<CFXSocket> link;
    std::unique_ptr<CEthInputDlg> panel;
    std::unique_ptr<EthernetQueryTimers> timers;
    std::vector<QString> told;
    int busy = 0;

    void SetUp() override
    {
        boards.Install(processor);
        ASSERT_TRUE(processor.Start());
        link = sim::ConnectedLinkTo(processor, QStringLiteral("127.0.0.35"));
        ASSERT_TRUE(link);
        CEthInputDlg::Services services;
        services.send = [this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); };
        services.postBusy = [this](bool on) { busy += on ? 1 : -1; };
        services.portName = [](PortId id) { return QStringLiteral("%1-Eth").arg((id & 0x7F) + 1); };
        services.ethernetInputs = [] { return std::vector<PortId>(std::begin(kPorts), std::end(kPorts)); };
        services.language = [] { return QStringLiteral("English"); };
        services.ask = [this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
            told.push_back(text);
            return QMessageBox::Ok;
        };
        services.dataFolder = folder.path() + "/";
        services.cameraDefaults = {"admin", "admin"};
        panel = std::make_unique<CEthInputDlg>(jobs, services);
        panel->resize(1400, 760);
        timers = std::make_unique<EthernetQueryTimers>(
            EthernetQueryTimers::Hooks{[this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); },
                                       {}});
        timers->SetPeriod(EthernetQueryTimers::kTimerPortQuery, 1);
        timers->SetPeriod(EthernetQueryTimers::kTimerStatusQuery, 1);
        auto on = [this](std::int16_t key, std::function<void(const ReplyRecord &)> handler) {
            link->RegisterCallback(MakeQueuedCallback(panel.get(), std::move(handler)), key);
        };
        on(RPL_ETH_DEVICE_LIST, [this](const ReplyRecord &r) { panel->OnCameraList(std::get<_ETHPORT_INFO>(r)); });
        on(RPL_ETH_PORT_ADDRESS, [this](const ReplyRecord &r) { panel->OnPortAddress(std::get<EthPortAddressReply>(r)); });
        on(RPL_ETH_PORT_TYPE, [this](const ReplyRecord &r) {
            panel->OnPortType(std::get<EthPortTypeReply>(r));
            timers->OnPortTypeReply(panel->Boards().PortCount());
        });
        on(RPL_ETH_PORT_STATUS, [this](const ReplyRecord &r) { panel->OnPortStatus(std::get<EthPortStatusReply>(r)); });
        on(RPL_ETH_DEVICE_REMOVED, [this](const ReplyRecord &r) { panel->OnCamerasRemoved(std::get<RawReply32>(r)); });
    }

    void TearDown() override
    {
        link.reset(); // its threads go before the panel they post to
        processor.Stop();
        timers.reset();
        panel.reset();
    }

    // The four ports reported with their camera lists.
    bool fillPorts()
    {
        panel->SetPortCount(4);
        timers->OnInputPortsComplete(panel->Boards().PortCount());
        const auto &ports = panel->Boards().Ports();
        return QTest::qWaitFor(
            [&] {
                return ports.size() == 4 && ports[0].cameraBytes.size() == 3 && ports[1].cameraBytes.size() == 25
                       && ports[2].cameraBytes.size() == 26 && ports[3].cameraBytes.size() == 60;
            },
            20000);
    }

    std::size_t framesWith(std::uint16_t id)
    {
        std::size_t n = 0;
        for (const CommandFrame &f : processor.Frames())
            n += f.id() == id;
        return n;
    }
};

TEST_F(EthPanelLoopback, PortsAddressesCameraListsLayoutsAndStatus)
{
    ASSERT_TRUE(fillPorts());
    const auto &ports = panel->Boards().Ports();
    // Every port reported its layout once: the off cameras and the status were asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers->PortTypeReplies() >= 4 && framesWith(CMD_ETH_PORT_STATUS) >= 1; },
                                20000));
    EXPECT_EQ(framesWith(CMD_ETH_PORT_TYPE), 4u); // one layout request per port
    EXPECT_EQ(ports[3].cameraBytes[59], 61);
    EXPECT_EQ(panel->GetPortIpText(kPorts[2]), "127.0.35.202");
    EXPECT_TRUE(ports[0].ready);
    EXPECT_EQ(ports[0].cellCameras[1], 3);
    EXPECT_EQ(panel->Boards().CellCount(), 4);
    EXPECT_EQ(panel->List()->rowCount(), 3);
    EXPECT_EQ(panel->List()->item(2, 0)->text(), "127.0.35.4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Log()->toPlainText().contains("State OK"); }, 10000));

    // The operator picks the nine-cell layout and puts camera 4 into its first cell.
    panel->show();
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, panel->PictureRect(2).center());
    EXPECT_TRUE(panel->Waiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Waiting(); }, 10000)); // the board says done
    panel->OnListDoubleClick(2, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].cells[0] == 4; }, 10000));
    EXPECT_EQ(boards.Ports()[0].layoutType, 2);

    // An account for the checked camera.
    panel->List()->item(1, 0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Waiting(); }, 10000));
    panel->OnSendData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].accounts.count(3) == 1; }, 10000));
    EXPECT_EQ(boards.Ports()[0].accounts.at(3), (sim::SimEthernetBoards::Account{"admin", "admin"}));
    EXPECT_TRUE(told.empty());
}

// A board that never answers: the wait and its busy display end at the
// operation's time-out (fired here by the test), and the operator is told.
TEST_F(EthPanelLoopback, AWaitTheBoardNeverEndsEndsAtItsTimeOut)
{
    ASSERT_TRUE(fillPorts());
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    panel->show();
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, panel->PictureRect(2).center());
    ASSERT_TRUE(panel->Waiting());
    EXPECT_EQ(busy, 1);
    EXPECT_TRUE(panel->IsTimerActive(CEthInputDlg::kTimerOperation));
    panel->OnTimer(CEthInputDlg::kTimerOperation);
    EXPECT_FALSE(panel->Waiting());
    EXPECT_EQ(busy, 0);
    EXPECT_TRUE(panel->isEnabled());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "Operation Timeout");
}

} // namespace
