#include "workarea/preview/PreviewPlayer.h"

#include <algorithm>

namespace slate {

PreviewPlayer::PreviewPlayer(Settings settings) : m_settings(std::move(settings)) {}

PreviewPlayer::~PreviewPlayer() { Stop(); }

void PreviewPlayer::SetPictureSize(int width, int height)
{
    std::lock_guard lock(m_control);
    m_width = width;
    m_height = height;
}

platform::VideoDecoderConfig PreviewPlayer::DecoderConfigFor(int width, int height)
{
    return {(std::max(width, 0) + 15) / 16, (std::max(height, 0) + 15) / 16, 16};
}

bool PreviewPlayer::HasDecoder() const
{
    std::lock_guard lock(m_control);
    return m_decoder != nullptr;
}

void PreviewPlayer::Start()
{
    std::lock_guard lock(m_control);
    if (!m_decoder && m_settings.decoderFactory)
        m_decoder = m_settings.decoderFactory(DecoderConfigFor(m_width, m_height));
    if (m_decoder && !m_decodeThread.joinable()) {
        {
            std::lock_guard ring(m_ringLock);
            if (!m_pool)
                m_pool = std::make_unique_for_overwrite<std::uint8_t[]>(kRingSlots * kPoolSlotBytes);
        }
        m_decodeStop = false;
        m_decodeThread = std::thread([this] { DecodeLoop(); });
        m_decoding = true;
    }
}

void PreviewPlayer::Stop()
{
    std::lock_guard lock(m_control);
    if (m_decodeThread.joinable()) {
        {
            std::lock_guard ring(m_ringLock);
            m_decoding = false;
            m_decodeStop = true;
        }
        m_ringWake.notify_all();
        m_decodeThread.join();
        {
            std::unique_lock ring(m_ringLock);
            // A receive thread that is decoding (and drawing) a frame keeps
            // the decoder until it is done.
            m_ringWake.wait(ring, [this] { return !m_decoderBusy; });
            m_nextDecode = std::chrono::steady_clock::time_point::min();
            for (Packet &packet : m_packets) {
                packet.size = 0;
                std::vector<std::uint8_t>().swap(packet.large);
            }
            m_packetBusy = {};
            m_pending = 0;
            m_nWritePos = m_nReadPos = 0;
        }
        std::array<std::shared_ptr<CellVideoSink>, kOutputs> outputs;
        {
            std::lock_guard surfaces(m_surfaceLock);
            outputs.swap(m_outputs);
        }
        // The outputs' windows stay the sources panel's; what was made for them goes.
        for (const auto &output : outputs) {
            if (output) {
                std::lock_guard surface(output->mutex());
                output->resources.reset();
            }
        }
        m_drawList.clear();
        m_decoder.reset();
    }
    std::lock_guard surfaces(m_surfaceLock);
    m_cells = {};
}

void PreviewPlayer::PushPacket(std::span<const std::uint8_t> frame)
{
    {
        std::unique_lock ring(m_ringLock);
        // An empty ring starts again at its first slot: a player that keeps
        // up reuses one warm slot instead of touching the whole pool.
        if (m_pending == 0)
            m_nWritePos = m_nReadPos = 0;
        if (m_decoding && m_pending == 0 && !m_decoderBusy && std::chrono::steady_clock::now() >= m_nextDecode) {
            // Nothing waits before it and nobody decodes: decoded here, which
            // spares waking the decode thread and moving the frame to it.
            DecodeOutsideRing(ring, frame);
            // Frames that came meanwhile, or a stop, wait for the decoder.
            if (m_pending > 0 || !m_decoding)
                m_ringWake.notify_all();
            return;
        }
        if (m_decoding && m_pool && !m_packetBusy[std::size_t(m_nWritePos)]) {
            Packet &packet = m_packets[std::size_t(m_nWritePos)];
            packet.size = frame.size();
            if (frame.size() <= kPoolSlotBytes)
                std::copy(frame.begin(), frame.end(), m_pool.get() + std::size_t(m_nWritePos) * kPoolSlotBytes);
            else
                packet.large.assign(frame.begin(), frame.end());
            m_packetBusy[std::size_t(m_nWritePos)] = true;
            ++m_pending;
            m_nWritePos = (m_nWritePos + 1) % kRingSlots;
            // An idle decoder is woken; a busy one finds the frame when it is done.
            if (!m_decoderBusy)
                m_ringWake.notify_all();
            return;
        }
    }
    std::lock_guard counts(m_countLock);
    ++m_counts.framesDropped;
}

std::span<const std::uint8_t> PreviewPlayer::PacketBytes(int slot) const
{
    const Packet &packet = m_packets[std::size_t(slot)];
    if (packet.size > kPoolSlotBytes)
        return {packet.large.data(), packet.size};
    return {m_pool.get() + std::size_t(slot) * kPoolSlotBytes, packet.size};
}

void PreviewPlayer::DecodeFrame(std::span<const std::uint8_t> frame)
{
    if (m_paused)
        return;
    const bool ok = m_decoder->Decode(frame, [this](const platform::DecodedPicture &p) { Render(p); });
    std::lock_guard counts(m_countLock);
    ++(ok ? m_counts.framesDecoded : m_counts.decodeErrors);
}

// The ring is free while a frame decodes; the decoder counts as busy
// meanwhile, and the next decode waits one pace from its end.
void PreviewPlayer::DecodeOutsideRing(std::unique_lock<std::mutex> &ring, std::span<const std::uint8_t> frame)
{
    m_decoderBusy = true;
    ring.unlock();
    DecodeFrame(frame);
    const auto next = std::chrono::steady_clock::now() + m_settings.pace;
    ring.lock();
    m_nextDecode = next;
    m_decoderBusy = false;
}

void PreviewPlayer::DecodeLoop()
{
    std::unique_lock ring(m_ringLock);
    while (!m_decodeStop) {
        // Asleep until a frame or the stop arrives: an idle player never wakes.
        m_ringWake.wait(ring, [this] { return m_decodeStop || (m_packetBusy[std::size_t(m_nReadPos)] && !m_decoderBusy); });
        if (m_decodeStop)
            break;
        // At most one frame per pace; a frame that came later than that waits
        // no more. While a frame waits in the ring no receive thread decodes.
        const auto paced = m_nextDecode;
        if (std::chrono::steady_clock::now() < paced &&
            m_ringWake.wait_until(ring, paced, [this] { return m_decodeStop.load(); }))
            break;
        const int slot = m_nReadPos;
        // The slot stays busy while it is decoded, so the receive side leaves it alone.
        const std::span<const std::uint8_t> packet = PacketBytes(slot);
        DecodeOutsideRing(ring, packet);
        // A large frame's own buffer is kept for the next one, a huge one goes.
        Packet &used = m_packets[std::size_t(slot)];
        if (used.large.capacity() > kKeptPacketBytes)
            std::vector<std::uint8_t>().swap(used.large);
        used.size = 0;
        m_packetBusy[std::size_t(slot)] = false;
        --m_pending;
        m_nReadPos = (slot + 1) % kRingSlots;
    }
}

void PreviewPlayer::Render(const platform::DecodedPicture &decoded)
{
    const int rows = decoded.height - std::clamp(decoded.cropBottom, 0, decoded.height);
    if (rows <= 0 || decoded.width <= 0 || decoded.yStride < decoded.width ||
        decoded.uvStride < (decoded.width + 1) / 2)
        return;
    m_drawList.clear();
    {
        std::lock_guard lock(m_surfaceLock);
        for (const auto &s : m_outputs)
            if (s)
                m_drawList.push_back(s);
        for (const auto &s : m_cells)
            if (s)
                m_drawList.push_back(s);
    }
    // Drawn from the decoder's own planes, with its stride, never past the rows shown.
    const platform::YuvPlanes planes{decoded.y, decoded.u, decoded.v, decoded.yStride, decoded.uvStride,
                                     decoded.width, rows};
    // An unbound cell still held here is drawn under its own mutex, and draws
    // nothing once its window is gone.
    for (const auto &surface : m_drawList)
        DrawInto(*surface, planes);
    m_drawList.clear();
    std::lock_guard counts(m_countLock);
    ++m_counts.picturesDrawn;
}

void PreviewPlayer::DrawInto(CellVideoSink &surface, const platform::YuvPlanes &planes)
{
    std::lock_guard lock(surface.mutex());
    if (surface.window == 0 || !m_settings.sink)
        return;
    m_settings.sink->Draw(surface, planes);
}

void PreviewPlayer::SetOutput(int index, std::shared_ptr<CellVideoSink> output)
{
    if (index < 0 || index >= kOutputs)
        return;
    std::lock_guard lock(m_surfaceLock);
    m_outputs[std::size_t(index)] = std::move(output);
}

bool PreviewPlayer::BindCell(std::shared_ptr<CellVideoSink> cell)
{
    if (!cell)
        return false;
    std::lock_guard lock(m_surfaceLock);
    const auto free = std::find(m_cells.begin(), m_cells.end(), nullptr);
    if (free == m_cells.end())
        return false;
    *free = std::move(cell);
    return true;
}

void PreviewPlayer::UnbindCell(const CellVideoSink *cell)
{
    std::lock_guard lock(m_surfaceLock);
    for (auto &slot : m_cells)
        if (slot.get() == cell)
            slot.reset();
}

int PreviewPlayer::boundCells() const
{
    std::lock_guard lock(m_surfaceLock);
    return int(std::count_if(m_cells.begin(), m_cells.end(), [](const auto &c) { return c != nullptr; }));
}

PreviewPlayer::Counts PreviewPlayer::counts() const
{
    std::lock_guard lock(m_countLock);
    return m_counts;
}

} // namespace slate
