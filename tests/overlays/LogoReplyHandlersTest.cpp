// The logo replies through the main window's view of a handler group: a
// reported logo reaches the output table (and so the next Download Data),
// the logo command's answer ends the busy state and saves the slot masks.
#include "device/link/LinkRecords.h"
#include "device/protocol/SceneEncoder.h"
#include "device/tables/OutputTable.h"
#include "overlays/BackgroundPanelModel.h"
#include "overlays/LogoReplyHandlers.h"
#include "shell/FakeHandlerHost.h"

#include <gtest/gtest.h>

namespace slate {
namespace {

struct LogoRepliesTest : ::testing::Test {
    testing_support::FakeHandlerHost host;
    OutputTable outputs;
    BackgroundPanelModel panel{outputs, BackgroundPanelHooks{}, OverlayTimers{[](int, int) {}, [](int) {}}};
    int saves = 0;
    LogoReplyHandlers handlers{host, outputs, panel, [this] { ++saves; }};

    LogoRepliesTest()
    {
        outputs.AllocOutputTable(1);
        _PORT_INFO port;
        port.id = MakePortId(2, 1, 0x0800);
        port.total = 1;
        outputs.SetOutputPortInfo(port);
        _SCREEN_INFO screen = NewScreenInfo(1, port.id);
        outputs.UpdateOutputScreenInfo(screen);
    }
};

TEST_F(LogoRepliesTest, AReportedLogoTravelsWithTheNextDownload)
{
    _LOGO_INFO logo;
    logo.port = MakePortId(2, 1, 0x0800);
    logo.choice = 3;
    logo.red = 0x11;
    logo.green = 0x22;
    logo.blue = 0x33;
    handlers.OnReplyLogoInfo(logo);
    ASSERT_TRUE(outputs.at(0)->logo);
    EXPECT_EQ(host.watchdogRearms, 1);
    const auto packages = EncodeScreenSettings(outputs);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].data[34], 3);
    EXPECT_EQ(packages[0].data[35], 0x11);
    EXPECT_EQ(packages[0].data[37], 0x33);
}

// The logo commands' answer ends their display and no other (a read's, an
// upload's), and saves the masks.
TEST_F(LogoRepliesTest, TheLogoCommandsAnswerEndsTheirBusyStateAndSavesTheMasks)
{
    host.busy.Show(BusyWait::ReadBack, QStringLiteral("Reading"));
    host.busy.Show(BusyWait::LogoSlots, QStringLiteral("Loading LOGO"));
    handlers.OnReplyLogoSlots();
    EXPECT_FALSE(host.busy.Holds(BusyWait::LogoSlots));
    EXPECT_TRUE(host.busy.Holds(BusyWait::ReadBack));
    EXPECT_EQ(saves, 1);
    host.busy.End(BusyWait::ReadBack);
    EXPECT_FALSE(host.busy.IsShown());
}

TEST_F(LogoRepliesTest, EraseAnswersAreForTheSlotBeingErasedOnly)
{
    // Nothing is being erased: an answer changes nothing and is no crash.
    EraseDoneReply reply;
    reply.values = {1, 2, 0, 0};
    handlers.OnReplyEraseDone(reply);
    handlers.OnReplyUploadStatus(UploadStatusReply{0, 0, 0});
    EXPECT_FALSE(panel.Upload().Running());
    EXPECT_EQ(host.watchdogRearms, 2);
}

} // namespace
} // namespace slate
