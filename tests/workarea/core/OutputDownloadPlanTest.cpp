// The order, pacing and close of the output-settings download.
#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "workarea/OutputSettingsDownload.h"

#include <gtest/gtest.h>

#include <string>

using namespace slate;

namespace {

// "F" format, "B" brightness, "C" contrast, "E" blending, "G" gamma,
// "." a pause, "X<n>" an exchange with byte 0 = n.
std::string Shape(const OutputDownloadPlan &plan)
{
    std::string out;
    for (const auto &step : plan) {
        switch (step.command) {
        // A step with command 0 is a pause, and a pause of any other length shows as "?", so a
        // wrong pause length changes the string.
        case 0: out += step.pauseMs == kOutputDownloadPauseMs ? "." : "?"; break;
        case CMD_SET_OUTPUT_FORMAT: out += "F"; break;
        // The third parameter tells the two adjust frames apart: 0 marks brightness, anything else
        // contrast.
        case CMD_SET_OUTPUT_ADJUST: out += step.params[2] == 0 ? "B" : "C"; break;
        case CMD_SET_EDGE_BLENDING: out += "E"; break;
        case CMD_SET_GAMMA_CURVE: out += "G"; break;
        case CMD_DATA_EXCHANGE: out += "X" + std::to_string(step.params[0]); break;
        default: out += "!"; break;
        }
    }
    return out;
}

// Builds a table of count outputs on ports 0x0200 + i and gives a screen with id i + 1 only to the
// listed outputs.
OutputTable Outputs(int count, std::initializer_list<int> withScreens)
{
    OutputTable t;
    t.AllocOutputTable(count);
    for (int i = 0; i < count; ++i)
        t.SetOutputPortInfo(_PORT_INFO{PortId(0x0200 + i), std::uint32_t(i), 4, QString()});
    for (int i : withScreens) {
        _SCREEN_INFO s = NewScreenInfo(std::uint16_t(i + 1), PortId(0x0200 + i));
        t.at(i)->SetOutputScreenInfo(s);
    }
    return t;
}

} // namespace

TEST(OutputDownloadPlan, StepsPerOutputInTableOrder)
{
    struct Case {
        int outputs;
        std::initializer_list<int> screens;
        bool many;
        const char *shape;
    };
    // By these shapes, an output with a screen yields "F.BC.EG.", one without a screen a single
    // pause, and one exchange closes the plan. With many set, the plan is only the exchange, with
    // byte 0 equal to 7 instead of 1.
    const Case cases[] = {
        {3, {}, false, "...X1"},
        {0, {}, false, "X1"},
        {3, {1}, false, ".F.BC.EG..X1"},
        {2, {0, 1}, false, "F.BC.EG.F.BC.EG.X1"},
        {3, {0, 1, 2}, true, "X7"},
    };
    for (const Case &c : cases) {
        const OutputTable t = Outputs(c.outputs, c.screens);
        EXPECT_EQ(Shape(BuildOutputDownloadPlan(t, c.many)), c.shape) << c.shape;
    }
}

TEST(OutputDownloadPlan, EachOutputsFramesCarryItsOwnPort)
{
    const OutputTable t = Outputs(3, {0, 2});
    const auto plan = BuildOutputDownloadPlan(t, false);
    // Each port is read low byte first from params 0 and 1.
    std::vector<int> formatPorts;
    for (const auto &step : plan)
        if (step.command == CMD_SET_OUTPUT_FORMAT)
            formatPorts.push_back(step.params[0] | step.params[1] << 8);
    EXPECT_EQ(formatPorts, (std::vector<int>{0x0200, 0x0202}));
}

TEST(OutputDownloadPlan, RunSendsInOrderAndPausesBetween)
{
    const OutputTable t = Outputs(2, {1});
    std::string trace;
    int ends = 0;
    RunOutputDownloadPlan(
        BuildOutputDownloadPlan(t, false),
        [&](std::uint16_t id, const CommandFrame::Params &) { trace += std::to_string(id) + " "; },
        [&](int ms, std::function<void()> next) {
            trace += "p" + std::to_string(ms) + " ";
            // next is called at once, so the whole run finishes inside this call and the end
            // callback can be counted right after it.
            next();
        },
        [&] { ++ends; });
    // The trace follows the shape ".F.BC.EG.X1": output 0 has no screen and gives one pause,
    // output 1 gives the full set, and each pause is reported as 50 ms.
    EXPECT_EQ(trace, "p50 345 p50 336 336 p50 342 343 p50 261 ");
    EXPECT_EQ(ends, 1);
}
