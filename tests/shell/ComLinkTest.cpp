// The COM connection against the simulated processor on a pseudo-terminal.
#include "ModalDriver.h"
#include "ShellFixture.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CMyEdit.h"

#include "device/link/IocpPool.h"
#include "device/files/SettingsFile.h"
#include "shell/CComDlg.h"
#include "shell/StatusHandlers.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "support/OperatorClicks.h"

#include <QSignalSpy>

#include <algorithm>

using namespace slate;
using namespace slate::testing_support;

namespace {

// The device-state reply: byte 2 powered up, byte 18 the state.
sim::Answer DeviceStateAnswer()
{
    auto params = CommandFrame::blankParams();
    std::fill(params.begin(), params.begin() + 19, 0);
    params[2] = 1;
    const auto frame = CommandFrame::build(RPL_DEVICE_STATE, params);
    return {frame.bytes().begin(), frame.bytes().end()};
}

struct ComOnPseudoTerminal : ShellFixture {
    // A pool of its own: the process-wide one ends with the first window.
    IocpPool pool{2};
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    sim::SimSerialSide line{processor};

    void SetUp() override
    {
        ShellFixture::SetUp();
        processor.SetResponder(CMD_GET_DEVICE_STATE, [](const CommandFrame &, const sim::SimState &) {
            return std::vector<sim::Answer>{DeviceStateAnswer()};
        });
        ASSERT_TRUE(processor.Start());
        ASSERT_TRUE(line.Start());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        line.Stop();
        processor.Stop();
    }

    // The window with a network link to the simulator's UDP side, so a
    // command that went by UDP would arrive there.
    void startOnNetwork()
    {
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.ioPool = &pool;
        prepare();
        startWindow(s);
        CFXSocket *link = &services->link();
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        // The COM dialog offers COM numbers; this one is the pseudo-terminal.
        window->SetSerialPortSource([this] {
            return QList<platform::SerialPortEntry>{
                {QStringLiteral("COM1"), 1, QString::fromStdString(line.DevicePath())}};
        });
    }

    bool lineGot(std::uint16_t id) const
    {
        const auto frames = line.Frames();
        return std::any_of(frames.begin(), frames.end(), [id](const CommandFrame &f) { return f.id() == id; });
    }
};

TEST_F(ComOnPseudoTerminal, ConnectBringsTheSerialLinkUpAndCommandsGoOutOnIt)
{
    startOnNetwork();
    CFXSocket *link = &services->link();
    QSignalSpy readBack(window.get(), &COrrin_SlateDlg::readBackRequested);

    processor.SetFault(sim::ProcessorSimulator::Fault::Drop); // a silent line first
    WhenModal<CComDlg>([](CComDlg &dialog) { dialog.OnConnect(); });
    window->OnComConnect();

    EXPECT_TRUE(link->IsSerialOpen()) << link->SerialOpenError().message();
    EXPECT_EQ(link->GetLinkType(), CFXSocket::Serial);
    EXPECT_EQ(readBack.count(), 1);
    EXPECT_EQ(Settings().Read(u"COM", u"port"), "1");

    // The read-back's first request is on the line and unanswered: the lamp
    // stays down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineGot(CMD_GET_DEVICE_INFO); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->IsConnected());

    // The processor speaks: the lamp goes up, the device-state poll and any
    // later command go out on the line, and the answers come back on it.
    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    line.Send(DeviceStateAnswer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    link->SendCommand(0x0185, CommandFrame::blankParams());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineGot(CMD_GET_DEVICE_STATE) && lineGot(0x0185); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->StatusReplies().IsPoweredUp(); }, 5000));
    EXPECT_TRUE(processor.Datagrams().empty());
    EXPECT_EQ(readBack.count(), 1);

    // "Disconnect" closes the port and shows the link down.
    WhenModal<CComDlg>([](CComDlg &dialog) { dialog.OnDisconnect(); });
    window->OnComConnect();
    EXPECT_FALSE(link->IsSerialOpen());
    EXPECT_FALSE(window->IsConnected());
}

