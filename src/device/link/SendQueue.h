#pragma once

#include "device/link/DepartureNotice.h"
#include "device/protocol/AckPayload.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/LargePackage.h"

#include <array>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace slate {

// The two send queues of the network link and their pacing rules: one frame
// awaiting acknowledgement at a time, the short queue first, a resend after
// `resendAfterMs` without acknowledgement, and after `maxResends` resends the
// next time-out empties both queues. Times are milliseconds of a steady clock
// that the caller passes in, so tests drive the timeline. All operations are
// safe from any thread.
class SendQueue {
public:
    static constexpr int kCommandSlots = 40;
    static constexpr int kPackageSlots = 30;

    struct Timing {
        std::int64_t resendAfterMs = 3000;
        int maxResends = 3;
        // How long a frame is kept unacknowledged before it is given up.
        std::int64_t KeptMs() const { return resendAfterMs * (maxResends + 1); }
    };

    enum class Kind { None, Command, Package };

    struct StepResult {
        std::vector<std::uint8_t> send; // the frame or package to put on the wire, or empty
        Kind kind = Kind::None;
        bool gaveUp = false;
        // Among what the give-up emptied: a frame that changes the processor
        // and whose loss nothing else tells (a command that does more than
        // ask; not a caption chunk, whose upload tells it, nor a scene
        // package, whose download does).
        bool changesLost = false;
        // A first sending: told once `send` is on the wire (MarkSent).
        DepartureNotice departed;
        // `send` goes out for the first time, not as a resend.
        bool firstSending = false;
        // Frames the give-up dropped before their turn came.
        std::vector<DepartureNotice> dropped;
    };

    struct Counters {
        std::uint64_t acceptedCommands = 0;
        std::uint64_t acceptedPackages = 0;
        std::uint64_t droppedCommands = 0;
        std::uint64_t droppedPackages = 0;
        std::uint64_t acknowledgedCommands = 0;
        std::uint64_t acknowledgedPackages = 0;
        std::uint64_t sendings = 0;
        std::uint64_t giveUps = 0;
        std::uint64_t lostInGiveUp = 0;
    };

    SendQueue() = default;
    explicit SendQueue(Timing timing) : m_timing(timing) {}

    // False when the slot at the write position still waits: the frame is
    // dropped (and `departed` left to the caller).
    bool EnqueueCommand(const CommandFrame &frame, DepartureNotice departed = {});
    bool EnqueuePackage(const LargePackage &package, DepartureNotice departed = {});

    // One pacing step at time `nowMs`.
    StepResult Step(std::int64_t nowMs);
    // What the step gave to send has left at `departedMs`: the resend waits
    // count from then, not from the step.
    void MarkSent(std::int64_t departedMs);

    // Matches an acknowledgement against the frame awaiting it. Returns the
    // queue whose head it retired, or Kind::None.
    Kind MatchAck(const AckPayload &ack);

    // Empties both queues at once, as a new connection starts them afresh;
    // returns the notices of the frames that never went out.
    [[nodiscard]] std::vector<DepartureNotice> Reset();

    int PendingCommands() const;
    int PendingPackages() const;
    bool AwaitingAck() const;
    // True while a frame waits to go out or for its acknowledgement, so a
    // later step may send, resend or give up.
    bool HasWork() const;
    bool Stopped() const; // after a give-up, until the next enqueue
    Counters counters() const;

private:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    void RestartAfterGiveUp();
    // Empties both queues; true when a change was among what they held.
    bool GiveUp(StepResult &result);
    void Empty(std::vector<DepartureNotice> &dropped);
    void Retire(Kind kind);

    mutable std::mutex m_lock;
    Timing m_timing;
    std::array<CommandFrame, kCommandSlots> m_cmdQueue{};
    std::array<bool, kCommandSlots> m_cmdBusy{};
    std::array<DepartureNotice, kCommandSlots> m_cmdDeparted{};
    std::vector<LargePackage> m_pkgQueue = std::vector<LargePackage>(kPackageSlots);
    std::array<bool, kPackageSlots> m_pkgBusy{};
    std::array<DepartureNotice, kPackageSlots> m_pkgDeparted{};
    int m_nCmdHead = 0, m_nCmdTail = 0;
    int m_nPkgHead = 0, m_nPkgTail = 0;
    bool m_bSenderIdle = true;
    bool m_bQueueReset = false;
    std::int64_t m_lastSendTick = kNever;
    int m_nResendCount = 0;
    // Whether each head went out and so may be acknowledged.
    bool m_cmdHeadSent = false;
    bool m_pkgHeadSent = false;
    Counters m_counters;
};

} // namespace slate
