#include "shell/sync/StateSync.h"

#include "device/files/LanguageFile.h"
#include "shell/MainWindowTexts.h"
#include "shell/sync/SyncReplyRoutes.h"

namespace slate {

StateSync::StateSync(QObject *owner, SyncUi ui, SyncLink link, InputTable &inputs, OutputTable &outputs,
                     LayerTable &layers)
    : timers_(owner), ui_(std::move(ui)), link_(std::move(link)), model_(inputs, outputs, layers)
{
    replies_.setHooks({ui_.rearmWatchdog, [this](int ms) { queue_.Hold(ms); },
                       [this] { readBack_.OnLayersComplete(); }, [this] { readBack_.OnReportTaken(); }});
    ShownLayoutHooks &layout = model_.layout.Hooks();
    layout.downloading = [this] { return writeBack_.Writing(); };
    layout.cutChoiceNeeded = [this](ReadAsker asker) { AskCutChoice(asker); };
    layout.readWaitsForDownload = [this](ReadAsker asker, std::function<void()> again) {
        ReadAfterDownload(asker, std::move(again));
    };
    layout.readWaiting = [this] { return readBack_.InItsPause() || readAfterDownload_.has_value(); };
    layout.readOvertaken = [this] {
        readAfterDownload_.reset();
        readBack_.OnOvertaken();
    };
    layout.downloadAbandoned = [this] { writeBack_.Abandon(); };
    writeBack_.SetWritingOver([this](bool linkLost) { OnWritingOver(linkLost); });
}

void StateSync::ReadAfterDownload(ReadAsker asker, std::function<void()> again)
{
    // One read waits, the operator's own before anyone else's; the
    // operator is told once, and again when a preset recall takes its place.
    const bool told = readAfterDownload_.has_value();
    const bool replaces = !told || IsOperatorsRead(asker);
    if (replaces)
        readAfterDownload_ = WaitingRead{asker, std::move(again)};
    const bool recall = asker == ReadAsker::PresetRecalled;
    if ((!told || (recall && replaces)) && ui_.message)
        ui_.message(LoadLangString(recall ? u"IDS_PRESET_AFTER_DOWNLOAD" : u"IDS_READ_AFTER_DOWNLOAD"),
                    MainWindowTexts::Tips());
}

void StateSync::OnWritingOver(bool linkLost)
{
    const std::optional<WaitingRead> waiting = std::exchange(readAfterDownload_, std::nullopt);
    // A lost link reads again when it is back (or asks first after the cut).
    if (!waiting || linkLost || !waiting->again)
        return;
    waiting->again();
}

void StateSync::ReadAfterLinkOpened()
{
    // A serial line's lamp lights at the processor's first answer: while a
    // cut download waits for the operator's choice, it is asked for its
    // state, which reads nothing.
    if (model_.layout.CutPending())
        link_.send(CMD_GET_DEVICE_STATE);
    readBack_.ReadAfterLinkOpened(ReadAsker::LinkOpened);
}

void StateSync::OnProcessorAnswers()
{
    readBack_.OnProcessorAnswers();
    if (model_.layout.CutChoiceWaiting())
        AskCutChoice(cutChoiceAsker_);
}

void StateSync::AskCutChoice(ReadAsker why)
{
    // Once the processor answers, and one question at a time.
    cutChoiceAsker_ = why;
    const bool answers = ui_.isLinkUp && ui_.isLinkUp();
    if (!model_.layout.CutChoiceDue(answers) || !ui_.askAfterCutDownload)
        return;
    ui_.askAfterCutDownload(why, [this](CutDownloadChoice choice) { OnCutDownloadChoice(choice); });
}

void StateSync::OnCutDownloadChoice(CutDownloadChoice choice)
{
    model_.layout.CutChoiceAnswered();
    // Chosen meanwhile from the menu: nothing is left to choose.
    if (!model_.layout.CutPending())
        return;
    switch (choice) {
    case CutDownloadChoice::DownloadAgain:
        // A scene shown for a look is not the project the question names:
        // the operator keeps or leaves it first, and the cut stays.
        if (model_.layout.HoldsUnkeptLook()) {
            if (ui_.message)
                ui_.message(LoadLangString(u"IDS_CUT_DOWNLOAD_LOOK"), MainWindowTexts::Tips());
            break;
        }
        writeBack_.DownloadAfterLinkOpened();
        break;
    case CutDownloadChoice::ReadProcessor:
        // The cut ends once the read has replaced the layout.
        readBack_.ReadAfterLinkOpened(ReadAsker::Operator);
        break;
    case CutDownloadChoice::Later:
        break;
    }
}

} // namespace slate
