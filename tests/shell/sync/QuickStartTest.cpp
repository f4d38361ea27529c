// The README's quick start as an operator follows it: the simulator program
// started with the rich state, the program connected to it from
// Connection > Network; then a preset saved and loaded again, and "Download
// Output Settings" from a screen's menu. Each wait that the simulator leaves
// unanswered keeps the program busy or empty, so each is met here.
#include "support/CanvasClicks.h"
#include "shell/ModalDriver.h"
#include "shell/ShellFixture.h"

#include "device/link/CFXSocket.h"
#include "projects/CSceneNameDlg.h"
#include "shell/BusyDisplay.h"
#include "shell/NetworkDialogConnect.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorState.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include <tuple>

using namespace slate;
using namespace slate::testing_support;

namespace {

constexpr int kAnswerWaitMs = 20000;

struct QuickStart : ShellFixture {
    QProcess simulator;

    void TearDown() override
    {
        ShellFixture::TearDown();
        simulator.terminate();
        simulator.waitForFinished(10000);
    }

    // `slate-procsim --address 127.0.0.2 --state .../rich.state`, on ports of
    // its own choosing (the suite may run beside another); its UDP port, or 0.
    int StartSimulator()
    {
        const QString program = QCoreApplication::applicationDirPath() + "/slate-procsim";
        simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulator.start(program, {"--address", "127.0.0.2", "--port", "0", "--tcp-port", "0", "--state",
                                  QString::fromStdString(sim::ShippedStateFile("rich.state"))});
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.2:(\\d+)"));
        QByteArray said;
        while (simulator.waitForReadyRead(30000)) {
            said += simulator.readAllStandardOutput();
            const QRegularExpressionMatch m = listening.match(QString::fromLatin1(said));
            if (m.hasMatch())
                return m.captured(1).toInt();
        }
        return 0;
    }

    int CanvasItems(bool screens)
    {
        int n = 0;
        for (const auto &cell : window->WorkArea()->PaintDlg()->canvas().model().items())
            n += cell->isScreen() == screens ? 1 : 0;
        return n;
    }

    // The open layers as the canvas places them.
    std::vector<std::tuple<int, int, int, int, int, int>> OpenLayers()
    {
        std::vector<std::tuple<int, int, int, int, int, int>> open;
        for (const _LAYER_INFO &l : services->layers().records())
            if (l.isOpen())
                open.emplace_back(l.id, l.source & 0xFFFF, l.HS, l.VS, l.HACTIVE, l.VACTIVE);
        return open;
    }

    // Everything queued so far was sent and taken by the processor.
    bool SendsTaken()
    {
        return QTest::qWaitFor(
            [&] { return services->link().PendingCommands() == 0 && services->link().PacedSends() == 0; },
            kAnswerWaitMs);
    }

    bool BusyEnded()
    {
        return QTest::qWaitFor([&] { return !window->Busy().IsShown() && test::TakesInput(window.get()); },
                               kAnswerWaitMs);
    }
};

TEST_F(QuickStart, APresetComesBackAndTheOutputDownloadEnds)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0) << "the simulator did not start";
    LinkSettings s = quietLink();
    s.processorPort = std::uint16_t(port);
    prepare();
    startWindow(s);
    // The 3 s after the device information would only idle the suite.
    ReadBackTiming quick;
    quick.deviceInfoWaitMs = 300;
    window->Sync().ReadBack().SetTiming(quick);
    ASSERT_TRUE(showWholeWindow());

    // Connection > Network: 127.0.0.1 as the local address, 127.0.0.2 typed, Connect.
    ASSERT_TRUE(ConnectByTheNetworkDialog(*window, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, kAnswerWaitMs));
    // The read-back fills the canvas: three screens and the layers on them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, kAnswerWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Sync().ReadBack().Reading(); }, 70000));
    ASSERT_TRUE(BusyEnded());
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    ASSERT_EQ(CanvasItems(true), 3);

    // The rich wall has more layers than its screens show: a preset is kept
    // from being saved until some go.
    CPaintDlg *canvas = window->WorkArea()->PaintDlg();
    ASSERT_TRUE(test::ClickAsOperator(window->control(COrrin_SlateDlg::kTabLayer)));
    for (int deleted = 0; canvas->canvas().IsOverlapLimitExceeded(); ++deleted) {
        ASSERT_LT(deleted, 60);
        ASSERT_TRUE(RunCanvasCommand(*window, [](const CCell *c) { return c && !c->isScreen(); },
                                     CPaintDlg::kCmdDeleteLayer));
    }
    const auto saved = OpenLayers();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(CanvasItems(false), int(saved.size()));
    ASSERT_TRUE(SendsTaken());

    // File > Save Preset To Destination > Preset1, named in its prompt.
    WhenModal<CSceneNameDlg>([](CSceneNameDlg &prompt) {
        qobject_cast<QLineEdit *>(prompt.control(CSceneNameDlg::kEditName))->setText(QStringLiteral("Quick"));
        test::ClickAsOperator(prompt.control(CSceneNameDlg::kButtonOk));
    });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kSavePresetFirst)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Menu().Item(MainMenu::kLoadPresetFirst)->isChecked(); },
                                kAnswerWaitMs));
    ASSERT_TRUE(BusyEnded());
    ASSERT_TRUE(SendsTaken());

    // Another layout on the processor: every layer deleted from the canvas.
    ASSERT_TRUE(RunCanvasCommand(*window, [](const CCell *c) { return c != nullptr; },
                                 CPaintDlg::kCmdDeleteAllLayers));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CanvasItems(false) == 0; }));
    ASSERT_TRUE(SendsTaken());

    // File > Load Preset Saved In Destination > Preset1: the program clears
    // its model and shows what the processor reports of the recalled preset.
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kLoadPresetFirst)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Busy().IsShown(); }));
    ASSERT_TRUE(BusyEnded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return CanvasItems(false) == int(saved.size()); }));
    EXPECT_EQ(OpenLayers(), saved);
    EXPECT_EQ(CanvasItems(true), 3);
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

    // "Download Output Settings" from a screen's menu ends its busy display
    // once the processor confirms the download's end.
    ASSERT_TRUE(test::ClickAsOperator(window->control(COrrin_SlateDlg::kTabOutput)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->ViewMode() == CPaintDlg::kViewOutputs; }));
    ASSERT_TRUE(RunCanvasCommand(*window, [](const CCell *c) { return c && c->isScreen(); },
                                 CPaintDlg::kCmdDownloadOutputSettings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Busy().IsShown(); }));
    EXPECT_TRUE(BusyEnded());
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

} // namespace
