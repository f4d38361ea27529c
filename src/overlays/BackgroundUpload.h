#pragma once

#include "device/link/DepartureNotice.h"
#include "device/protocol/CommandFrame.h"
#include "device/tables/PortId.h"
#include "overlays/BmpPicture.h"

#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace slate {

// One background slot to fill from a bitmap file.
struct BackgroundUploadJob {
    int output = 0;  // index in the output table
    int slot = 0;    // 0..2
    PortId port = 0;
    QString name;    // the output's name, for the messages
    QString path;
};

// What the upload sends: commands by the command channel, chunks by TCP. A
// command's notice is told on the window thread once it has left, in the
// time of `now`, the link's clock.
struct BackgroundUploadLink {
    std::function<void(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed)> sendCommand;
    std::function<void(int offset, int length, std::span<const std::uint8_t> data)> sendChunk;
    std::function<std::int64_t()> now;
};

// Timers by id, armed for a period and killed; the owner calls OnTimer when
// one falls due. A test drives them by hand.
struct OverlayTimers {
    std::function<void(int id, int periodMs)> arm;
    std::function<void(int id)> kill;
};

// What the operator sees of an upload.
struct BackgroundUploadView {
    std::function<void(const QString &text, int range, int position)> progress;
    std::function<void()> closeProgress;
    std::function<void(const QString &text)> message;
    std::function<void(bool enabled)> enablePanel;
    // A slot was started (erase sent, or refused before): it is no longer selected.
    std::function<void(const BackgroundUploadJob &job)> slotStarted;
    // The processor erased the slot and takes this file into it.
    std::function<void(const BackgroundUploadJob &job)> slotFilling;
    std::function<void()> finished;
};

// The upload of background pictures: for each slot in turn the processor
// erases it, takes the picture's size, then the picture in acknowledged
// chunks, one outstanding, and the end command. Runs on the window thread,
// driven by the replies and its timers; nothing waits.
class BackgroundUpload {
public:
    enum : int {
        kTimerAck = 100,        // a chunk unacknowledged: resend
        kTimerErase = 105,      // no erase answer: skip the slot
        kTimerHeaderPause = 106 // the pause between the header and the first chunk
    };
    static constexpr int kAckPeriodMs = 2000;
    static constexpr int kErasePeriodMs = 60000;
    // The first chunk (by TCP) follows the header (by the command channel,
    // where it may wait its turn) 200 ms after the header has left.
    static constexpr int kHeaderPauseMs = 200;

    enum class Phase { Idle, Erasing, HeaderPause, Transferring };

    struct Texts {
        QString title;       // "Setting Background"
        QString erasePrefix; // "Erase Output Port:"
        QString indexPrefix; // "Index:"
    };

    BackgroundUpload(BackgroundUploadLink link, OverlayTimers timers, BackgroundUploadView view);
    ~BackgroundUpload();

    void SetTexts(Texts texts) { texts_ = std::move(texts); }
    // Starts the jobs in order; false (nothing done) when there are none or a
    // run is going on.
    bool Start(std::vector<BackgroundUploadJob> jobs);
    bool Running() const { return running_; }
    Phase CurrentPhase() const { return phase_; }

    // Replies and timers (window thread).
    void OnEraseDone(int portIndex, int card, int slot, bool erased);
    void OnUploadStatus(int status, std::int64_t offset);
    void OnTimer(int id);
    // The link went down: the run ends at once, no slot after it started
    // (each would wait out its erase). The slots not stored, the one under
    // way first; none when no run was going on.
    std::vector<BackgroundUploadJob> OnLinkLost();

    // For tests and the progress.
    bool ChunkPending() const { return pending_; }
    std::int64_t PendingOffset() const { return pendingOffset_; }
    int StepsDone() const { return steps_; }
    int TotalSteps() const { return totalSteps_; }

private:
    void NextSlot();
    void EraseSlot(const BackgroundUploadJob &job);
    void BeginTransfer();
    void SendChunk(std::int64_t offset, int length);
    void Advance();
    void SkipSlot(const QString &text);
    void EndRun();
    void CloseFile();
    void ShowPercent();
    QString OutputText(const char *english, const char *chinese, const char *russian) const;

    BackgroundUploadLink link_;
    OverlayTimers timers_;
    BackgroundUploadView view_;
    Texts texts_;

    bool running_ = false;
    Phase phase_ = Phase::Idle;
    std::deque<BackgroundUploadJob> jobs_;
    BackgroundUploadJob current_;
    int totalSteps_ = 0;
    int steps_ = 0;
    int slotNumber_ = 0; // slots taken from the list so far

    QFile file_;
    BmpInfo info_;
    std::unique_ptr<BmpRowStream> stream_;
    std::array<std::uint8_t, 1344> chunk_{};
    std::int64_t offset_ = 0;
    int length_ = 0;
    bool pending_ = false;
    std::int64_t pendingOffset_ = 0;
    int pendingLength_ = 0;
    std::array<std::uint8_t, 1344> resend_{};
    int retryCount_ = 0;
    std::int64_t retryOffset_ = 0;
    // Counts the headers sent: a notice of an earlier one starts no pause.
    std::uint64_t headers_ = 0;
    // Gone with the upload: a notice told later does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The file's problem for the operator, or empty when it is a bitmap the
// processor takes.
QString BackgroundFileProblem(const QString &path);

// What the operator is told of the slots a lost link left without their
// pictures: each slot and its file.
QString LinkLostBackgroundsText(const std::vector<BackgroundUploadJob> &notStored);

} // namespace slate
