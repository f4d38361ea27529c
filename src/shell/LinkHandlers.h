#pragma once

#include "device/link/LinkRecords.h"
#include "device/protocol/ReplyRecord.h"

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
    // The TCP link is being opened for a picture upload: when it comes up
    // beside a link that answers already, it asks nothing and starts no
    // read-back (which would empty the model under the upload). False once
    // the opening failed.
    void ExpectUploadLink(bool expected) { m_uploadLinkExpected = expected; }
    // The lamp went up or down.
    void OnLampChanged(bool up);
    // The watchdog's time passed without an answer: a processor that
    // answered is shown gone, on a serial line as on the network (a pulled
    // cable leaves the port open, a processor switched off says nothing).
    void OnWatchdogExpired();
    void OnPackageSent();
    // Changes among them are told once, until the link comes up again: they
    // may not have reached the processor, and a read-back shows what it
    // holds. Questions alone lost change nothing there, and a link that is
    // down is read back when it returns: neither is asked about.
    void OnSendsGivenUp(const SendsGivenUp &givenUp);
    void OnDeviceFound(const DeviceFound &found);
    void OnReplyNetworkConfig(const ReplyRecord &record);

private:
    // Device state asked for and polled; its first report after this may
    // start the power-up read-back.
    void AskDeviceState();

    ReplyHandlerHost &m_host;
    StatusHandlers &m_status;
    bool m_toldGivenUp = false;
    // Opened and already asking, not yet answered.
    bool m_openedUnanswered = false;
    bool m_uploadLinkExpected = false;
};

} // namespace slate
