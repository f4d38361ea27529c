// The serial line to the simulated processor goes (an unplugged adapter)
// while the real main window reads or writes the processor's state: the wait
// ends at once, and the operator is told what was cut.
#include "shell/ModalDriver.h"
#include "shell/ShellFixture.h"

#include "device/files/LanguageFile.h"
#include "device/link/IocpPool.h"
#include "shell/BusyDisplay.h"
#include "shell/CComDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <atomic>

using namespace slate;
using namespace slate::testing_support;

namespace {

struct SerialLinkLoss : ShellFixture {
    // A pool of its own: the process-wide one ends with the first window.
    IocpPool pool{2};
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel processorModel;
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    sim::SimSerialSide line{processor};

    void SetUp() override
    {
        ShellFixture::SetUp();
        processorModel.SetState(sim::SmallWallState());
        processorModel.Install(processor);
        sim::SimState powered = processor.State();
        powered.deviceState[2] = 1;
        processor.SetState(powered);
        processor.AnswerDeviceStatePolls();
        ASSERT_TRUE(processor.Start());
        ASSERT_TRUE(line.Start());
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.ioPool = &pool;
        s.serialSpacingMs = 1;
        prepare();
        startWindow(s);
        // The 3 s after the device information would only idle the suite.
        ReadBackTiming quick;
        quick.deviceInfoWaitMs = 300;
        window->Sync().ReadBack().SetTiming(quick);
        window->SetSerialPortSource([this] {
            return QList<platform::SerialPortEntry>{
                {QStringLiteral("COM1"), 1, QString::fromStdString(line.DevicePath())}};
        });
        ASSERT_TRUE(showWholeWindow());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        line.Stop();
        processor.Stop();
    }

    // Connection > COM Connection, and Connect in its dialog: the port opens
    // and its read-back starts.
    void ConnectFromTheMenu()
    {
        WhenModal<CComDlg>([](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonConnect)); });
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().IsSerialOpen(); }, 5000));
    }

    bool Told(const QString &text)
    {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(messages.begin(), messages.end(),
                                   [&](const MessageRequest &m) { return m.text == text; });
            },
            10000);
    }
};

// Unplugged while the processor's state is being read: the read ends at once
// (it would have waited its 60 s under "Getting Data...").
TEST_F(SerialLinkLoss, AReadBackEndsAtOnceAndSaysTheStateWasNotRead)
{
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop); // the read-all is never answered
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading() && window->Busy().IsShown(); }, 10000));
    ASSERT_FALSE(test::TakesInput(window.get()));
    messages.clear();

    line.Hangup();
    ASSERT_TRUE(Told(LoadLangString(u"IDS_LINK_LOST_READ")));
    EXPECT_FALSE(window->Sync().ReadBack().Reading());
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }));
    EXPECT_EQ(messages.size(), 1u);
}

// Unplugged in the middle of Configuration > Download Data: the processor
// took the first table and no more, and the operator is told so.
TEST_F(SerialLinkLoss, ADownloadCutOffSaysTheProcessorHoldsPartOfTheProject)
{
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return processorModel.ReadAllRequests() == 1 && !window->Sync().ReadBack().Reading()
                   && !window->Busy().IsShown() && window->IsConnected();
        },
        20000));
    // The processor answers the first table it takes, then nothing more.
    std::atomic<int> tables{0};
    processor.SetPackageResponder([this, &tables](std::span<const std::uint8_t, LargePackage::kSize> package) {
        return ++tables == 1 ? processorModel.OnScenePackage(package) : std::vector<sim::Answer>{};
    });
    messages.clear();

    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables.load() >= 2; }, 10000));
    ASSERT_TRUE(window->Sync().WriteBack().Writing());
    EXPECT_TRUE(messages.empty());

    line.Hangup();
    ASSERT_TRUE(Told(LoadLangString(u"IDS_LINK_LOST_WRITE")));
    EXPECT_FALSE(window->Sync().WriteBack().Writing());
    EXPECT_FALSE(window->IsConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }));
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
