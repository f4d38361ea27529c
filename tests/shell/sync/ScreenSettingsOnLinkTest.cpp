// The screen panel's blending and gamma commands and the screen's format and
// levels, on a real link against the simulated processor: the processor
// stores what was sent, and a read-back shows the same values in the panel.
#include "shell/sync/StateSyncHarness.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/ScreenCommands.h"
#include "workarea/ScreenPanel.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;
using P = ScreenPanel;

namespace {

constexpr PortId kOutput = MakePortId(3, 1, 0);

sim::ProcessorState OneScreen()
{
    sim::ProcessorState s;
    sim::SimOutput out;
    out.id = MakePortId(0, 0, 0);
    s.outputs.push_back(out);
    out.id = kOutput;
    out.screen = sim::SimScreen{};
    out.screen->mosaicLeft = 1920;
    s.outputs.push_back(out);
    s.layers.resize(8);
    return s;
}

TEST(ScreenSettingsOnLink, PanelEditsReachTheProcessorAndComeBackOnReadBack)
{
    StateSyncHarness h(20, 10);
    h.processorModel.SetState(OneScreen());
    ASSERT_TRUE(h.Start(Transport::Udp));
    ASSERT_TRUE(h.ReadBack());
    ASSERT_TRUE(h.outputs.FindOutputByPortId(kOutput)->screen);

    ScreenPanel panel(h.outputs);
    CFXSocket *link = h.link.get();
    panel.SetHooks({{}, {}, {}, [link](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); }});
    for (const _OUTPUT_INFO &entry : h.outputs.entries())
        panel.FillPortList(*entry.port);
    panel.SetPanelMode(P::kModeScreenProperty);
    panel.ShowScreen(&*h.outputs.FindOutputByPortId(kOutput)->screen);

    // H1 on, right to left, gamma 2.2, user table 2, a band at the right edge.
    panel.OnEnableCheck();
    panel.OnDirectionButton(1);
    panel.OnGammaSelected(22);
    panel.OnUserTableCheck(2);
    panel.SetText(P::kEditBlendHWidth, QStringLiteral("512"));
    panel.CommitEdgeEdit(P::kEditBlendHWidth);
    panel.SetText(P::kEditBlendHStart, QStringLiteral("1800"));
    panel.CommitEdgeEdit(P::kEditBlendHStart);
    // Table 2's second point (on top of the first) dragged to the top-right corner.
    panel.OnUserTableButton(2);
    ASSERT_TRUE(panel.Gamma().Press(panel.Gamma().Point(1)));
    panel.Gamma().Release({GammaCurveEditor::kPlotRight, GammaCurveEditor::kPlotTop});

    // The levels and the format go with the output settings.
    _SCREEN_INFO format = *h.outputs.FindOutputByPortId(kOutput)->screen;
    format.brightness = 200;
    format.contrast = 60;
    format.windowLeft = 100;
    format.windowWidth = 1800;
    link->SendCommand(CMD_SET_OUTPUT_FORMAT, OutputFormatParams(format));
    link->SendCommand(CMD_SET_OUTPUT_ADJUST, OutputAdjustParams(format, OutputLevel::Brightness));
    link->SendCommand(CMD_SET_OUTPUT_ADJUST, OutputAdjustParams(format, OutputLevel::Contrast));

    const auto stored = [&] {
        const auto state = h.processorModel.State();
        const auto &s = state.outputs[1].screen;
        return s && s->contrast == 60 && s->blend[0].start == 1408 && s->gamma[6] == 255;
    };
    ASSERT_TRUE(StateSyncHarness::Until(stored));
    const sim::SimScreen held = *h.processorModel.State().outputs[1].screen;
    EXPECT_EQ(held.blend[0], (sim::SimBlendZone{1, 1, 22, 2, 1408, 512}));
    EXPECT_EQ(held.blend[1], sim::SimBlendZone{});
    EXPECT_EQ((std::array<int, 4>{held.gamma[4], held.gamma[5], held.gamma[6], held.gamma[7]}),
              (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(held.brightness, 200);
    EXPECT_EQ(held.windowLeft, 100);
    EXPECT_EQ(held.windowWidth, 1800);

    // The host forgets the screen's settings; a read-back brings them back.
    _SCREEN_INFO &mine = *h.outputs.FindOutputByPortId(kOutput)->screen;
    mine.edgeBlend.fill(DefaultEdgeBlendSetting());
    mine.userTables = {};
    ASSERT_TRUE(h.ReadBack());
    const _SCREEN_INFO &back = *h.outputs.FindOutputByPortId(kOutput)->screen;
    panel.ShowScreen(&back);
    EXPECT_EQ(panel.Text(P::kEditBlendHStart), QStringLiteral("1408"));
    EXPECT_EQ(panel.Text(P::kEditBlendHWidth), QStringLiteral("512"));
    EXPECT_EQ(panel.Text(P::kEditWindowLeft), QStringLiteral("100"));
    EXPECT_EQ(panel.Text(P::kEditWindowWidth), QStringLiteral("1800"));
    ASSERT_TRUE(panel.ShownZone());
    EXPECT_EQ(*panel.ShownZone(), (EdgeBlendSetting{1, 1, 22, 2, 1408, 512}));
    panel.OnUserTableButton(2);
    EXPECT_EQ(panel.Gamma().Point(1), GammaCurveEditor::ValueToPoint({255, 255}));
    EXPECT_EQ(back.brightness, 200);
    EXPECT_EQ(back.contrast, 60);
}

} // namespace
