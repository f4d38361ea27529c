/*
 * Passes an output download plan from the window thread to the worker, which takes it once under
 * the mutex and sends it outside the lock.
 */
#include "shell/OutputSettingsJob.h"

namespace slate {

void OutputSettingsJob::Prepare(OutputDownloadPlan plan)
{
    std::lock_guard lock(mutex_);
    prepared_ = std::move(plan);
}

bool OutputSettingsJob::Run()
{
    std::optional<OutputDownloadPlan> plan;
    {
        std::lock_guard lock(mutex_);
        // The swap empties prepared_, so a second Run without a new Prepare returns false.
        plan.swap(prepared_);
    }
    if (!plan)
        return false;
    Run(*plan);
    return true;
}

void OutputSettingsJob::Run(const OutputDownloadPlan &plan) const
{
    RunOutputDownloadPlan(plan, send_, pause_);
}

} // namespace slate
