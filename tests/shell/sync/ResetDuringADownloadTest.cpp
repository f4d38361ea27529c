// Configuration > Reset To Default while a download's tables go out, on
// either link, on the real main window and the simulated processor: the
// processor starts again, so nothing of the download reaches it after the
// reset (on the network the rest of a table waits in the send queue, behind
// a package whose acknowledgement was lost, and the queue sends commands
// first); the download ends quietly and leaves no cut; only the pictures'
// link closes, so the command link stays up and its status poll goes on;
// the next Connect reads without asking about a cut.
#include "ChosenLinkFixture.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/LargePackage.h"
#include "device/protocol/SceneEncoder.h"
#include "shell/MainTimerIds.h"
#include "shell/MainWindowTexts.h"
#include "sim/procsim/FullWallState.h"
#include "sim/procsim/ProcessorState.h"
#include "sim/procsim/SimReplies.h"

#include <atomic>
#include <memory>

namespace slate {
namespace {

using testing_support::ChosenLink;
using testing_support::ChosenLinkFixture;

bool IsLayersPackage(std::span<const std::uint8_t> package)
{
    return package.size() == LargePackage::kSize && package[LargePackage::kHeaderOffset] == int(SceneDataKind::Layers);
}

// A small wall whose 100 open layers take three packages.
sim::ProcessorState HundredLayers()
{
    sim::ProcessorState state = sim::FullWallState();
    state.outputs.resize(4);
    for (std::size_t id = 100; id < state.layers.size(); ++id)
        state.layers[id] = sim::SimLayer();
    return state;
}

struct ResetDuringADownload : ChosenLinkFixture, ::testing::WithParamInterface<ChosenLink> {
    void SetUp() override
    {
        ChosenLinkFixture::SetUp();
        chosen = GetParam();
        // A lost acknowledgement is sent again after a second, not three.
        Start(HundredLayers(), [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        window->SetTimerPeriod(MainTimerIds::kTimerDevicePoll, 100);
        ConnectAndRead();
    }

    // The units the processor took after the reset; none when it has not.
    std::optional<std::vector<std::vector<std::uint8_t>>> TakenAfterTheReset() const
    {
        const auto units = UnitsTaken();
        const auto reset = std::find_if(units.begin(), units.end(), [](const std::vector<std::uint8_t> &unit) {
            const auto frame = CommandFrame::parse(unit);
            return frame && frame->id() == CMD_RESET_TO_DEFAULT;
        });
        if (reset == units.end())
            return std::nullopt;
        return std::vector<std::vector<std::uint8_t>>(std::next(reset), units.end());
    }
};

TEST_P(ResetDuringADownload, NothingOfItFollowsTheResetAndThePollGoesOn)
{
    // The processor takes the layer table and holds back its answer; on the
    // network the first package's acknowledgement is lost once.
    processor.SetPackageResponder([this](std::span<const std::uint8_t, LargePackage::kSize> package) {
        if (IsLayersPackage(package))
            return std::vector<sim::Answer>{};
        return processorModel.OnScenePackage(package);
    });
    auto lost = std::make_shared<std::atomic<bool>>(false);
    processor.LosePackageAcks([lost](std::span<const std::uint8_t, LargePackage::kSize> package) {
        return IsLayersPackage(package) && !lost->exchange(true);
    });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
    if (chosen != ChosenLink::Serial) {
        // The rest of the table waits behind the unacknowledged package.
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().PendingPackages() >= 2; }, 10000));
    } else {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto packages = line.Packages();
                return std::any_of(packages.begin(), packages.end(),
                                   [](const std::vector<std::uint8_t> &p) { return IsLayersPackage(p); });
            },
            10000));
    }
    ASSERT_TRUE(window->Sync().WriteBack().Writing());
    messages.clear();

    // OK to the question.
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kResetToDefault)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TakenAfterTheReset().has_value(); }, 10000));
    // Nothing sent before it is left to go.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const CFXSocket &link = services->link();
            return link.PendingPackages() == 0 && link.PendingCommands() == 0 && link.PacedSends() == 0;
        },
        10000));
    const auto afterTheReset = TakenAfterTheReset();
    for (const auto &unit : *afterTheReset)
        EXPECT_FALSE(sim::IsSentPackage(unit)) << "a package reached the processor after the reset";
    EXPECT_FALSE(window->Sync().WriteBack().Writing());
    EXPECT_FALSE(window->Sync().Layout().CutPending());

    // The command link is up and its poll goes on; the TCP link is closed,
    // its button let go.
    EXPECT_TRUE(services->link().IsConnected());
    EXPECT_FALSE(services->link().IsTcpConnected());
    EXPECT_FALSE(window->WorkArea()->Button(COPInfoDlg::kButtonConnect)->GetChecked());
    EXPECT_TRUE(window->IsTimerActive(MainTimerIds::kTimerDevicePoll));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto after = TakenAfterTheReset();
            return std::any_of(after->begin(), after->end(), [](const std::vector<std::uint8_t> &unit) {
                const auto frame = CommandFrame::parse(unit);
                return frame && frame->id() == CMD_GET_DEVICE_STATE;
            });
        },
        10000));
    ASSERT_TRUE(PostedWorkDone());
    EXPECT_FALSE(window->Sync().ReadBack().Reading());
    EXPECT_EQ(Told().join(u'\n').toStdString(), MainWindowTexts::ResetToDefault().toStdString());

    // Connected again once the processor has started anew: it is read
    // without a question about a cut.
    processor.SetPackageResponder([this](std::span<const std::uint8_t, LargePackage::kSize> package) {
        return processorModel.OnScenePackage(package);
    });
    const int reads = processorModel.ReadAllRequests();
    Connect();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded(reads + 1));
    EXPECT_EQ(Told().join(u'\n').toStdString(), MainWindowTexts::ResetToDefault().toStdString());
}

INSTANTIATE_TEST_SUITE_P(EveryLink, ResetDuringADownload,
                         ::testing::Values(ChosenLink::Network, ChosenLink::Serial, ChosenLink::Tcp),
                         [](const ::testing::TestParamInfo<ChosenLink> &info) {
                             return testing_support::ChosenLinkName(info.param);
                         });

} // namespace
} // namespace slate
