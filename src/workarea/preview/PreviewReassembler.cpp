/*
 * Rebuilds whole coded frames from one board pair's UDP datagrams and hands each to its player
 * through PreviewFrameTarget. Feed is the only entry point: it filters by sender and size, takes
 * the first confirm to set the mode shared by all pairs, then routes by packet type to FeedFirst
 * or FeedNext, or to FeedRaw while a headerless frame is open. There is one Assembly slot per
 * stream of the pair, and rawSlot_ names the slot that owns incoming headerless datagrams.
 * Complete pushes a frame and clears its slot; OnReceiveFailed and Reset abandon partial frames.
 */
#include "workarea/preview/PreviewReassembler.h"

#include <algorithm>

namespace slate {

PreviewReassembler::PreviewReassembler(int pair, int playerCount, PreviewEndpoint board, PreviewStreamMode &mode,
                                       PreviewFrameTarget &target, int maxFramePackets)
    : pair_(pair), playerCount_(playerCount), board_(board), mode_(mode), target_(target),
      maxFramePackets_(maxFramePackets)
{
}

PreviewReassembler::Outcome PreviewReassembler::Feed(std::span<const std::uint8_t> datagram, PreviewEndpoint sender)
{
    // Any datagram from another endpoint, or longer than kPreviewDatagramMax, is dropped before
    // its content is looked at.
    if (sender != board_ || datagram.size() > std::size_t(kPreviewDatagramMax))
        return Outcome::Dropped;
    // While a headerless frame is open, each datagram is taken as its next raw packet, without
    // looking for a header.
    if (rawSlot_ >= 0)
        return FeedRaw(datagram);

    const auto header = ParsePreviewHeader(datagram);
    if (!header)
        return Outcome::Dropped;
    // A confirm counts only as a bare header; a longer datagram of that type is dropped.
    if (header->type == kPreviewTypeConfirm && datagram.size() == std::size_t(kPreviewHeaderSize)) {
        bool expected = false;
        // The header mode is in place before another pair can see the confirm.
        if (!mode_.confirmed.load()) {
            mode_.packetHeaders = header->confirmMode == 1;
            // Only the first confirm across all pairs wins the exchange; any later one, or one
            // losing a race, returns Dropped.
            if (mode_.confirmed.compare_exchange_strong(expected, true))
                return Outcome::Confirmed;
        }
        return Outcome::Dropped;
    }
    // The stream must exist within the pair and map to a player below playerCount; with 2 streams
    // per pair and 3 players, pair 1 stream 1 (player 3) is dropped.
    if (header->stream >= kPreviewStreamsPerPair || pair_ * kPreviewStreamsPerPair + header->stream >= playerCount_)
        return Outcome::Dropped;
    if (header->type == kPreviewTypeFirst)
        return FeedFirst(*header, datagram);
    // Indexed continuation packets are accepted only once a confirm has chosen header mode.
    if (header->type == kPreviewTypeNext && mode_.packetHeaders)
        return FeedNext(*header, datagram);
    return Outcome::Dropped;
}

PreviewReassembler::Outcome PreviewReassembler::FeedFirst(const PreviewHeader &h, std::span<const std::uint8_t> d)
{
    const int player = pair_ * kPreviewStreamsPerPair + h.stream;
    if (!target_.IsPlayerRunning(player))
        return Outcome::Dropped;
    Assembly &slot = slots_[h.stream];
    // A first packet always starts over, so any partial frame of this stream is lost.
    slot.Discard();
    // 0xFFFF is the mark left after an out-of-order frame; turning it into 0 lets the next first
    // packet pass the order check whatever its number.
    if (slot.frameNumber == 0xFFFF)
        slot.frameNumber = 0;
    if (h.frameNumber < slot.frameNumber) {
        // Out of order: lose this frame and take the next first packet whatever its number.
        slot.frameNumber = 0xFFFF;
        return Outcome::Dropped;
    }
    if (h.packetCount == 0 || h.packetCount > maxFramePackets_)
        return Outcome::Dropped;
    const auto payload = d.subspan(kPreviewHeaderSize);
    const bool headers = mode_.packetHeaders;
    // The first packet must be full, unless the frame has only one packet; then it needs 1 to
    // kPreviewPayloadSize bytes.
    if (!PacketFits(h.packetCount, 0, payload.size()))
        return Outcome::Dropped;

    std::copy_n(d.begin(), slot.header.size(), slot.header.begin());
    slot.header[0] = 0xFF;
    slot.packetCount = h.packetCount;
    slot.frameNumber = h.frameNumber;
    slot.extra = h.extra;
    // Headerless packets after the first are whole datagrams, so that layout reserves a full
    // datagram per packet plus header room.
    const std::size_t capacity = headers ? std::size_t(h.packetCount) * kPreviewPayloadSize
                                         : std::size_t(h.packetCount) * kPreviewDatagramMax + kPreviewHeaderSize;
    slot.buffer.assign(capacity, 0);
    slot.received.assign(h.packetCount, false);
    std::copy(payload.begin(), payload.end(), slot.buffer.begin());
    slot.received[0] = true;
    slot.packetsReceived = 1;
    slot.bytesReceived = int(payload.size());
    if (slot.packetsReceived == slot.packetCount)
        return Complete(slot, player);
    // The datagrams that follow carry no header, so Feed routes them here until the frame ends or
    // is abandoned.
    if (!headers)
        rawSlot_ = h.stream;
    return Outcome::Stored;
}

// Every packet but the last is full, so a short one would leave a hole; the
// last carries at least one byte.
bool PreviewReassembler::PacketFits(int packetCount, int index, std::size_t payload)
{
    if (index >= packetCount)
        return false;
    const bool last = index == packetCount - 1;
    return last ? payload > 0 && payload <= std::size_t(kPreviewPayloadSize)
                : payload == std::size_t(kPreviewPayloadSize);
}

PreviewReassembler::Outcome PreviewReassembler::FeedNext(const PreviewHeader &h, std::span<const std::uint8_t> d)
{
    Assembly &slot = slots_[h.stream];
    // The packet must belong to the frame this slot is building; a stale or unopened stream drops
    // it.
    if (slot.buffer.empty() || h.frameNumber != slot.frameNumber)
        return Outcome::Dropped;
    const auto payload = d.subspan(kPreviewHeaderSize);
    const int index = h.packetIndex;
    // The received bitmap makes a duplicate packet a drop instead of a second count.
    if (!PacketFits(slot.packetCount, index, payload.size()) || slot.received[std::size_t(index)])
        return Outcome::Dropped;
    // Packet i lands at i * kPreviewPayloadSize, which is contiguous because every packet but the
    // last is full.
    std::copy(payload.begin(), payload.end(), slot.buffer.begin() + std::ptrdiff_t(index) * kPreviewPayloadSize);
    slot.received[std::size_t(index)] = true;
    ++slot.packetsReceived;
    slot.bytesReceived += int(payload.size());
    if (slot.packetsReceived == slot.packetCount)
        return Complete(slot, pair_ * kPreviewStreamsPerPair + h.stream);
    return Outcome::Stored;
}

PreviewReassembler::Outcome PreviewReassembler::FeedRaw(std::span<const std::uint8_t> d)
{
    Assembly &slot = slots_[std::size_t(rawSlot_)];
    const int player = pair_ * kPreviewStreamsPerPair + rawSlot_;
    // Raw packets carry no index, so the count received so far gives the position.
    const int index = slot.packetsReceived;
    const bool last = index == slot.packetCount - 1;
    // Raw packets have no index: a short one before the last would shift the rest.
    if (last ? d.empty() : d.size() != std::size_t(kPreviewDatagramMax)) {
        slot.Discard();
        rawSlot_ = -1;
        return Outcome::Dropped;
    }
    // Packet i starts at i * kPreviewDatagramMax minus the header size, because the first packet's
    // payload lacked its header bytes; packet 2, for example, goes at 2 * kPreviewDatagramMax -
    // kPreviewHeaderSize.
    const std::size_t offset = std::size_t(index) * kPreviewDatagramMax - kPreviewHeaderSize;
    std::copy(d.begin(), d.end(), slot.buffer.begin() + std::ptrdiff_t(offset));
    slot.received[std::size_t(index)] = true;
    ++slot.packetsReceived;
    slot.bytesReceived += int(d.size());
    if (slot.packetsReceived < slot.packetCount)
        return Outcome::Stored;
    rawSlot_ = -1;
    return Complete(slot, player);
}

PreviewReassembler::Outcome PreviewReassembler::Complete(Assembly &slot, int player)
{
    // The span points into the slot buffer that Discard frees right after, so PushFrame must use
    // the bytes before it returns.
    target_.PushFrame(player, std::span<const std::uint8_t>(slot.buffer.data(), std::size_t(slot.bytesReceived)));
    slot.Discard();
    return Outcome::FrameDone;
}

void PreviewReassembler::OnReceiveFailed()
{
    // Only a headerless frame depends on datagram order, so it alone is given up; indexed frames
    // can still complete.
    if (rawSlot_ < 0)
        return;
    slots_[std::size_t(rawSlot_)].Discard();
    rawSlot_ = -1;
}

void PreviewReassembler::Reset()
{
    for (Assembly &slot : slots_)
        slot.Discard();
    rawSlot_ = -1;
}

int PreviewReassembler::unfinishedFrames() const
{
    // A slot holds a frame in progress exactly while its buffer is non-empty.
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Assembly &s) { return !s.buffer.empty(); }));
}

} // namespace slate
