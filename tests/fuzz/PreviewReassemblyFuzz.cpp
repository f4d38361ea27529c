// Random datagrams from random senders through one board pair's reassembler:
// every frame handed on must be whole and inside its bounds.
#include "workarea/preview/PreviewReassembler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace slate;

namespace {

constexpr PreviewEndpoint kBoard{0x7F0000ED, kPreviewBoardPort};

class CheckingTarget : public PreviewFrameTarget {
public:
    bool IsPlayerRunning(int player) const override { return player % 5 != 4; }
    void PushFrame(int player, std::span<const std::uint8_t> frame) override
    {
        if (player < 18 || player >= 18 + 18 || player % 5 == 4 || frame.empty() ||
            frame.size() > std::size_t(kPreviewMaxFramePackets) * kPreviewDatagramMax + kPreviewHeaderSize)
            std::abort();
        volatile std::uint8_t sink = frame.front() ^ frame.back();
        (void)sink;
    }
};

} // namespace

// Input: a mode byte, then datagrams each led by a 16-bit length and a flag
// byte (bit 0: from a stranger, bit 1: a time-out follows).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    CheckingTarget target;
    PreviewStreamMode mode;
    if (data[0] & 1) {
        mode.confirmed = true;
        mode.packetHeaders = (data[0] & 2) != 0;
    }
    PreviewReassembler reassembler(1, 36, kBoard, mode, target, 16);
    std::size_t pos = 1;
    while (pos + 3 <= size) {
        const std::size_t length = (std::size_t(data[pos]) << 8 | data[pos + 1]) % 1600;
        const std::uint8_t flags = data[pos + 2];
        pos += 3;
        const std::size_t take = length < size - pos ? length : size - pos;
        const PreviewEndpoint sender = (flags & 1) ? PreviewEndpoint{0x7F0000EE, kPreviewBoardPort} : kBoard;
        reassembler.Feed(std::span<const std::uint8_t>(data + pos, take), sender);
        if (flags & 2)
            reassembler.OnReceiveFailed();
        pos += take;
    }
    reassembler.Reset();
    return 0;
}
