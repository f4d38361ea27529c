#pragma once

#include "device/link/DepartureNotice.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/UploadReplies.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QObject;

namespace slate {

// What a picture upload through caption packages is for; the processor names
// it in its answers (0x0223) and acknowledgements (0x0222).
enum class BitmapKind : std::uint8_t { Caption = 0, Remark = 1 };

inline constexpr int kBitmapChunkBytes = 1344;

// How an upload ended.
enum class BitmapUploadOutcome {
    Done,     // every chunk acknowledged, the end command sent
    Refused,  // the processor answered the start with "refused"
    NoAnswer, // no answer to the start in time; given up without the end command
    TimedOut, // a chunk stayed unacknowledged after its resends; given up without the end command
    Closed,   // the operator closed the link; given up without the end command, nothing to tell
};

// The start (1) or end (0xFF) command of an upload: [channel, 1 or 0xFF, kind].
CommandFrame::Params BitmapUploadControlParams(std::uint8_t channel, bool start, BitmapKind kind);

struct BitmapUploadTiming {
    int answerWaitMs = 10000; // for the processor's go
    int firstAckWaitMs = 10000;
    int resendWaitMs = 2000;
    int maxResends = 3;
};

// The one picture upload to the processor that may run at a time, shared by
// the caption and the remark uploads so their chunks never interleave:
// announce with 0x0223, wait for the processor's go, send 1344-byte chunks one
// at a time, each acknowledged with its offset, resend an unacknowledged one
// after 10 s and then every 2 s, give up after three resends (no end command:
// the picture is not complete), close a complete one with the end command.
// Each wait counts from when what it waits on has left the wire. Replies of
// another kind, or while nothing runs, are ignored.
//
// One thread (the window thread): the replies arrive through the main
// window's routes, the timer is the owner's.
class CFXSocket;

class BitmapUploadChannel {
public:
    // What the channel needs of the link and of a one-shot timer: start(ms)
    // replaces a running timer; the owner calls OnTimer when it fires. A
    // send's notice is told on the channel's thread once it has left, in
    // the time of `now`, the link's clock.
    struct Ops {
        std::function<void(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed)>
            sendCommand;
        std::function<void(int offset, int length, std::span<const std::uint8_t> data, DepartureNotice departed)>
            sendChunk;
        std::function<void(int ms)> startTimer;
        std::function<void()> stopTimer;
        std::function<std::int64_t()> now;
    };
    using Timing = BitmapUploadTiming;
    struct Request {
        BitmapKind kind = BitmapKind::Remark;
        std::uint8_t channel = 0;
        std::vector<std::uint8_t> bytes; // what the chunks carry, in order
        // Right after the start command (a remark's geometry, a caption's settings).
        std::function<void()> afterStart;
        // The start command has left the wire (a caption's pause counts from it).
        DepartureNotice startDeparted;
        // The go waits for ReleaseGo: what afterStart began (a caption's
        // settings, paced by timers) goes out before the first chunk.
        bool holdGo = false;
        // The go arrived and the first chunk left.
        std::function<void()> started;
        std::function<void(BitmapUploadOutcome)> finished;
    };

    explicit BitmapUploadChannel(Ops ops, Timing timing = {});
    // The program's channel: sends on the link, its timer a child of timerOwner.
    static std::unique_ptr<BitmapUploadChannel> OnLink(CFXSocket &link, QObject *timerOwner);

    bool Busy() const { return m_state != State::Idle; }
    std::optional<BitmapKind> RunningKind() const;

    // Sends the start command and waits for the go; false (nothing sent)
    // while another upload runs.
    bool Begin(Request request);

    // Replies 0x0223 and 0x0222, and the timer.
    void OnUploadAnswer(const BitmapUploadReply &reply);
    void OnChunkAck(const BitmapAckReply &reply);
    void OnTimer();
    // The upload's own sends are out: a go held back starts the chunks now,
    // a later one at once.
    void ReleaseGo();
    // The link went down: an upload under way gives up at once, as when no
    // answer came (no end command, the picture is not whole).
    void OnLinkLost();
    // The operator closed the link: an upload under way ends at once (Closed).
    void OnLinkClosed();

    // Chunks sent so far, resends included (for the progress of a long upload).
    int ChunksSent() const { return m_chunksSent; }
    // The answer or acknowledgement wait is running (a test fires it through
    // OnTimer); it starts when what it waits on has left.
    bool TimerArmed() const { return m_timerArmed; }

private:
    enum class State { Idle, AwaitingAnswer, Sending };

    bool Mine(std::uint8_t kind) const { return Busy() && kind == std::uint8_t(m_request.kind); }
    void StartSending();
    void SendNextChunk(bool first);
    // Sends the pending chunk; its acknowledgement is awaited `ackWaitMs`
    // from its departure.
    void SendPending(int ackWaitMs);
    void Finish(BitmapUploadOutcome outcome, bool sendEnd);
    void StartTimer(int ms);
    void StopTimer();
    // A notice that starts the wait of `ms` once its send has left, unless
    // another send came since or the upload ended; `also` is told as well.
    DepartureNotice WaitAfterDeparture(int ms, DepartureNotice also = {});

    Ops m_ops;
    Timing m_timing;
    State m_state = State::Idle;
    Request m_request;
    std::vector<std::uint8_t> m_chunk;
    int m_offset = 0;
    int m_length = 0;
    int m_taken = 0;
    bool m_pending = false;
    bool m_goHeld = false;     // the go arrived before ReleaseGo
    bool m_released = false;   // ReleaseGo came (or nothing was held)
    int m_retries = 0;
    int m_chunksSent = 0;
    bool m_timerArmed = false;
    // Counts the sends whose departure starts a wait: only the last one's counts.
    std::uint64_t m_waitingSend = 0;
    // Gone with the channel: a notice told later does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace slate
