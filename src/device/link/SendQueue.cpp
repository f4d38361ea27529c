/*
 * Keeps two fixed rings of slots, one for commands and one for large packages, and marks each slot
 * busy from enqueue until an acknowledgement retires it or the queues are emptied. Step sends the
 * command head before the package head, and only while the sender is idle. Once a head is out,
 * Step waits the resend interval, then marks the sender idle again so the same head goes out once
 * more. Past the resend limit it gives up and empties both rings. MatchAck retires only a head
 * that has actually gone out, and the first enqueue after a give-up lets the sender run again.
 */
#include "device/link/SendQueue.h"

#include "device/protocol/CommandQueries.h"

#include <algorithm>

namespace slate {

namespace {

// Compares the kind's magic with the package's leading bytes, so the package must hold at least as
// many bytes as the magic.
bool IsOfKind(const LargePackage &package, LargePackageKind kind)
{
    const auto &magic = LargePackage::magic(kind);
    return std::equal(magic.begin(), magic.end(), package.bytes().begin());
}

// Whoever sent it waits on its answer and tells the operator itself when it
// does not come: a caption chunk's upload, a scene package's download (the
// write-back's exchange, cut).
bool ToldByItsSender(const LargePackage &package)
{
    return IsOfKind(package, LargePackageKind::Caption) || IsOfKind(package, LargePackageKind::Scene);
}

} // namespace

// Both enqueue paths call this under the lock. A give-up leaves the sender busy with nothing out,
// which stalls Step until a new frame arrives; clearing the stop here lets the next Step send it.
void SendQueue::RestartAfterGiveUp()
{
    if (m_bQueueReset) {
        m_bQueueReset = false;
        m_bSenderIdle = true;
    }
}

bool SendQueue::EnqueueCommand(const CommandFrame &frame, DepartureNotice departed)
{
    std::lock_guard lock(m_lock);
    RestartAfterGiveUp();
    // The tail slot can only still be busy when the ring is full and has wrapped onto the head:
    // with 40 slots, the 41st command not yet retired is refused here.
    if (m_cmdBusy[m_nCmdTail]) {
        ++m_counters.droppedCommands;
        return false;
    }
    m_cmdQueue[m_nCmdTail] = frame;
    m_cmdBusy[m_nCmdTail] = true;
    m_cmdDeparted[m_nCmdTail] = std::move(departed);
    m_nCmdTail = (m_nCmdTail + 1) % kCommandSlots;
    ++m_counters.acceptedCommands;
    return true;
}

bool SendQueue::EnqueuePackage(const LargePackage &package, DepartureNotice departed)
{
    std::lock_guard lock(m_lock);
    RestartAfterGiveUp();
    if (m_pkgBusy[m_nPkgTail]) {
        ++m_counters.droppedPackages;
        return false;
    }
    m_pkgQueue[m_nPkgTail] = package;
    m_pkgBusy[m_nPkgTail] = true;
    m_pkgDeparted[m_nPkgTail] = std::move(departed);
    m_nPkgTail = (m_nPkgTail + 1) % kPackageSlots;
    ++m_counters.acceptedPackages;
    return true;
}

// Callers hold the lock. Step moves a head's notice into its result and clears the slot, so only
// notices of frames never handed out remain to be collected.
void SendQueue::Empty(std::vector<DepartureNotice> &dropped)
{
    // A head already sent was told at its sending; the others never go.
    const auto take = [&dropped](auto &notices) {
        for (DepartureNotice &n : notices) {
            if (n)
                dropped.push_back(std::move(n));
            n = {};
        }
    };
    take(m_cmdDeparted);
    take(m_pkgDeparted);
    // With the tick at kNever, Step's time-out check cannot fire while nothing is out.
    m_lastSendTick = kNever;
    m_nResendCount = 0;
    m_nCmdHead = m_nCmdTail = m_nPkgHead = m_nPkgTail = 0;
    m_cmdBusy.fill(false);
    m_pkgBusy.fill(false);
    m_cmdHeadSent = m_pkgHeadSent = false;
}

bool SendQueue::GiveUp(StepResult &result)
{
    bool changesLost = false;
    for (std::size_t i = 0; i < m_cmdBusy.size(); ++i) {
        if (!m_cmdBusy[i])
            continue;
        ++m_counters.lostInGiveUp;
        // A busy command counts as a lost change unless OnlyAsks holds for it; a busy package
        // counts unless it is a caption chunk or a scene package.
        changesLost = changesLost || !OnlyAsks(m_cmdQueue[i]);
    }
    for (std::size_t i = 0; i < m_pkgBusy.size(); ++i) {
        if (!m_pkgBusy[i])
            continue;
        ++m_counters.lostInGiveUp;
        changesLost = changesLost || !ToldByItsSender(m_pkgQueue[i]);
    }
    ++m_counters.giveUps;
    Empty(result.dropped);
    // The sender stays busy and Stopped reports true until the next enqueue. In between, Step
    // neither sends nor times out, because the send tick is kNever.
    m_bSenderIdle = false;
    m_bQueueReset = true;
    return changesLost;
}

std::vector<DepartureNotice> SendQueue::Reset()
{
    std::lock_guard lock(m_lock);
    std::vector<DepartureNotice> dropped;
    Empty(dropped);
    // Unlike a give-up, this leaves the sender idle and not stopped, so the next Step may send at
    // once.
    m_bSenderIdle = true;
    m_bQueueReset = false;
    return dropped;
}

SendQueue::StepResult SendQueue::Step(std::int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    StepResult result;
    if (m_bSenderIdle) {
        if (m_cmdBusy[m_nCmdHead]) {
            const auto &bytes = m_cmdQueue[m_nCmdHead].bytes();
            result.send.assign(bytes.begin(), bytes.end());
            result.kind = Kind::Command;
            // Only the first sending carries the notice; a resend finds the slot already cleared
            // and hands out none.
            result.departed = std::move(m_cmdDeparted[m_nCmdHead]);
            m_cmdDeparted[m_nCmdHead] = {};
        } else if (m_pkgBusy[m_nPkgHead]) {
            const auto &bytes = m_pkgQueue[m_nPkgHead].bytes();
            result.send.assign(bytes.begin(), bytes.end());
            result.kind = Kind::Package;
            result.departed = std::move(m_pkgDeparted[m_nPkgHead]);
            m_pkgDeparted[m_nPkgHead] = {};
        } else {
            return result;
        }
        m_bSenderIdle = false;
        // A resend arrives here with the count already raised, so only the first pass after a
        // retire or a reset reports firstSending.
        result.firstSending = m_nResendCount == 0;
        (result.kind == Kind::Command ? m_cmdHeadSent : m_pkgHeadSent) = true;
        m_lastSendTick = nowMs;
        ++m_counters.sendings;
        return result;
    }
    // With the default timing, a head sent at 1000 ms is not resent before 4000 ms; MarkSent may
    // push that tick later.
    if (m_lastSendTick == kNever || nowMs - m_lastSendTick < m_timing.resendAfterMs)
        return result;
    // With maxResends 3, there is one sending and three resends, each 3000 ms apart, and the
    // fourth time-out gives up 12000 ms after the first sending, which matches KeptMs.
    if (++m_nResendCount <= m_timing.maxResends) {
        m_bSenderIdle = true; // the next step sends the same head again
        return result;
    }
    result.changesLost = GiveUp(result);
    result.gaveUp = true;
    return result;
}

void SendQueue::MarkSent(std::int64_t departedMs)
{
    std::lock_guard lock(m_lock);
    // Only while its acknowledgement is awaited: one that came meanwhile
    // retired the head, and the next step starts afresh.
    if (!m_bSenderIdle && m_lastSendTick != kNever)
        m_lastSendTick = std::max(m_lastSendTick, departedMs);
}

// The caller holds the lock and has checked that this head is busy and has gone out. Resetting the
// count lets the next head's sending report firstSending.
void SendQueue::Retire(Kind kind)
{
    if (kind == Kind::Command) {
        m_cmdBusy[m_nCmdHead] = false;
        m_nCmdHead = (m_nCmdHead + 1) % kCommandSlots;
        m_cmdHeadSent = false;
        ++m_counters.acknowledgedCommands;
    } else {
        m_pkgBusy[m_nPkgHead] = false;
        m_nPkgHead = (m_nPkgHead + 1) % kPackageSlots;
        m_pkgHeadSent = false;
        ++m_counters.acknowledgedPackages;
    }
    m_bSenderIdle = true;
    m_nResendCount = 0;
}

SendQueue::Kind SendQueue::MatchAck(const AckPayload &ack)
{
    std::lock_guard lock(m_lock);
    // Only a frame that went out can be acknowledged: a late duplicate must not
    // retire an identical frame still waiting its turn.
    if (m_cmdHeadSent && m_cmdBusy[m_nCmdHead] && ack.acknowledges(m_cmdQueue[m_nCmdHead])) {
        Retire(Kind::Command);
        return Kind::Command;
    }
    if (m_pkgHeadSent && m_pkgBusy[m_nPkgHead] && ack.acknowledges(m_pkgQueue[m_nPkgHead])) {
        Retire(Kind::Package);
        return Kind::Package;
    }
    return Kind::None;
}

int SendQueue::PendingCommands() const
{
    std::lock_guard lock(m_lock);
    int n = 0;
    // Counts every busy slot, including a head that has gone out and still awaits its
    // acknowledgement.
    for (bool busy : m_cmdBusy)
        n += busy ? 1 : 0;
    return n;
}

int SendQueue::PendingPackages() const
{
    std::lock_guard lock(m_lock);
    int n = 0;
    for (bool busy : m_pkgBusy)
        n += busy ? 1 : 0;
    return n;
}

bool SendQueue::AwaitingAck() const
{
    std::lock_guard lock(m_lock);
    return m_cmdHeadSent || m_pkgHeadSent;
}

bool SendQueue::HasWork() const
{
    std::lock_guard lock(m_lock);
    const auto busy = [](bool b) { return b; };
    return std::any_of(m_cmdBusy.begin(), m_cmdBusy.end(), busy)
           || std::any_of(m_pkgBusy.begin(), m_pkgBusy.end(), busy);
}

bool SendQueue::Stopped() const
{
    std::lock_guard lock(m_lock);
    return m_bQueueReset;
}

SendQueue::Counters SendQueue::counters() const
{
    std::lock_guard lock(m_lock);
    return m_counters;
}

} // namespace slate
