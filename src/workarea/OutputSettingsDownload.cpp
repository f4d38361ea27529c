/*
 * Turns the output table into a flat list of commands and pauses, then runs that list. Commands
 * are sent straight away, and at each pause the rest of the list is handed to a timer. Because the
 * plan is built all at once, the table is read only when the plan is made, not while it runs.
 */
#include "workarea/OutputSettingsDownload.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/ScreenCommands.h"
#include "device/tables/OutputTable.h"

#include <QTimer>

namespace slate {
namespace {

OutputDownloadStep Command(std::uint16_t id, const CommandFrame::Params &params) { return {id, params, 0}; }
// A command id of 0 is what marks a step as a pause.
OutputDownloadStep Pause() { return {0, {}, kOutputDownloadPauseMs}; }

CommandFrame::Params DataExchangeParams(std::uint8_t sub)
{
    // Byte 0 of the blank parameters picks which data exchange is meant.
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
        // In this case the list holds no per-output steps and no closing exchange.
        return plan;
    }
    for (const _OUTPUT_INFO &output : outputs.entries()) {
        // One output with a screen and one without give 6 commands and 3 pauses, then 1 pause,
        // then the closing exchange: 11 steps in all.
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

namespace {

void RunFrom(std::shared_ptr<const OutputDownloadPlan> plan, std::size_t from, OutputDownloadSend send,
             OutputDownloadWait wait, std::function<void()> done)
{
    // Commands are sent one after another in the same call, up to the next pause.
    for (std::size_t i = from; i < plan->size(); ++i) {
        const OutputDownloadStep &step = (*plan)[i];
        if (!step.isPause()) {
            if (send)
                send(step.command, step.params);
            continue;
        }
        // Without a wait function, pauses are skipped and the whole plan runs in this one call.
        if (!wait)
            continue;
        // The shared pointer keeps the plan alive across callbacks. The continuation resumes just
        // after the pause, and the return stops this call, so no step is sent twice.
        wait(step.pauseMs, [plan, i, send, wait, done] { RunFrom(plan, i + 1, send, wait, done); });
        return;
    }
    // Done runs only from the call that reaches the end, which may be a timer callback long after
    // the first call returned.
    if (done)
        done();
}

} // namespace

void RunOutputDownloadPlan(OutputDownloadPlan plan, OutputDownloadSend send, OutputDownloadWait wait,
                           std::function<void()> done)
{
    RunFrom(std::make_shared<const OutputDownloadPlan>(std::move(plan)), 0, std::move(send), std::move(wait),
            std::move(done));
}

OutputDownloadWait TimerWaitOn(QObject *context)
{
    // QTimer::singleShot with a context object does not call next once that object has been
    // destroyed, which ends the chain.
    return [context](int ms, std::function<void()> next) { QTimer::singleShot(ms, context, std::move(next)); };
}

} // namespace slate
