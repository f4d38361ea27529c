#pragma once

// The real main window and the simulated processor on the link an operator
// chooses: the network (the network dialog's Connect to the processor's
// address, and its Disconnect), a serial line (the COM dialog's Connect and
// Disconnect), or the network with the work area's TCP link beside it (its
// connect button pressed after the network's Connect, and let go).
#include "LinkedWindowFixture.h"

#include "device/link/IocpPool.h"
#include "device/protocol/ReplyIds.h"
#include "shell/CComDlg.h"
#include "shell/CNetWorkDlg.h"
#include "shell/ModalDriver.h"
#include "shell/menu/MainMenu.h"
#include "sim/procsim/SimSerialSide.h"
#include "sim/procsim/SimTcpSide.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "workarea/COPInfoDlg.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

namespace slate::testing_support {

enum class ChosenLink { Network, Serial, Tcp };

inline std::string ChosenLinkName(ChosenLink link)
{
    switch (link) {
    case ChosenLink::Network: return "Network";
    case ChosenLink::Serial: return "Serial";
    case ChosenLink::Tcp: return "Tcp";
    }
    return {};
}

struct ChosenLinkFixture : ShellFixture {
    // A pool of its own: the process-wide one ends with the first window.
    IocpPool pool{2};
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel processorModel;
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    sim::SimSerialSide line{processor};
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    ChosenLink chosen = ChosenLink::Network;
    // The rate typed into the COM dialog.
    int baud = 115200;
    // The read-back's waits the window runs with.
    ReadBackTiming quickTiming;

    // The processor holds `state`, the window is shown. `adjust` changes
    // the link's settings first.
    void Start(const sim::ProcessorState &state, const std::function<void(LinkSettings &)> &adjust = {})
    {
        ASSERT_TRUE(StartPoweredProcessor(processor, processorModel, state));
        ASSERT_TRUE(line.Start());
        ASSERT_TRUE(tcp.Start());
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.tcpPort = tcp.Port();
        s.ioPool = &pool;
        s.queueSpacingMs = 1;
        s.serialSpacingMs = 1;
        if (adjust)
            adjust(s);
        prepare();
        startWindow(s);
        // The processor answers at once: the protocol's 3 s waits would only
        // idle the suite.
        quickTiming.deviceInfoWaitMs = LinkedWindowFixture::kQuickProtocolWaitMs;
        quickTiming.powerUpPollMs = LinkedWindowFixture::kQuickProtocolWaitMs;
        window->Sync().ReadBack().SetTiming(quickTiming);
        window->SetSerialPortSource([device = QString::fromStdString(line.DevicePath())] {
            return QList<platform::SerialPortEntry>{{QStringLiteral("COM1"), 1, device}};
        });
        CNetWorkDlg *network = window->NetworkDlg();
        ASSERT_NE(network, nullptr);
        network->SetAddressSource([] { return std::vector<LocalAddress>{{QStringLiteral("127.0.0.1"), 8}}; });
        network->RefreshLocalIps();
        ASSERT_TRUE(showWholeWindow());
    }
    void TearDown() override
    {
        // The line answers for the processor: it stops before it does.
        ShellFixture::TearDown();
        line.Stop();
        tcp.Stop();
        processor.Stop();
    }

    // Connection > Network, the processor's address typed and Connect; or
    // Connection > COM Connection, the rate typed and Connect. The link is
    // open; its opening reads the processor.
    void Connect()
    {
        if (chosen != ChosenLink::Serial) {
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kNetwork)));
            CNetWorkDlg *dialog = window->NetworkDlg();
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
            qobject_cast<QLineEdit *>(dialog->control(CNetWorkDlg::kEditDestIp))->setText(QStringLiteral("127.0.0.2"));
            ASSERT_TRUE(test::ClickAsOperator(dialog->control(CNetWorkDlg::kButtonConnect)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().IsConnected(); }, 5000));
            return;
        }
        WhenModal<CComDlg>([rate = baud](CComDlg &dialog) {
            dialog.BaudEdit()->selectAll();
            QTest::keyClicks(dialog.BaudEdit(), QString::number(rate));
            test::ClickAsOperator(dialog.control(CComDlg::kButtonConnect));
        });
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().IsSerialOpen(); }, 5000));
    }

    // The chosen link connected and read; for the TCP link, the network's
    // first, then the TCP link beside it, whose coming up reads again.
    void ConnectAndRead()
    {
        Connect();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FirstReadBackEnded());
        if (chosen != ChosenLink::Tcp)
            return;
        OpenTcpLink();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FirstReadBackEnded(2));
    }

    // The TCP link opened beside the network's: the work area's connect
    // button pressed.
    void OpenTcpLink()
    {
        CGdipButton *connect = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
        const std::size_t accepted = tcp.Accepted();
        ASSERT_TRUE(test::ClickAsOperator(connect));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tcp.Accepted() > accepted && services->link().IsTcpConnected(); }, 5000));
    }

    // The Disconnect of the dialog the link was opened in; for the TCP
    // link, its connect button let go.
    void Disconnect()
    {
        if (chosen == ChosenLink::Tcp) {
            CGdipButton *connect = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
            ASSERT_TRUE(connect->GetChecked());
            ASSERT_TRUE(test::ClickAsOperator(connect));
            ASSERT_FALSE(services->link().IsTcpConnected());
        } else if (chosen == ChosenLink::Network) {
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kNetwork)));
            CNetWorkDlg *dialog = window->NetworkDlg();
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
            ASSERT_TRUE(test::ClickAsOperator(dialog->control(CNetWorkDlg::kButtonDisconnect)));
        } else {
            WhenModal<CComDlg>(
                [](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonDisconnect)); });
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
            ASSERT_FALSE(services->link().IsSerialOpen());
        }
        ASSERT_FALSE(services->link().IsConnected());
    }

    // The read the link's opening started has ended, the lamp lit: where
    // the operator starts.
    bool FirstReadBackEnded(int reads = 1, int limitMs = 30000)
    {
        return QTest::qWaitFor(
            [&] {
                return processorModel.ReadAllRequests() >= reads && !window->Sync().ReadBack().Reading()
                       && !window->Sync().ReadBack().WaitingForDeviceInfo() && !window->Busy().IsShown()
                       && window->IsConnected();
            },
            limitMs);
    }

    // What the window had posted to itself so far has run, and what that
    // posted in turn (a box shown once its handler has returned).
    bool PostedWorkDone()
    {
        for (int round = 0; round < 2; ++round) {
            bool ran = false;
            QMetaObject::invokeMethod(window.get(), [&ran] { ran = true; }, Qt::QueuedConnection);
            if (!QTest::qWaitFor([&] { return ran; }, 5000))
                return false;
        }
        return true;
    }

    // The frames and packages the processor took on the chosen link, in order.
    std::vector<std::vector<std::uint8_t>> UnitsTaken() const
    {
        if (chosen == ChosenLink::Serial)
            return line.Units();
        std::vector<std::vector<std::uint8_t>> units;
        for (const auto &datagram : processor.Datagrams())
            units.push_back(datagram.bytes);
        return units;
    }

    // Every box the operator met, in order.
    QStringList Told() const
    {
        QStringList texts;
        for (const MessageRequest &m : messages)
            texts << m.text;
        return texts;
    }

    int OpenLayersShown() const
    {
        const auto records = services->layers().records();
        return int(std::count_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); }));
    }
};

} // namespace slate::testing_support
