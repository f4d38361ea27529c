#include "shell/sync/StateSync.h"

#include "shell/sync/SyncReplyRoutes.h"

namespace slate {

StateSync::StateSync(QObject *owner, SyncUi ui, SyncLink link, InputTable &inputs, OutputTable &outputs,
                     LayerTable &layers)
    : timers_(owner), ui_(std::move(ui)), link_(std::move(link)), model_(inputs, outputs, layers)
{
    replies_.setHooks({ui_.rearmWatchdog, [this](int ms) { queue_.Hold(ms); },
                       [this] { readBack_.OnLayersComplete(); }, [this] { readBack_.OnReportTaken(); }});
}

} // namespace slate
