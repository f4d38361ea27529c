#include "workarea/OutputSettingsDownload.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/ScreenCommands.h"
#include "device/tables/OutputTable.h"

namespace slate {
namespace {

OutputDownloadStep Command(std::uint16_t id, const CommandFrame::Params &params) { return {id, params, 0}; }
OutputDownloadStep Pause() { return {0, {}, kOutputDownloadPauseMs}; }

CommandFrame::Params DataExchangeParams(std::uint8_t sub)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = sub;
    return p;
}

} // namespace

OutputDownloadPlan BuildOutputDownloadPlan(const OutputTable &outputs, bool manyOutputs)
{
    OutputDownloadPlan plan;
    if (manyOutputs) {
        plan.push_back(Command(CMD_DATA_EXCHANGE, DataExchangeParams(kExchangeOutputSettings)));
        return plan;
    }
    for (const _OUTPUT_INFO &output : outputs.entries()) {
        if (!output.screen) {
            plan.push_back(Pause());
            continue;
        }
        const _SCREEN_INFO &screen = *output.screen;
        plan.push_back(Command(CMD_SET_OUTPUT_FORMAT, OutputFormatParams(screen)));
        plan.push_back(Pause());
        plan.push_back(Command(CMD_SET_OUTPUT_ADJUST, OutputAdjustParams(screen, OutputLevel::Brightness)));
        plan.push_back(Command(CMD_SET_OUTPUT_ADJUST, OutputAdjustParams(screen, OutputLevel::Contrast)));
        plan.push_back(Pause());
        plan.push_back(Command(CMD_SET_EDGE_BLENDING, EdgeBlendingParams(screen)));
        plan.push_back(Command(CMD_SET_GAMMA_CURVE, GammaCurveParams(screen)));
        plan.push_back(Pause());
    }
    plan.push_back(Command(CMD_DATA_EXCHANGE, DataExchangeParams(kExchangeOutputDownloadEnd)));
    return plan;
}

void RunOutputDownloadPlan(const OutputDownloadPlan &plan,
                           const std::function<void(std::uint16_t, const CommandFrame::Params &)> &send,
                           const std::function<void(int ms)> &pause)
{
    for (const OutputDownloadStep &step : plan) {
        if (step.isPause()) {
            if (pause)
                pause(step.pauseMs);
        } else if (send) {
            send(step.command, step.params);
        }
    }
}

} // namespace slate
