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

void StateSync::ReadAfterLinkOpened()
{
    if (!model_.downloadCut) {
        readBack_.ReadAfterLinkOpened();
        return;
    }
    // A serial line's lamp lights at the processor's first answer: it is
    // asked for its state, which reads nothing.
    link_.send(CMD_GET_DEVICE_STATE);
    if (ui_.askAfterCutDownload)
        ui_.askAfterCutDownload([this](CutDownloadChoice choice) { OnCutDownloadChoice(choice); });
}

void StateSync::OnCutDownloadChoice(CutDownloadChoice choice)
{
    // Chosen meanwhile from the menu: nothing is left to choose.
    if (!model_.downloadCut)
        return;
    switch (choice) {
    case CutDownloadChoice::DownloadAgain:
        writeBack_.DownloadAfterLinkOpened();
        break;
    case CutDownloadChoice::ReadProcessor:
        model_.downloadCut = false;
        readBack_.ReadAfterLinkOpened();
        break;
    case CutDownloadChoice::Later:
        break;
    }
}

} // namespace slate
