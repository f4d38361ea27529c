#pragma once

#include "device/protocol/CommandIds.h"
#include "shell/sync/DepartureTimer.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/SyncLink.h"
#include "shell/sync/SyncTimers.h"
#include "shell/sync/SyncUi.h"

#include <QObject>
#include <QString>

#include <functional>

namespace slate {

// The protocol's waits of a read-back; tests on a real link shorten them.
struct ReadBackTiming {
    int deviceInfoWaitMs = 3000;
    int readTimeoutMs = 60000;
    int powerUpPollMs = 3000;
    // After the read, how long the Ethernet outputs' live preview may take to
    // start and end the busy display.
    int previewStartWaitMs = 15000;
    // A round of the read is over when no report came for this long (its
    // last layer record may be the one lost), and the time a package takes
    // on the line more.
    int roundQuietMs = 5000;
};

// Reads the processor's state back: 0x0250, 3 s after it has left 0x0185
// (read all) once the processor is powered up; the replies refill the model
// and the last layer record, a quiet spell or the 60 s time-out (counted from
// the departure of 0x0185) ends a round, but never one whose reports are
// still coming. What is missing then is asked for again, up to kReadRounds in
// all; what is still missing after them is told, never shown as read.
class ReadBackSequence {
public:
    enum TimerId : int {
        kTimerReadBack = 2,
        kTimerPowerUp = 4,
        kTimerAfterDeviceInfo = 7002,
        kTimerPreviewStart = 7005,
        kTimerRoundQuiet = 7006,
        kTimerFirstReport = 7008,
    };
    static constexpr int kReadRounds = 3;
    static constexpr std::uint8_t kReadAll = 0xFF;
    static constexpr int kDeviceInfoWaitMs = 3000;
    static constexpr int kReadTimeoutMs = 60000;
    static constexpr int kPowerUpPollMs = 3000;

    using Timing = ReadBackTiming;

    ReadBackSequence(DeviceModel &model, SyncLink &link, SyncTimers &timers, SyncUi &ui, Timing timing = Timing())
        : model_(model), link_(link), timers_(timers), ui_(ui), timing_(timing)
    {
    }
    ReadBackSequence(const ReadBackSequence &) = delete;
    ReadBackSequence &operator=(const ReadBackSequence &) = delete;

    // The main window's connection check: the message when the link is down.
    bool IsConnected();
    // "Upload Data": login, connection, confirmation, then RestAllAndGetData.
    void OnUploadData();
    // A read-back that starts over, its copy from empty. The layout's
    // owner decides whether `asker` may read as the read begins, after the
    // pause that follows 0x0250 and any wait for the processor's power-up.
    void RestAllAndGetData(ReadAsker asker = ReadAsker::Operator);
    // The read-back a link's opening starts: the processor may not have
    // answered yet, so the lamp is not asked.
    void ReadAfterLinkOpened(ReadAsker asker = ReadAsker::LinkOpened);
    // The processor asked for a read (its data exchange): read over the model as it is.
    void StartGetData(const QString &text);
    // The processor's data exchange asks for a read.
    void ReadForProcessor();
    // The operator (or the schedule runner) recalls preset `index` (0 to
    // 15): 0x010E [0, index], then its reports are read as a read-back's
    // first round. The recall is the read's request: while a download's
    // exchange is open it waits for its end.
    void RecallPreset(int index);
    // The last layer record arrived.
    void OnLayersComplete();
    // The operator's own layout replaced the layout while the read ran or
    // waited in its pause: it stops.
    void OnOvertaken();
    // The operator pressed Stop on the read's busy window: the read ends,
    // its copy dropped, the layout shown as it was.
    void OnStoppedByOperator();
    // The live preview started: it ends the read's display once the read
    // has ended, never before.
    void OnPreviewStarted();
    // The operator closed the link: a read under way or in its pause ends
    // at once, unshown (the layout stays). True when one was.
    bool OnLinkClosed();
    // A report of the state was taken.
    void OnReportTaken();
    // The lamp came up: a read that has had no report asks again now (its
    // request may have been lost while the line was down or garbled).
    void OnProcessorAnswers();
    // The link went down: whatever the read-back waits for ends now. True
    // when it was waiting (the caller tells the operator).
    bool OnLinkLost();

