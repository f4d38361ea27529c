#pragma once

#include "platform/H264Decoder.h"
#include "platform/VideoDecoder.h"
#include "workarea/CellVideoSink.h"
#include "workarea/preview/PreviewVideoSink.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace slate {

// Plays one live-preview stream: whole coded frames come from a receive
// thread and are decoded; each picture is drawn, straight from the decoder's
// planes, into the sources panel's outputs and every bound canvas cell by the
// thread that decoded it: no copy of the picture and no thread between. A
// frame that finds the decoder idle, the ring empty and the pace passed is
// decoded on the receive thread itself: a hand-off per frame fewer. Frames
// that come sooner wait in the ring for the decode thread, which takes them
// in order, so a slow drawing holds frames back rather than losing pictures.
// Start, Stop, the outputs and the bindings belong to the window thread; Start
// and Stop are guarded, so a second start or a double stop does nothing.
class PreviewPlayer {
public:
    static constexpr int kRingSlots = 100;
    static constexpr int kOutputs = 5; // the main output and four extra ones
    static constexpr int kCellSlots = 432;
    // Each ring slot has this much of one pool, made at the player's first
    // start and kept until it goes: a frame that fits costs no allocation.
    static constexpr std::size_t kPoolSlotBytes = 16 * 1024;
    // A larger frame (an intra frame) gets a buffer of its own, kept for the
    // next one up to this size.
    static constexpr std::size_t kKeptPacketBytes = 64 * 1024;

    struct Settings {
        platform::VideoDecoderFactory decoderFactory;
        std::shared_ptr<PreviewVideoSink> sink;
        // At most one frame decoded (and its pictures drawn) per pass.
        std::chrono::milliseconds pace{10};
    };
    // Counts for tests and benchmarks.
    struct Counts {
        int framesDropped = 0; // ring full or not decoding
        int framesDecoded = 0;
        int decodeErrors = 0;
        int picturesDrawn = 0;
    };

    explicit PreviewPlayer(Settings settings);
    ~PreviewPlayer();
    PreviewPlayer(const PreviewPlayer &) = delete;
    PreviewPlayer &operator=(const PreviewPlayer &) = delete;

    // The picture size the decoder is made for (the sources panel sets 352 x 240).
    void SetPictureSize(int width, int height);
    static platform::VideoDecoderConfig DecoderConfigFor(int width, int height);

    void Start();
    // Ends the decode thread, waits for a picture being drawn, and frees
    // everything; never call it from a player thread.
    void Stop();
    // Whether the decode thread runs: the receiver hands frames only then.
    bool IsRunning() const { return m_decoding.load(); }
    bool HasDecoder() const;

    // A receive thread hands one whole coded frame; it may be decoded before
    // the call returns.
    void PushPacket(std::span<const std::uint8_t> frame);
    void SetPaused(bool paused) { m_paused = paused; }

    // The sources panel's outputs: 0 main, 1-4 extra; null clears.
    void SetOutput(int index, std::shared_ptr<CellVideoSink> output);
    // Canvas cells: a cell is drawn from its next picture on until unbound.
    bool BindCell(std::shared_ptr<CellVideoSink> cell);
    void UnbindCell(const CellVideoSink *cell);
    int boundCells() const;

    Counts counts() const;

private:
    void DecodeLoop();
    // Decodes one frame (or passes it over while paused); the caller holds the decoder.
    void DecodeFrame(std::span<const std::uint8_t> frame);
    void DecodeOutsideRing(std::unique_lock<std::mutex> &ring, std::span<const std::uint8_t> frame);
    // Draws a decoded picture into every output and cell; the caller holds the decoder.
    void Render(const platform::DecodedPicture &decoded);
    void DrawInto(CellVideoSink &surface, const platform::YuvPlanes &planes);
    void FreeAll();

    const Settings m_settings;
    mutable std::mutex m_control; // Start and Stop
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<platform::VideoDecoder> m_decoder;
    std::thread m_decodeThread;
    std::atomic<bool> m_decoding{false};
    std::atomic<bool> m_decodeStop{true};
    std::atomic<bool> m_paused{false};

    // Coded frames: their own lock, waited on by the decode thread.
    mutable std::mutex m_ringLock;
    std::condition_variable m_ringWake;
    struct Packet {
        std::size_t size = 0;
        std::vector<std::uint8_t> large; // used when size > kPoolSlotBytes
    };
    std::span<const std::uint8_t> PacketBytes(int slot) const;
    std::unique_ptr<std::uint8_t[]> m_pool; // kRingSlots x kPoolSlotBytes
    std::array<Packet, kRingSlots> m_packets;
    std::array<bool, kRingSlots> m_packetBusy{};
    int m_nWritePos = 0;
    int m_nReadPos = 0;
    int m_pending = 0; // busy slots, the one being decoded included
    // A thread decodes (the decode thread or a receive thread): the decoder is its alone.
    bool m_decoderBusy = false;
    // No frame is decoded before this: at most one per pace.
    std::chrono::steady_clock::time_point m_nextDecode = std::chrono::steady_clock::time_point::min();

    // Outputs and cells: taken by the decoding thread only to copy the list
    // (into a list of its own, used by whoever holds the decoder).
    mutable std::mutex m_surfaceLock;
    std::array<std::shared_ptr<CellVideoSink>, kOutputs> m_outputs;
    std::array<std::shared_ptr<CellVideoSink>, kCellSlots> m_cells;
    std::vector<std::shared_ptr<CellVideoSink>> m_drawList;

    mutable std::mutex m_countLock;
    Counts m_counts;
};

} // namespace slate
