#include "shell/sync/SyncLink.h"

#include "device/link/CFXSocket.h"

#include <algorithm>

namespace slate {

SyncLink SyncLink::ForSocket(CFXSocket &s)
{
    SyncLink link;
    link.sendCommand = [&s](std::uint16_t id, const CommandFrame::Params &params) { s.SendCommand(id, params); };
    link.sendScene = [&s](const ScenePackage &p) { s.SendScene(p.a, p.b, p.c, p.d, int(p.kind), p.data); };
    link.isSerial = [&s] { return s.GetLinkType() == CFXSocket::Serial; };
    link.commandsSettled = [&s] { return s.PendingCommands() == 0 && s.PacedSends() == 0; };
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
