#pragma once

#include "device/protocol/CommandIds.h"
#include "device/protocol/StatusReplies.h"
#include "shell/sync/DepartureTimer.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/SceneSendStage.h"
#include "shell/sync/SyncLink.h"
#include "shell/sync/SyncTimers.h"
#include "shell/sync/SyncUi.h"

namespace slate {

// Writes the program's layout into the processor: the 4K areas, then a data
// exchange (0x0105 [5]) in which each processor reply names the table it
// took last and the next table goes out as scene packages. The shorter
// output-settings exchange (0x0105 [7]) is answered the same way.
class WriteBackSequence {
public:
    enum TimerId : int { kTimerSettle = 7003, kTimerExchangeAnswer = 7007 };
    static constexpr int kSettlePollMs = 20;
    // How long the processor may take to answer a step of an exchange (a
    // table taken, the end confirmed) before the write-back is told as cut,
    // counted from when the step's last frame or package has left the wire.
    static constexpr int kExchangeAnswerMs = 30000;
    enum Exchange : std::uint8_t {
        kNone = 0,
        kOutputDownloadEnd = 1,
        kExchangeEnd = 4,
        kDownload = 5,
        kOutputEnd = 6,
        kOutputSettings = 7,
        kDone = 8,
        kReadBack = 9,
    };

    WriteBackSequence(DeviceModel &model, SyncLink &link, SyncTimers &timers, SyncUi &ui, ReadBackSequence &readBack)
        : model_(model), link_(link), timers_(timers), ui_(ui), readBack_(readBack), stage_(link, timers)
    {
    }
    WriteBackSequence(const WriteBackSequence &) = delete;
    WriteBackSequence &operator=(const WriteBackSequence &) = delete;

    // "Download Data": login, connection, busy display, then PrepareDownload.
    void OnDownloadData();
    // The download again, chosen after a cut one as the link opened (the
    // processor may not have answered yet: the lamp is not asked).
    void DownloadAfterLinkOpened();
    // Snapshot, 4K areas, and 0x0105 [5] once they are on their way.
    void PrepareDownload();
    // Opens the output-settings exchange (its own job sends the rest first).
    void OpenOutputSettingsExchange();
    // A data exchange (0x0105 [sub]) sent once every queued frame is out, so
    // it never overtakes them; 5 and 7 open an exchange this sequence answers.
    void SendExchangeWhenSettled(std::uint8_t sub);
    // A project was loaded: its layers and groups are what the exchange
    // (0x0105 [5]) sends.
    // `shown`: its busy display takes over the load's, and the exchange's
    // end ends it.
    void OpenProjectLoadedExchange(bool shown = false);
    void OnReplyDataExchange(const DataExchangeReply &reply);
    void SendOutputSettings();
    // The link went down: a write-back under way is cut, and the model
    // remembers it (ShownLayout::CutPending). True when one was (the caller
    // tells the operator that the processor holds part of it).
    bool OnLinkLost();
    // The processor was told to start again (Reset To Default): a
    // write-back under way ends, nothing of it cut, and no read waits for it.
    void Abandon();

    Exchange OpenExchange() const { return open_; }
    // Writing: an exchange open or about to open, or a download's end awaited.
    bool Writing() const;
    // Tests on a real link shorten the wait for the processor's answers.
    void SetExchangeAnswerMs(int ms) { exchangeAnswerMs_ = ms; }
    // Told when a write-back under way is over: confirmed, refused, cut by
    // the processor's silence, or cut by the link's loss (`linkLost`).
    void SetWritingOver(std::function<void(bool linkLost)> over) { writingOver_ = std::move(over); }
    SceneSendStage &Stage() { return stage_; }

    // The seven tables of the exchange; `departed` is told when the table's
    // last package has left.
    void SendScreenSettings(DepartureNotice departed = {});
    void SendScreenBlending(DepartureNotice departed = {});
    void SendLayers(DepartureNotice departed = {});
    void SendInputSignals(DepartureNotice departed = {});
    void SendInputs4K(DepartureNotice departed = {});
    void SendMultiPreview(DepartureNotice departed = {});
    void SendLayerGroups(DepartureNotice departed = {});

    // What a write sends of the settings that come in reports of their own:
    // all of them (the scene tables), or the screens' alone (the output
    // settings: blending, gamma, levels).
    enum class Written { AllSettings, ScreenSettings };
    // Settings it would send that the processor never reported (their
    // defaults would go over its own): the operator is told which, and
    // true. Every write of the layout's tables or output settings asks first.
    bool RefusedForUnreportedSettings(Written written);

private:
    static QString DownloadText();
    void Download();
    // A layout read in part is written only after the operator's OK to a
    // question naming what the read lacked.
    bool AgreedToWriteWhatTheReadLacked();
    void SendAreas4K();
    void OpenWhenSettled(std::uint8_t exchange);
    // Each sends what answers the step and hands `departed` to it; a step
    // that sends nothing tells it at once.
    void AnswerDownload(std::uint8_t result, DepartureNotice departed);
    void AnswerOutputSettings(std::uint8_t result, DepartureNotice departed);
    void EndBusy();
    // The processor's answer to what goes with the notice is due once it
    // has left.
    [[nodiscard]] DepartureNotice AwaitAnswer();
    void OnAnswerTimeout();
    // Nothing of a write-back is under way any more.
    void Reset();
    // After Reset: whoever waited for the write-back's end is told.
    void TellOver(bool wasWriting, bool linkLost);

    DeviceModel &model_;
    SyncLink &link_;
    SyncTimers &timers_;
    SyncUi &ui_;
    ReadBackSequence &readBack_;
    SceneSendStage stage_;
    DepartureTimer answer_{timers_, link_, kTimerExchangeAnswer};
    Exchange open_ = kNone;
    // An exchange waiting for the queued frames before it opens.
    Exchange opening_ = kNone;
    // "Set Output Setting..." waits for the end of its download.
    bool outputEndAwaited_ = false;
    // Part of the layout went to the processor in the open exchange.
    bool tableSent_ = false;
    int exchangeAnswerMs_ = kExchangeAnswerMs;
    std::function<void(bool linkLost)> writingOver_;
};

} // namespace slate