// Noise on the line from the moment of Connect: the read-back gets nothing
// and ends; once the line is sane the processor's answer to the device-state
// poll brings the link up, as on a link that was up before the noise.
TEST_F(ComOnPseudoTerminal, ALineNoisyFromTheStartComesUpWhenTheNoiseStops)
{
    startOnNetwork();
    ReadBackTiming quick;
    quick.deviceInfoWaitMs = 100;
    quick.readTimeoutMs = 1000;
    window->Sync().ReadBack().SetTiming(quick);
    line.SetNoise(true);
    WhenModal<CComDlg>([](CComDlg &dialog) { dialog.OnConnect(); });
    window->OnComConnect();
    ASSERT_TRUE(services->link().IsSerialOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineGot(0x0185) && !window->Sync().ReadBack().Reading(); }, 10000));
    EXPECT_FALSE(window->IsConnected());

    line.SetNoise(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));
}

// Two ports the COM dialog offers, the processor on both.
struct TwoComPorts : ComOnPseudoTerminal {
    sim::SimSerialSide otherLine{processor};

    void SetUp() override
    {
        ComOnPseudoTerminal::SetUp();
        ASSERT_TRUE(otherLine.Start());
        startOnNetwork();
        window->SetSerialPortSource([this] {
            return QList<platform::SerialPortEntry>{
                {QStringLiteral("COM1"), 1, QString::fromStdString(line.DevicePath())},
                {QStringLiteral("COM2"), 2, QString::fromStdString(otherLine.DevicePath())}};
        });
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        otherLine.Stop();
        line.Stop();
        processor.Stop();
    }

    // Connection > COM Connection: the port chosen in the list, the rate
    // typed, and Connect.
    void ConnectTo(int port, int baud)
    {
        WhenModal<CComDlg>([port, baud](CComDlg &dialog) {
            CDropButton *ports = dialog.PortList();
            test::ClickAsOperator(ports);
            CDropList *list = ports->List();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(port)).center());
            dialog.BaudEdit()->selectAll();
            QTest::keyClicks(dialog.BaudEdit(), QString::number(baud));
            test::ClickAsOperator(dialog.control(CComDlg::kButtonConnect));
        });
        window->OnComConnect();
    }
    static bool Got(const sim::SimSerialSide &side, std::uint16_t id)
    {
        const auto frames = side.Frames();
        return std::any_of(frames.begin(), frames.end(), [id](const CommandFrame &f) { return f.id() == id; });
    }
};

// A busy 1200-baud line left for another port: the changes still waiting
// for the old line are never written on the new one (they went out there
// ahead of its own questions).
TEST_F(TwoComPorts, ChangesWaitingForTheOldPortNeverGoOutOnTheNextOne)
{
    CFXSocket &link = services->link();
    ConnectTo(0, 1200);
    ASSERT_TRUE(link.IsSerialOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Got(line, CMD_GET_DEVICE_STATE); }, 5000));
    for (int i = 0; i < 20; ++i)
        link.SendCommand(CMD_CLEAR_LAYER_BORDERS, CommandFrame::blankParams());
    ASSERT_GT(link.PacedSends(), 0u);

    ConnectTo(1, 115200);
    ASSERT_TRUE(link.IsSerialOpen());
    // The new line's read-back asks the processor about itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Got(otherLine, CMD_GET_DEVICE_INFO); }, 10000));
    EXPECT_FALSE(Got(otherLine, CMD_CLEAR_LAYER_BORDERS));
}

TEST_F(ComOnPseudoTerminal, PortThatCannotOpenShowsTheLinkDownAndStillStoresThePort)
{
    startOnNetwork();
    window->SetSerialPortSource([this] {
        return QList<platform::SerialPortEntry>{{QStringLiteral("COM7"), 7, folder.path() + "/no-such-tty"}};
    });
    window->UpdateLinkIndicator(1);
    WhenModal<CComDlg>([](CComDlg &dialog) { dialog.OnConnect(); });
    window->OnComConnect();
    EXPECT_FALSE(services->link().IsSerialOpen());
    EXPECT_FALSE(window->IsConnected());
    EXPECT_EQ(Settings().Read(u"COM", u"port"), "7");
}

} // namespace
