#include "shell/LinkHandlers.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/RawReplies.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/StatusArea.h"
#include "shell/StatusHandlers.h"

#include <algorithm>
#include <utility>

namespace slate {

LinkHandlers::LinkHandlers(ReplyHandlerHost &host, StatusHandlers &status) : m_host(host), m_status(status) {}

void LinkHandlers::AskDeviceState()
{
    m_status.OnLinkUp();
    m_host.KillTimer(ReplyHandlerHost::kTimerSilentPoll);
    m_host.SendCommand(CMD_GET_DEVICE_STATE, {});
    m_host.SetTimer(ReplyHandlerHost::kTimerDevicePoll, -1);
}

void LinkHandlers::StopPolls()
{
    m_host.KillTimer(ReplyHandlerHost::kTimerDevicePoll);
    m_host.KillTimer(ReplyHandlerHost::kTimerSilentPoll);
}

void LinkHandlers::OnLinkState(const LinkState &state)
{
    // An opening reads by itself; a closed link has no return to read.
    m_silentOnOpenLink = false;
    if (state.up) {
        if (std::exchange(m_uploadLinkExpected, false) && m_host.Status().IsLinkUp())
            return;
        // A second link (TCP beside UDP) may open while the lamp is up already.
        m_openedUnanswered = !m_host.Status().IsLinkUp();
        if (m_openedUnanswered) {
            // The watchdog's wait, counted from the opening, tells whether
            // anyone answers there.
            m_nothingAnsweredTold = false;
            m_host.SetTimer(ReplyHandlerHost::kTimerWatchdog, -1);
        }
        AskDeviceState();
        return;
    }
    m_openedUnanswered = false;
    m_uploadLinkExpected = false;
    m_host.KillTimer(ReplyHandlerHost::kTimerWatchdog);
    if (m_host.IsWorkerRunning())
        m_host.UpdateLinkIndicator(0);
    // A closed link has nothing to poll or watch, lamp shown or not.
    StopPolls();
    m_host.ReportLinkDown(state.closed);
}

void LinkHandlers::OpenUploadLink(const TcpOpener &open, std::function<void(bool ok)> done)
{
    m_uploadLinkExpected = true;
    open([this, done = std::move(done)](bool ok) {
        // A failed opening leaves the next link's coming up as ever.
        if (!ok)
            m_uploadLinkExpected = false;
        if (done)
            done(ok);
    });
}

void LinkHandlers::OnLampChanged(bool up)
{
    if (!up) {
        // A silence begins: its first loss of changes is told.
        m_silenceTold = false;
        m_host.KillTimer(ReplyHandlerHost::kTimerDevicePoll);
        // Open still: asked at a slower pace, so that its return is seen.
        m_silentOnOpenLink = m_host.IsLinkOpen();
        if (m_silentOnOpenLink)
            m_host.SetTimer(ReplyHandlerHost::kTimerSilentPoll, -1);
        return;
    }
    if (m_openedUnanswered) {
        m_openedUnanswered = false; // the opening asked already
        return;
    }
    // The processor is back after it fell silent: its state is asked for
    // again, as after an opening. A network processor's first state report
    // then reads it back; a serial one reports no state the read could
    // wait for, so it is read back now, as its connect does.
    TellChangesSentIntoSilence();
    AskDeviceState();
    if (std::exchange(m_silentOnOpenLink, false) && m_host.IsSerialLink())
        m_host.RequestReadBack();
}

void LinkHandlers::OnProcessorAnswered()
{
    m_changesAnswered = m_host.SerialChangesSent();
}

void LinkHandlers::OnWatchdogExpired()
{
    if (!m_host.Status().IsLinkUp()) {
        // A network link opened and never answered: the lamp alone would not
        // tell the operator that nobody is at that address. Told once.
        if (m_openedUnanswered && !m_host.IsSerialLink() && !std::exchange(m_nothingAnsweredTold, true))
            m_host.TellNothingAnswered();
        return; // shown down already: nothing more to tell
    }
    m_host.UpdateLinkIndicator(0);
    m_host.EndWaitsForLostLink();
    TellChangesSentIntoSilence();
}

void LinkHandlers::OnSilentPollTick()
{
    // Closed meanwhile by the operator (a COM disconnect).
    if (!m_host.IsLinkOpen()) {
        m_host.KillTimer(ReplyHandlerHost::kTimerSilentPoll);
        return;
    }
    TellChangesSentIntoSilence();
    m_host.SendCommand(CMD_GET_DEVICE_STATE, {});
}

void LinkHandlers::TellChangesSentIntoSilence()
{
    // A network link's queue tells what it gave up unacknowledged.
    if (!m_host.IsSerialLink())
        return;
    const std::uint64_t sent = m_host.SerialChangesSent();
    const std::uint64_t untold = std::max(m_changesAnswered, m_changesTold);
    m_changesTold = sent;
    // Only changes written since its last answer and the last telling.
    if (sent > untold)
        TellLostChanges(true);
}

void LinkHandlers::TellLostChanges(bool unanswered)
{
    const bool silent = unanswered || !m_host.Status().IsLinkUp();
    // A box open tells them; one told in this silence said so of these too.
    if (m_lostChangesTold || (silent && m_silenceTold))
        return;
    m_lostChangesTold = true;
    m_silenceTold = silent;
    m_host.TellLostChanges([this] { m_lostChangesTold = false; }, unanswered);
}

void LinkHandlers::OnPackageSent()
{
    m_host.ReArmWatchdog();
    m_host.ReportPackageSent();
}

void LinkHandlers::OnSendsGivenUp(const SendsGivenUp &givenUp)
{
    if (givenUp.changesLost)
        TellLostChanges(false);
}

void LinkHandlers::OnDeviceFound(const DeviceFound &found)
{
    m_host.ReportDeviceFound(found);
}

void LinkHandlers::OnReplyNetworkConfig(const ReplyRecord &record)
{
    if (auto *raw = std::get_if<RawReply18>(&record))
        m_host.ReportNetworkConfig(
            QByteArray(reinterpret_cast<const char *>(raw->bytes.data()), int(raw->bytes.size())));
}

} // namespace slate
