#include "workarea/preview/PreviewPlayer.h"

#include <algorithm>
#include <cstring>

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
    // The render thread runs even without a decoder.
    if (!m_renderThread.joinable()) {
        m_renderStop = false;
        m_renderThread = std::thread([this] { RenderLoop(); });
    }
}

void PreviewPlayer::Stop()
{
    std::lock_guard lock(m_control);
    if (m_renderThread.joinable()) {
        {
            std::lock_guard frames(m_frameLock);
            m_renderStop = true;
        }
        m_frameWake.notify_all();
        m_renderThread.join();
    }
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
            // A receive thread that is decoding a frame keeps the decoder until it is done.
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
        m_decoder.reset();
    }
    {
        // Only now: the decode thread fills a slot in place until it has ended.
        std::lock_guard frames(m_frameLock);
        m_frames = {};
        m_frameReady = {};
        m_nFrameWrite = m_nFrameRead = 0;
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
            m_decoderBusy = true;
            ring.unlock();
            DecodeFrame(frame);
            const auto next = std::chrono::steady_clock::now() + m_settings.pace;
            ring.lock();
            m_nextDecode = next;
            m_decoderBusy = false;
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
    const bool ok = m_decoder->Decode(frame, [this](const platform::DecodedPicture &p) { StorePicture(p); });
    std::lock_guard counts(m_countLock);
    ++(ok ? m_counts.framesDecoded : m_counts.decodeErrors);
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
        m_decoderBusy = true;
        ring.unlock();
        DecodeFrame(packet);
        const auto next = std::chrono::steady_clock::now() + m_settings.pace;
        ring.lock();
        m_nextDecode = next;
        m_decoderBusy = false;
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

void PreviewPlayer::StorePicture(const platform::DecodedPicture &decoded)
{
    const int rows = decoded.height - std::clamp(decoded.cropBottom, 0, decoded.height);
    if (rows <= 0 || decoded.width <= 0 || decoded.yStride < decoded.width ||
        decoded.uvStride < (decoded.width + 1) / 2)
        return;
    int slot = 0;
    {
        std::lock_guard frames(m_frameLock);
        slot = m_nFrameWrite;
        if (m_frameReady[std::size_t(slot)]) {
            std::lock_guard counts(m_countLock);
            ++m_counts.picturesDropped;
            return;
        }
    }
    // The slot is not ready, so the render side leaves it alone: filled in
    // place, its buffers kept from the last picture of the same size.
    // Row by row with the decoder's stride, never reading past a row's pixels.
    Picture &picture = m_frames[std::size_t(slot)];
    picture.yPitch = decoded.yStride;
    picture.uvPitch = decoded.uvStride;
    picture.width = decoded.width;
    picture.height = rows;
    const int chromaRows = (rows + 1) / 2, chromaWidth = (decoded.width + 1) / 2;
    picture.y.resize(std::size_t(rows) * std::size_t(decoded.yStride));
    picture.u.resize(std::size_t(chromaRows) * std::size_t(decoded.uvStride));
    picture.v.resize(picture.u.size());
    for (int r = 0; r < rows; ++r)
        std::memcpy(picture.y.data() + std::size_t(r) * decoded.yStride, decoded.y + std::ptrdiff_t(r) * decoded.yStride,
                    std::size_t(decoded.width));
    for (int r = 0; r < chromaRows; ++r) {
        const std::size_t at = std::size_t(r) * decoded.uvStride;
        std::memcpy(picture.u.data() + at, decoded.u + at, std::size_t(chromaWidth));
        std::memcpy(picture.v.data() + at, decoded.v + at, std::size_t(chromaWidth));
    }
    {
        std::lock_guard frames(m_frameLock);
        m_frameReady[std::size_t(slot)] = true;
        m_nFrameWrite = (slot + 1) % kPictureSlots;
    }
    m_frameWake.notify_one();
}

void PreviewPlayer::RenderLoop()
{
    std::unique_lock frames(m_frameLock);
    auto paced = std::chrono::steady_clock::time_point::min();
    while (!m_renderStop) {
        m_frameWake.wait(frames, [this] { return m_renderStop || m_frameReady[std::size_t(m_nFrameRead)]; });
        if (m_renderStop)
            break;
        if (std::chrono::steady_clock::now() < paced &&
            m_frameWake.wait_until(frames, paced, [this] { return m_renderStop.load(); }))
            break;
        const int slot = m_nFrameRead;
        frames.unlock();
        // Drawn in place: the slot stays ready, so the decode side leaves it alone.
        if (!m_paused)
            Render(m_frames[std::size_t(slot)]);
        paced = std::chrono::steady_clock::now() + m_settings.pace;
        frames.lock();
        m_frameReady[std::size_t(slot)] = false;
        m_nFrameRead = (slot + 1) % kPictureSlots;
    }
}

void PreviewPlayer::DrawInto(CellVideoSink &surface, const platform::YuvPlanes &planes)
{
    std::lock_guard lock(surface.mutex());
    if (surface.window == 0 || !m_settings.sink)
        return;
    m_settings.sink->Draw(surface, planes);
}

void PreviewPlayer::Render(const Picture &picture)
{
    std::vector<std::shared_ptr<CellVideoSink>> surfaces;
    {
        std::lock_guard lock(m_surfaceLock);
        for (const auto &s : m_outputs)
            if (s)
                surfaces.push_back(s);
        for (const auto &s : m_cells)
            if (s)
                surfaces.push_back(s);
    }
    const platform::YuvPlanes planes{picture.y.data(), picture.u.data(), picture.v.data(), picture.yPitch,
                                     picture.uvPitch, picture.width, picture.height};
    // An unbound cell still held here is drawn under its own mutex, and draws
    // nothing once its window is gone.
    for (const auto &surface : surfaces)
        DrawInto(*surface, planes);
    std::lock_guard counts(m_countLock);
    ++m_counts.picturesDrawn;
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
