#pragma once

#include "platform/H264Decoder.h"
#include "platform/VideoDecoder.h"
#include "workarea/CellVideoSink.h"
#include "workarea/preview/PreviewPlayerThreads.h"
#include "workarea/preview/PreviewVideoSink.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace slate {

// Plays one live-preview stream. A receive thread only puts whole coded
// frames into the ring; the decoding job decodes every one of them, in
// order; each picture waits in one slot, where a newer picture takes the
// place of one not drawn yet, and the drawing job draws the waiting picture
// into the sources panel's outputs and every bound canvas cell. The two jobs
// run on the two threads the player shares with the other players of its
// board pair (PreviewPlayerThreads; a player given none has two of its own),
// and decoding never waits for a drawing. So a slow drawing drops pictures,
// never coded frames, the picture shown is never more than about two frame
// intervals and one round of the pair's drawings old, and a stalled drawing
// never holds reception up. Start, Stop, the outputs and the bindings belong
// to the window thread; Start and Stop are guarded, so a second start or a
// double stop does nothing.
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
        // At most one frame decoded, and one picture drawn, per pace.
        std::chrono::milliseconds pace{10};
        // The threads shared with the other players of the board pair; null: threads of its own.
        std::shared_ptr<PreviewPlayerThreads> threads;
    };
    // Counts for tests and benchmarks.
    struct Counts {
        int framesDropped = 0; // ring full or not decoding
        // Decoded or refused by the decoder, each counted once its ring slot is free.
        int framesDecoded = 0;
        int decodeErrors = 0;
        int picturesDropped = 0; // a newer picture came before it was drawn
        int picturesDrawn = 0; // drawn into at least one output or cell
        // Of the pictures drawn: from the hand-over of the frame to the end of its drawing.
        std::chrono::microseconds lastPictureAge{0};
        std::chrono::microseconds pictureAgeTotal{0};
    };

    explicit PreviewPlayer(Settings settings);
    ~PreviewPlayer();
    PreviewPlayer(const PreviewPlayer &) = delete;
    PreviewPlayer &operator=(const PreviewPlayer &) = delete;

    // The picture size the decoder is made for (the sources panel sets 352 x 240).
    void SetPictureSize(int width, int height);
    static platform::VideoDecoderConfig DecoderConfigFor(int width, int height);

    void Start();
    // Leaves the threads (waiting for a frame being decoded or a picture
    // being drawn for this player) and frees everything; never call it from
    // one of them.
    void Stop();
    // Whether the player decodes: the receiver hands frames only then.
    bool IsRunning() const { return m_decoding.load(); }
    bool HasDecoder() const;

    // A receive thread hands one whole coded frame; it is copied into the
    // ring and decoded later by the decoding job.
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
    friend class PreviewPlayerThreads;
    using Clock = std::chrono::steady_clock;
    // A decoded picture with the time its frame came: the decoder's own
    // planes, held, or a packed copy (pitch = width) when it cannot lend them.
    struct Picture {
        std::shared_ptr<const void> kept;
        std::vector<std::uint8_t> y, u, v;
        platform::YuvPlanes planes;
        Clock::time_point arrived;
    };

    // The decoding job's step: decodes the next frame (or passes it over
    // while paused) when there is one and the pace allows it, else lowers
    // `due` to when it will; whether a frame was taken, `pictures` set when
    // a picture was stored.
    bool DecodeNext(Clock::time_point &due, bool &pictures);
    // What became of a frame taken from the ring.
    enum class FrameFate { PassedOver, Decoded, Failed };
    // `stored` set when a picture was stored.
    FrameFate DecodeFrame(std::span<const std::uint8_t> frame, Clock::time_point arrived, bool &stored);
    bool StorePicture(const platform::DecodedPicture &decoded, Clock::time_point arrived);
    // The drawing job's step: draws the waiting picture when there is one
    // and the pace allows it, else lowers `due` to when it will; whether a
    // picture was taken.
    bool DrawNext(Clock::time_point &due);
    // Draws a picture into every output and cell; whether any of them took it.
    bool Render(const Picture &picture);
    bool DrawInto(CellVideoSink &surface, const platform::YuvPlanes &planes);
    // Whether frames wait in the ring (the threads look when the player joins them).
    bool HasFramesWaiting() const;

    const Settings m_settings;
    mutable std::mutex m_control; // Start and Stop
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<platform::VideoDecoder> m_decoder; // the decoding job's while it runs
    const std::shared_ptr<PreviewPlayerThreads> m_threads;
    std::atomic<bool> m_decoding{false};
    std::atomic<bool> m_paused{false};
    Clock::time_point m_nextDecode; // the decoding job's
    Clock::time_point m_nextDraw; // the drawing job's

    // Coded frames: their own lock.
    mutable std::mutex m_ringLock;
    struct Packet {
        std::size_t size = 0;
        std::vector<std::uint8_t> large; // used when size > kPoolSlotBytes
        Clock::time_point arrived;
    };
    std::span<const std::uint8_t> PacketBytes(int slot) const;
    std::unique_ptr<std::uint8_t[]> m_pool; // kRingSlots x kPoolSlotBytes
    std::array<Packet, kRingSlots> m_packets;
    std::array<bool, kRingSlots> m_packetBusy{};
    int m_nWritePos = 0;
    int m_nReadPos = 0;
    int m_pending = 0; // busy slots, the one being decoded included

    // Pictures: the decoding job fills its own, then swaps it with the
    // waiting one under the lock; the drawing job swaps the waiting one
    // with its own. No picture is copied more than once and none is written
    // while drawn.
    mutable std::mutex m_pictureLock;
    Picture m_decoded; // the decoding job's
    Picture m_waiting;
    bool m_waitingReady = false;
    Picture m_drawing; // the drawing job's

    // Outputs and cells: taken by the drawing job only to copy the list
    // (into a list of its own).
    mutable std::mutex m_surfaceLock;
    std::array<std::shared_ptr<CellVideoSink>, kOutputs> m_outputs;
    std::array<std::shared_ptr<CellVideoSink>, kCellSlots> m_cells;
    std::vector<std::shared_ptr<CellVideoSink>> m_drawList;

    mutable std::mutex m_countLock;
    Counts m_counts;
};

} // namespace slate
