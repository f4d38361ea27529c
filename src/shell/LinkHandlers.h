#pragma once

#include "device/link/LinkRecords.h"
#include "device/protocol/ReplyRecord.h"

namespace slate {

class ReplyHandlerHost;
class StatusHandlers;

// The link's own reports: link up or down, a package on its way, a processor
// found by the search, the processor's network settings. Runs on the window
// thread.
class LinkHandlers {
public:
    LinkHandlers(ReplyHandlerHost &host, StatusHandlers &status);

    void OnLinkState(const LinkState &state);
    void OnPackageSent();
    // Told once, until the link comes up again: changes may not have reached
    // the processor, and a read-back shows what it holds.
    void OnSendsGivenUp();
    void OnDeviceFound(const DeviceFound &found);
    void OnReplyNetworkConfig(const ReplyRecord &record);

private:
    ReplyHandlerHost &m_host;
    StatusHandlers &m_status;
    bool m_toldGivenUp = false;
};

} // namespace slate
