#pragma once

#include "device/link/LinkRecords.h"
#include "device/protocol/ReplyRecord.h"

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
// silent. The lamp's change comes back here, never to the link, so showing
// the link up reports no new link-up.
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
    void OnPackageSent();
    // Each loss of changes is told: they may not have reached the processor,
    // and a read-back shows what it holds (while the lamp is off, its
    // return reads it back). One box at a time: a loss while it is open is
    // told by it. Questions alone lost change nothing there: not told.
    void OnSendsGivenUp(const SendsGivenUp &givenUp);
    void OnDeviceFound(const DeviceFound &found);
    void OnReplyNetworkConfig(const ReplyRecord &record);

private:
    // Device state asked for and polled; its first report after this may
    // start the power-up read-back.
    void AskDeviceState();

    ReplyHandlerHost &m_host;
    StatusHandlers &m_status;
    // The box telling of lost changes is open (or about to show).
    bool m_lostChangesTold = false;
    // Opened and already asking, not yet answered.
    bool m_openedUnanswered = false;
    // That nothing answered was told for this opening.
    bool m_nothingAnsweredTold = false;
    // The TCP link is being opened for a picture upload.
    bool m_uploadLinkExpected = false;
};

} // namespace slate
