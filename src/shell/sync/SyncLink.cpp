#include "shell/sync/SyncLink.h"

#include "device/link/CFXSocket.h"

#include <algorithm>

namespace slate {

SyncLink SyncLink::ForSocket()
{
    SyncLink link;
    link.sendCommand = [](std::uint16_t id, const CommandFrame::Params &params) {
        if (CFXSocket *s = CFXSocket::GetInstance())
            s->SendCommand(id, params);
    };
    link.sendScene = [](const ScenePackage &p) {
        if (CFXSocket *s = CFXSocket::GetInstance())
            s->SendScene(p.a, p.b, p.c, p.d, int(p.kind), p.data);
    };
    link.isSerial = [] {
        CFXSocket *s = CFXSocket::GetInstance();
        return s && s->GetLinkType() == CFXSocket::Serial;
    };
    link.commandsSettled = [] {
        CFXSocket *s = CFXSocket::GetInstance();
        return !s || (s->PendingCommands() == 0 && s->PacedSends() == 0);
    };
    return link;
}

void SyncLink::send(std::uint16_t id, std::initializer_list<std::uint8_t> firstBytes) const
{
    CommandFrame::Params params = CommandFrame::blankParams();
    std::copy(firstBytes.begin(), firstBytes.end(), params.begin());
    if (sendCommand)
        sendCommand(id, params);
}

} // namespace slate
