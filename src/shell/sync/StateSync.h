#pragma once

#include "shell/ReplyRoutes.h"
#include "shell/sync/SyncReplyRoutes.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/PortScreenLayerReplies.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/ReplyHoldQueue.h"
#include "shell/sync/SyncLink.h"
#include "shell/sync/SyncTimers.h"
#include "shell/sync/SyncUi.h"
#include "shell/sync/WriteBackSequence.h"

#include <QObject>

#include <optional>

namespace slate {

// The processor's state on the program's side and the sequences that read
// and write it, put together for the main window: it fills the window's
// part of SyncUi and routes every reply through the hold queue.
class StateSync {
public:
    // The tables are the services object's (AppServices).
    StateSync(QObject *owner, SyncUi ui, SyncLink link, InputTable &inputs, OutputTable &outputs, LayerTable &layers);

    DeviceModel &Model() { return model_; }
    // Where the layout shown came from, and what may replace it.
    ShownLayout &Layout() { return model_.layout; }
    ReadBackSequence &ReadBack() { return readBack_; }
    WriteBackSequence &WriteBack() { return writeBack_; }
    PortScreenLayerReplies &Replies() { return replies_; }
    ReplyHoldQueue &Queue() { return queue_; }
    // The sequences' timers; tests fire them instead of waiting.
    QtSyncTimers &Timers() { return timers_; }
    std::vector<ReplyRoute> Routes() { return StateSyncReplyRoutes(replies_, writeBack_); }
    // The read-back a link's opening or return starts. After a cut download
    // the operator chooses first: the project downloaded again, the
    // processor's state read, or neither for now; the layout shown stays
    // until then.
    void ReadAfterLinkOpened();
    // The lamp lit: the processor answers. A read that has had no report
    // asks again, and a choice after a cut download that waited for it is
    // asked now.
    void OnProcessorAnswers();
    // The processor holds part of a download: one under way, or one cut
    // whose choice is still open.
    bool DownloadLeftInPart() const { return writeBack_.Writing() || model_.layout.CutPending(); }

private:
    void AskCutChoice(ReadAsker why);
    // A read that was to begin during a download is asked for again at its end.
    void ReadAfterDownload(ReadAsker asker, std::function<void()> again);
    void OnWritingOver(bool linkLost);
    void OnCutDownloadChoice(CutDownloadChoice choice);

    QtSyncTimers timers_;
    SyncUi ui_;
    SyncLink link_;
    DeviceModel model_;
    ReplyHoldQueue queue_{timers_};
    ReadBackSequence readBack_{model_, link_, timers_, ui_};
    WriteBackSequence writeBack_{model_, link_, timers_, ui_, readBack_};
    PortScreenLayerReplies replies_{model_};
    struct WaitingRead {
        ReadAsker asker;
        std::function<void()> again;
    };
    std::optional<WaitingRead> readAfterDownload_;
    // What brought the choice that waits for the processor's answer.
    ReadAsker cutChoiceAsker_ = ReadAsker::LinkOpened;
};

} // namespace slate
