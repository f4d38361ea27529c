#pragma once

#include "workarea/preview/PreviewDatagram.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace slate {

// The stream mode all board pairs share until previews are stopped: whether a
// confirm has come and whether continuation packets carry the header.
struct PreviewStreamMode {
    std::atomic<bool> confirmed{false};
    std::atomic<bool> packetHeaders{false};
    void Reset()
    {
        confirmed = false;
        packetHeaders = false;
    }
};

// Where whole frames go: the players of all pairs, by player index.
class PreviewFrameTarget {
public:
    virtual ~PreviewFrameTarget() = default;
    virtual bool IsPlayerRunning(int player) const = 0;
    virtual void PushFrame(int player, std::span<const std::uint8_t> frame) = 0;
};

// Reassembles the datagrams of one board pair into whole coded frames. Only
// datagrams from the pair's board count. Each packet is recorded once in a
// bitmap, so a duplicate is not counted twice and a frame with a hole (a lost
// or short packet) is never handed on. Runs on the pair's receive thread.
class PreviewReassembler {
public:
    enum class Outcome {
        Dropped,
        Confirmed, // the shared mode was set by this datagram
        Stored, // part of a frame kept
        FrameDone // a whole frame went to its player
    };

    PreviewReassembler(int pair, int playerCount, PreviewEndpoint board, PreviewStreamMode &mode,
                       PreviewFrameTarget &target, int maxFramePackets = kPreviewMaxFramePackets);

    Outcome Feed(std::span<const std::uint8_t> datagram, PreviewEndpoint sender);
    // A failed or timed-out receive: a frame without headers being read is given up.
    void OnReceiveFailed();
    // Every unfinished frame is discarded.
    void Reset();

    int unfinishedFrames() const;

private:
    struct Assembly {
        std::array<std::uint8_t, 7> header{};
        std::uint16_t packetCount = 0;
        std::uint16_t frameNumber = 0;
        std::uint32_t extra = 0;
        int packetsReceived = 0;
        int bytesReceived = 0;
        std::vector<std::uint8_t> buffer; // empty: no frame being assembled
        std::vector<bool> received;
        void Discard()
        {
            buffer = {};
            received = {};
            packetsReceived = 0;
            bytesReceived = 0;
        }
    };

    Outcome FeedFirst(const PreviewHeader &h, std::span<const std::uint8_t> datagram);
    Outcome FeedNext(const PreviewHeader &h, std::span<const std::uint8_t> datagram);
    Outcome FeedRaw(std::span<const std::uint8_t> datagram);
    Outcome Complete(Assembly &slot, int player);
    static bool PacketFits(int packetCount, int index, std::size_t payload);

    const int pair_;
    const int playerCount_;
    const PreviewEndpoint board_;
    PreviewStreamMode &mode_;
    PreviewFrameTarget &target_;
    const int maxFramePackets_;
    std::array<Assembly, kPreviewStreamsPerPair> slots_{};
    int rawSlot_ = -1; // slot whose headerless continuation datagrams are being read
};

} // namespace slate
