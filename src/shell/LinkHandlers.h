#pragma once

#include "device/link/LinkRecords.h"
#include "device/protocol/ReplyRecord.h"

#include <cstdint>
#include <functional>

namespace slate {

class ReplyHandlerHost;
class StatusHandlers;

// The link's own reports: link up or down, a package on its way, a processor
// found by the search, the processor's network settings. Runs on the window
// thread.
//
// A link that opens (bound, connected, port open) only asks the processor for
// its state; the lamp shows the link up at the processor's first answer (the
// watchdog's re-arm) and down when the link closes or the processor falls
// silent; while it is down on a link left open, the processor is asked at a
// slower pace until it answers. The lamp's change comes back here, never to
// the link, so showing the link up reports no new link-up.
class LinkHandlers {
public:
    LinkHandlers(ReplyHandlerHost &host, StatusHandlers &status);

    void OnLinkState(const LinkState &state);
    // Opens the TCP link that carries pictures for an upload through open
    // (the work area's connect, whose done(ok) comes on the window thread):
    // when it comes up beside a link that answers already, it asks nothing
    // and starts no read-back (which would empty the model under the
    // upload). done(ok) follows the opening's result.
    using TcpOpener = std::function<void(std::function<void(bool ok)> done)>;
    void OpenUploadLink(const TcpOpener &open, std::function<void(bool ok)> done);
    // The lamp went up or down.
    void OnLampChanged(bool up);
    // The watchdog's time passed without an answer: a processor that
    // answered is shown gone, on a serial line as on the network (a pulled
    // cable leaves the port open, a processor switched off says nothing). A
    // network link that opened and never answered in that time is told once.
    void OnWatchdogExpired();
    // The processor answered (the watchdog re-armed).
    void OnProcessorAnswered();
    // The slower poll of a link left open while its processor is silent;
    // on a serial line, changes written since the last telling are told.
    void OnSilentPollTick();
    void OnPackageSent();
    // Each loss of changes is told: they may not have reached the processor,
    // and a read-back shows what it holds (while the lamp is off, its
    // return reads it back). One box at a time: a loss while it is open is
    // told by it; one box per silence. Questions alone lost change nothing
    // there: not told.
    void OnSendsGivenUp(const SendsGivenUp &givenUp);
    void OnDeviceFound(const DeviceFound &found);
    void OnReplyNetworkConfig(const ReplyRecord &record);

private:
    // Device state asked for and polled; its first report after this may
    // start the power-up read-back.
    void AskDeviceState();
    void StopPolls();
    // A serial processor acknowledges nothing: changes written after its
    // last answer, into a line it no longer answers on, are told once (the
    // fall silent, each slow poll, its return), as the network queue's
    // give-ups are.
    void TellChangesSentIntoSilence();
    // Every telling of lost changes passes here: one box at a time, and
    // while the processor is silent one box for the whole silence (it tells
    // of the changes made until the processor answers again, whose return
    // reads its state back). `unanswered`: the box says the processor is
    // silent.
    void TellLostChanges(bool unanswered);

    ReplyHandlerHost &m_host;
    StatusHandlers &m_status;
    // The box telling of lost changes is open (or about to show).
    bool m_lostChangesTold = false;
    // A box told of changes lost into the silence under way (since the
    // lamp last fell).
    bool m_silenceTold = false;
    // Serial changes written when the processor last answered, and when
    // they were last told.
    std::uint64_t m_changesAnswered = 0;
    std::uint64_t m_changesTold = 0;
    // The lamp went down while the link stayed open: its rise is the
    // processor's return.
    bool m_silentOnOpenLink = false;
    // Opened and already asking, not yet answered.
    bool m_openedUnanswered = false;
    // That nothing answered was told for this opening.
    bool m_nothingAnsweredTold = false;
    // The TCP link is being opened for a picture upload.
    bool m_uploadLinkExpected = false;
};

} // namespace slate
