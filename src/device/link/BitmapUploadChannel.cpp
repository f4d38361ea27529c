/*
 * Runs one picture upload at a time as a state machine: Idle, then AwaitingAnswer after the start
 * command, then Sending one chunk at a time, then back to Idle through Finish. Every wait starts
 * only when the send it waits on has left the wire. WaitAfterDeparture hands out a notice stamped
 * with m_waitingSend, and only a notice with the latest stamp arms the timer. Replies and timer
 * firings move the state. OnLink wires the Ops to a CFXSocket, a single-shot QTimer and a
 * ThreadHop that carries departure notices back to the owner's thread.
 */
#include "device/link/BitmapUploadChannel.h"

#include "device/link/CFXSocket.h"
#include "device/link/ThreadHop.h"

#include <QTimer>

#include <algorithm>

namespace slate {

namespace {

constexpr std::uint8_t kControlStart = 0x01;
constexpr std::uint8_t kControlEnd = 0xFF;
constexpr std::uint8_t kAnswerGo = 0;
constexpr std::uint8_t kAnswerRefused = 1;

} // namespace

CommandFrame::Params BitmapUploadControlParams(std::uint8_t channel, bool start, BitmapKind kind)
{
    CommandFrame::Params p;
    // Bytes after the first three keep the fill value.
    p.fill(0x55);
    p[0] = channel;
    p[1] = start ? kControlStart : kControlEnd;
    p[2] = std::uint8_t(kind);
    return p;
}

BitmapUploadChannel::BitmapUploadChannel(Ops ops, Timing timing) : m_ops(std::move(ops)), m_timing(timing) {}

// The timer and the hop are children of timerOwner, so Qt deletes them with it. The link is
// captured by reference and has to outlive the channel.
std::unique_ptr<BitmapUploadChannel> BitmapUploadChannel::OnLink(CFXSocket &link, QObject *timerOwner)
{
    auto *timer = new QTimer(timerOwner);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // the resends' 2 s are a pause on the wire
    const ThreadHop::Poster hop = (new ThreadHop(timerOwner))->poster();
    Ops ops;
    ops.sendCommand = [&link, hop](std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed) {
        link.SendCommand(id, params, TellOnHop(hop, std::move(departed)));
    };
    ops.sendChunk = [&link, hop](int offset, int length, std::span<const std::uint8_t> data,
                                 DepartureNotice departed) {
        link.SendCaption(offset, length, data, TellOnHop(hop, std::move(departed)));
    };
    ops.startTimer = [timer](int ms) { timer->start(ms); };
    ops.stopTimer = [timer] { timer->stop(); };
    ops.now = [&link] { return link.Now(); };
    auto channel = std::make_unique<BitmapUploadChannel>(std::move(ops));
    QObject::connect(timer, &QTimer::timeout, timer, [raw = channel.get()] { raw->OnTimer(); });
    return channel;
}

std::optional<BitmapKind> BitmapUploadChannel::RunningKind() const
{
    if (!Busy())
        return std::nullopt;
    return m_request.kind;
}

bool BitmapUploadChannel::Begin(Request request)
{
    // The per-upload state is reset below, and m_released is true from the start unless the
    // request holds the go.
    if (Busy())
        return false;
    m_request = std::move(request);
    m_state = State::AwaitingAnswer;
    m_pending = false;
    m_goHeld = false;
    m_released = !m_request.holdGo;
    m_retries = 0;
    m_offset = m_length = m_taken = 0;
    m_chunksSent = 0;
    // The answer wait counts from the start command's departure, and the request's own
    // startDeparted is told as well.
    DepartureNotice departed = WaitAfterDeparture(m_timing.answerWaitMs, m_request.startDeparted);
    if (m_ops.sendCommand)
        m_ops.sendCommand(CMD_BITMAP_UPLOAD_CONTROL, BitmapUploadControlParams(m_request.channel, true, m_request.kind),
                          std::move(departed));
    // afterStart runs after the start command has been handed to the link, so anything it sends
    // follows that command.
    if (m_request.afterStart)
        m_request.afterStart();
    return true;
}

DepartureNotice BitmapUploadChannel::WaitAfterDeparture(int ms, DepartureNotice also)
{
    StopTimer();
    const std::uint64_t send = ++m_waitingSend;
    // The weak pointer expires with the channel, so a notice told later touches nothing. The stamp
    // check means that when a chunk is acknowledged before its notice arrives, the ++m_waitingSend
    // from that acknowledgement keeps the old notice from arming the timer.
    return [this, alive = std::weak_ptr<bool>(m_alive), send, ms, also = std::move(also)](std::int64_t departedMs) {
        if (alive.expired())
            return;
        if (also)
            also(departedMs);
        if (send == m_waitingSend && Busy())
            StartTimer(MsLeftAfter(departedMs, ms, m_ops.now ? m_ops.now() : departedMs));
    };
}

void BitmapUploadChannel::OnUploadAnswer(const BitmapUploadReply &reply)
{
    // A go for an upload that is already sending (a duplicate) or that nobody
    // asked for changes nothing.
    if (m_state != State::AwaitingAnswer || !Mine(reply.value1))
        return;
    if (reply.value0 == kAnswerRefused) {
        Finish(BitmapUploadOutcome::Refused, false);
        return;
    }
    // Unknown answer values, and a second go while one is held, change nothing.
    if (reply.value0 != kAnswerGo || m_goHeld)
        return;
    StopTimer();
    if (!m_released) {
        // The answer timer is already stopped, so the upload waits here with no deadline until
        // ReleaseGo.
        m_goHeld = true; // the upload's own sends are not all out yet
        return;
    }
    StartSending();
}

void BitmapUploadChannel::ReleaseGo()
{
    if (m_state != State::AwaitingAnswer || m_released)
        return;
    m_released = true;
    if (m_goHeld)
        StartSending();
}

void BitmapUploadChannel::StartSending()
{
    m_goHeld = false;
    m_state = State::Sending;
    SendNextChunk(true);
    if (m_request.started)
        m_request.started();
}

void BitmapUploadChannel::OnChunkAck(const BitmapAckReply &reply)
{
    // Only a positive acknowledgement for this upload's kind counts.
    if (m_state != State::Sending || !Mine(reply.value5) || reply.value0 != 1)
        return;
    if (m_pending && reply.offset == m_offset) {
        m_pending = false;
        ++m_waitingSend; // a chunk still to leave waits for nothing more
        StopTimer();
    }
    // Any acknowledgement of this kind clears the resend count, even one for another offset.
    m_retries = 0;
    if (m_pending)
        return; // an acknowledgement of another offset: the pending chunk keeps waiting
    // Example with 3000 bytes: the chunks go at offsets 0, 1344 and 2688, the last carrying 312
    // bytes. After its acknowledgement m_taken is 3000, so the upload finishes as Done and the end
    // command goes out.
    if (m_taken < int(m_request.bytes.size()))
        SendNextChunk(false);
    else
        Finish(BitmapUploadOutcome::Done, true);
}

void BitmapUploadChannel::StartTimer(int ms)
{
    m_timerArmed = true;
    if (m_ops.startTimer)
        m_ops.startTimer(ms);
}

void BitmapUploadChannel::StopTimer()
{
    m_timerArmed = false;
    if (m_ops.stopTimer)
        m_ops.stopTimer();
}

void BitmapUploadChannel::OnTimer()
{
    StopTimer(); // one-shot: it fired (or a test fired it early)
    switch (m_state) {
    case State::Idle:
        return;
    case State::AwaitingAnswer:
        if (m_goHeld)
            return; // the go came; the upload's own sends are still on their way
        // Given up: no end command, which would tell the processor the picture is complete.
        Finish(BitmapUploadOutcome::NoAnswer, false);
        return;
    case State::Sending:
        if (!m_pending)
            return;
        // With the defaults the chunk waits 10000 ms, then each resend waits 2000 ms. The timer
        // firing after the third resend finds m_retries at 3 and ends the upload, so the chunk
        // goes out four times in all.
        if (m_retries >= m_timing.maxResends) {
            Finish(BitmapUploadOutcome::TimedOut, false);
            return;
        }
        ++m_retries;
        SendPending(m_timing.resendWaitMs);
        return;
    }
}

void BitmapUploadChannel::SendNextChunk(bool first)
{
    // The first chunk's unused bytes are 0xFF, those of the later ones 0x00.
    m_chunk.assign(kBitmapChunkBytes, first ? 0xFF : 0x00);
    if (!first)
        m_offset += m_length;
    const int left = int(m_request.bytes.size()) - m_taken;
    m_length = std::clamp(left, 0, kBitmapChunkBytes);
    std::copy_n(m_request.bytes.begin() + m_taken, m_length, m_chunk.begin());
    m_taken += m_length;
    m_pending = true;
    SendPending(m_timing.firstAckWaitMs);
}

void BitmapUploadChannel::SendPending(int ackWaitMs)
{
    // Resends count too, and each send gets a new stamp, so only its own departure arms the timer.
    ++m_chunksSent;
    DepartureNotice departed = WaitAfterDeparture(ackWaitMs);
    if (m_ops.sendChunk)
        m_ops.sendChunk(m_offset, m_length, m_chunk, std::move(departed));
}

void BitmapUploadChannel::OnLinkLost()
{
    // The outcome is NoAnswer whether the upload was awaiting the go or sending.
    if (Busy())
        Finish(BitmapUploadOutcome::NoAnswer, false);
}

void BitmapUploadChannel::OnLinkClosed()
{
    if (Busy())
        Finish(BitmapUploadOutcome::Closed, false);
}

void BitmapUploadChannel::Finish(BitmapUploadOutcome outcome, bool sendEnd)
{
    StopTimer();
    ++m_waitingSend;
    // The state is cleared before finished runs, so that callback may Begin the next upload. The
    // ++m_waitingSend above keeps any outstanding notice from arming the timer.
    const Request request = std::move(m_request);
    m_request = {};
    m_state = State::Idle;
    m_pending = false;
    m_goHeld = false;
    m_retries = 0;
    m_chunk.clear();
    // The end command waits on nothing, so it carries an empty notice.
    if (sendEnd && m_ops.sendCommand)
        m_ops.sendCommand(CMD_BITMAP_UPLOAD_CONTROL, BitmapUploadControlParams(request.channel, false, request.kind),
                          {});
    if (request.finished)
        request.finished(outcome);
}

} // namespace slate