    // Tests on a real link shorten the protocol's waits.
    void SetTiming(const Timing &timing) { timing_ = timing; }

    bool Reading() const { return readTimeout_.Active(); }
    // The round's request has not left the wire yet.
    bool RequestWaiting() const { return readTimeout_.AwaitingDeparture(); }
    bool WaitingForDeviceInfo() const { return afterDeviceInfo_.Active(); }
    // Asked for and not yet begun: the pause after 0x0250, or the wait for
    // the processor's power-up.
    bool InItsPause() const;
    int Round() const { return round_; }
    static QString GettingDataText();
    // What a read-back that ended incomplete tells the operator. `outputs`
    // name the screens; `shownLayers` are the layers the canvas shows.
    static QString IncompleteText(const ReadBackTally::Missing &missing, const OutputTable &outputs,
                                  const LayerTable &shownLayers);
    // What it lacks, a line each.
    static QString LackingText(const ReadBackTally::Missing &missing, const OutputTable &outputs,
                               const LayerTable &shownLayers);
    // What a read that got nothing tells the operator.
    static QString NothingReadText();
    // What a read that got no port list tells the operator: what came of it.
    static QString NothingShownText(const ReadBackTally::Missing &missing, const OutputTable &outputs,
                                    const LayerTable &shownLayers);

private:
    static constexpr std::uint8_t kRecallPreset = 0; // 0x010E's action byte
    void ResetAndGetData(ReadAsker asker);
    // After a preset was recalled on the processor: its reports are read as
    // a read-back's first round.
    void OpenPresetFromDevice();
    // How the read asked for last is asked for again once a download's end
    // lets it begin.
    std::function<void()> AskAgainLater();
    // 0x0250, and the read once it has been on the wire for 3 s.
    void RequestDeviceInfo(const QString &text);
    void AfterDeviceInfo(const QString &text);
    void ReadAll(const QString &text, bool onlyIfHidden);
    // The read's busy display, with the operator's Stop.
    void ShowProgress(const QString &text, bool onlyIfHidden);
    void EndBusy();
    // The first round of a read begins: nothing has come.
    void BeginRead();
    // No report came since the round's request left.
    void OnNoFirstReport();
    void EndReadWithNothing(const QString &text);
    // Stops every wait of the read; true when one was running.
    bool StopWaiting();
    void OnPowerUpPoll();
    void OnReadTimeout();
    void OnPreviewStartTimeout();
    // A round ended: ask again for what is missing, or end the read.
    void EndRound();
    // The read ends: the layout's owner shows its copy or not.
    void EndWith(const ReadBackTally::Missing &missing);
    void AskAgain();
    // 0x0185 (read all), the round's time-out counted from its departure.
    void SendReadAll();
    // How long a round waits for its next report.
    int RoundQuietMs() const;
    void EndRead(const ReadBackTally::Missing &missing);
    bool hasEthernetOutput() const;

    DeviceModel &model_;
    SyncLink &link_;
    SyncTimers &timers_;
    SyncUi &ui_;
    Timing timing_;
    DepartureTimer afterDeviceInfo_{timers_, link_, kTimerAfterDeviceInfo};
    DepartureTimer readTimeout_{timers_, link_, kTimerReadBack};
    DepartureTimer firstReport_{timers_, link_, kTimerFirstReport};
    int round_ = 0;
    int roundReports_ = 0;
    // The read's copy starts empty (a read that starts over), not from what is shown.
    bool emptyFirst_ = false;
    // Who asked for the read that waits to begin.
    ReadAsker asker_ = ReadAsker::Operator;
    // The live preview started since the read began: its end ends the display.
    bool previewStarted_ = false;
};

} // namespace slate
