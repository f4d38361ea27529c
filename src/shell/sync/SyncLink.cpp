/*
 * Wires the state-sync link to the socket and sends short command frames: ForSocket fills each
 * callback with a call into the socket and sends every departure notice through the thread hop,
 * and send builds a frame's parameters from a few leading bytes.
 */
#include "shell/sync/SyncLink.h"

#include "device/link/CFXSocket.h"
#include "device/link/ThreadHop.h"

#include <algorithm>

namespace slate {

SyncLink SyncLink::ForSocket(CFXSocket &s, QObject *owner)
{
    // A notice comes on the link's sender or I/O thread; the sequences
    // take it on their own.
    const ThreadHop::Poster hop = (new ThreadHop(owner))->poster();
    // Every lambda holds the socket by reference, so the socket must outlive the returned link and
    // all its copies.
    SyncLink link;
    link.sendCommand = [&s, hop](std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed) {
        s.SendCommand(id, params, TellOnHop(hop, std::move(departed)));
    };
    link.sendScene = [&s, hop](const ScenePackage &p, DepartureNotice departed) {
        s.SendScene(p.a, p.b, p.c, p.d, int(p.kind), p.data, TellOnHop(hop, std::move(departed)));
    };
    link.isSerial = [&s] { return s.GetLinkType() == CFXSocket::Serial; };
    link.commandsSettled = [&s] { return s.PendingCommands() == 0 && s.PacedSends() == 0; };
    link.now = [&s] { return s.Now(); };
    link.wireMs = [&s](std::size_t bytes) { return s.WireMs(bytes); };
    return link;
}

void SyncLink::send(std::uint16_t id, std::initializer_list<std::uint8_t> firstBytes, DepartureNotice departed) const
{
    // The given bytes overwrite the start of blank parameters: {3, 1} sets the first two and
    // leaves the rest blank.
    CommandFrame::Params params = CommandFrame::blankParams();
    std::copy(firstBytes.begin(), firstBytes.end(), params.begin());
    // With no sender, as in a test's link, a departure is told at once, at Now(), which is 0
    // without a clock.
    if (sendCommand)
        sendCommand(id, params, std::move(departed));
    else if (departed)
        departed(Now());
}

} // namespace slate
