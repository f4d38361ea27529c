#include "workarea/preview/PreviewPlayer.h"

#include <algorithm>
#include <cstring>

namespace slate {

namespace {

// Copies rows of `width` bytes from a plane with its own stride into a packed one.
void CopyRows(std::vector<std::uint8_t> &to, const std::uint8_t *from, int stride, int width, int rows)
{
    to.resize(std::size_t(width) * std::size_t(rows));
    if (stride == width) {
        std::memcpy(to.data(), from, to.size());
        return;
    }
    // Row by row, never reading past a row's pixels.
    for (int r = 0; r < rows; ++r)
        std::memcpy(to.data() + std::size_t(r) * std::size_t(width), from + std::ptrdiff_t(r) * stride,
                    std::size_t(width));
}

// At most one job per pace, counted from the start of the last one: a job
// that takes long does not push the next one later still. False, with `due`
// brought forward to the next start, while the pace has not passed.
bool StartPaced(std::chrono::steady_clock::time_point &next, std::chrono::steady_clock::duration pace,
                std::chrono::steady_clock::time_point &due)
{
    const auto now = std::chrono::steady_clock::now();
    if (now < next) {
        due = std::min(due, next);
        return false;
    }
    next = now + pace;
    return true;
}

} // namespace

PreviewPlayer::PreviewPlayer(Settings settings)
    : m_settings(std::move(settings)),
      m_threads(m_settings.threads ? m_settings.threads : std::make_shared<PreviewPlayerThreads>())
{
}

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
    if (m_decoder && !m_decoding) {
        {
            std::lock_guard ring(m_ringLock);
            if (!m_pool)
                m_pool = std::make_unique_for_overwrite<std::uint8_t[]>(kRingSlots * kPoolSlotBytes);
            m_decoding = true;
        }
        m_nextDecode = m_nextDraw = Clock::time_point::min();
        m_threads->Add(*this);
    }
}

void PreviewPlayer::Stop()
{
    std::lock_guard lock(m_control);
    if (m_decoding) {
        {
            std::lock_guard ring(m_ringLock);
            m_decoding = false;
        }
        // A frame being decoded and a picture being drawn are finished first.
        m_threads->Remove(*this);
        {
            // A receive thread may still hand a frame over (and see it dropped).
            std::lock_guard ring(m_ringLock);
            for (Packet &packet : m_packets) {
                packet.size = 0;
                std::vector<std::uint8_t>().swap(packet.large);
            }
            m_packetBusy = {};
            m_pending = 0;
            m_nWritePos = m_nReadPos = 0;
        }
        m_decoded = Picture{};
        m_waiting = Picture{};
        m_drawing = Picture{};
        m_waitingReady = false;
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
    const auto arrived = Clock::now();
    bool first = false;
    {
        std::lock_guard ring(m_ringLock);
        if (m_decoding && m_pool && !m_packetBusy[std::size_t(m_nWritePos)]) {
            // An empty ring starts again at its first slot: a player that
            // keeps up reuses one warm slot instead of touching the whole pool.
            if (m_pending == 0)
                m_nWritePos = m_nReadPos = 0;
            Packet &packet = m_packets[std::size_t(m_nWritePos)];
            packet.size = frame.size();
            packet.arrived = arrived;
            if (frame.size() <= kPoolSlotBytes)
                std::copy(frame.begin(), frame.end(), m_pool.get() + std::size_t(m_nWritePos) * kPoolSlotBytes);
            else
                packet.large.assign(frame.begin(), frame.end());
            m_packetBusy[std::size_t(m_nWritePos)] = true;
            // Only an empty ring can have the threads asleep; a busy one is
            // gone round again before decoding is left.
            first = m_pending == 0;
            ++m_pending;
            m_nWritePos = (m_nWritePos + 1) % kRingSlots;
        } else {
            std::lock_guard counts(m_countLock);
            ++m_counts.framesDropped;
            return;
        }
    }
    if (first)
        m_threads->FramesWaiting();
}

bool PreviewPlayer::HasFramesWaiting() const
{
    std::lock_guard ring(m_ringLock);
    return m_pending > 0;
}

std::span<const std::uint8_t> PreviewPlayer::PacketBytes(int slot) const
{
    const Packet &packet = m_packets[std::size_t(slot)];
    if (packet.size > kPoolSlotBytes)
        return {packet.large.data(), packet.size};
    return {m_pool.get() + std::size_t(slot) * kPoolSlotBytes, packet.size};
}

bool PreviewPlayer::DecodeNext(Clock::time_point &due, bool &pictures)
{
    std::unique_lock ring(m_ringLock);
    const int slot = m_nReadPos;
    if (!m_decoding || !m_packetBusy[std::size_t(slot)])
        return false;
    if (!StartPaced(m_nextDecode, m_settings.pace, due))
        return false;
    // The slot stays busy while it is decoded, so the receive side leaves it alone.
    const std::span<const std::uint8_t> packet = PacketBytes(slot);
    const Clock::time_point arrived = m_packets[std::size_t(slot)].arrived;
    ring.unlock();
    bool stored = false;
    const FrameFate fate = DecodeFrame(packet, arrived, stored);
    pictures = pictures || stored;
    ring.lock();
    // A large frame's own buffer is kept for the next one, a huge one goes.
    Packet &used = m_packets[std::size_t(slot)];
    if (used.large.capacity() > kKeptPacketBytes)
        std::vector<std::uint8_t>().swap(used.large);
    used.size = 0;
    m_packetBusy[std::size_t(slot)] = false;
    --m_pending;
    m_nReadPos = (slot + 1) % kRingSlots;
    ring.unlock();
    // Counted once its slot is free: a frame counted has left the ring.
    if (fate != FrameFate::PassedOver) {
        std::lock_guard counts(m_countLock);
        ++(fate == FrameFate::Decoded ? m_counts.framesDecoded : m_counts.decodeErrors);
    }
    return true;
}

PreviewPlayer::FrameFate PreviewPlayer::DecodeFrame(std::span<const std::uint8_t> frame, Clock::time_point arrived,
                                                    bool &stored)
{
    if (m_paused)
        return FrameFate::PassedOver;
    const bool ok = m_decoder->Decode(frame, [this, arrived, &stored](const platform::DecodedPicture &p) {
        stored = StorePicture(p, arrived) || stored;
    });
    return ok ? FrameFate::Decoded : FrameFate::Failed;
}

bool PreviewPlayer::StorePicture(const platform::DecodedPicture &decoded, Clock::time_point arrived)
{
    const int rows = decoded.height - std::clamp(decoded.cropBottom, 0, decoded.height);
    if (rows <= 0 || decoded.width <= 0 || decoded.yStride < decoded.width ||
        decoded.uvStride < (decoded.width + 1) / 2)
        return false;
    // Filled outside the lock: this picture is the decoding job's alone.
    Picture &picture = m_decoded;
    const int chromaWidth = (decoded.width + 1) / 2, chromaRows = (rows + 1) / 2;
    // The decoder's planes held cost no copy (nor the cache a copy fills).
    picture.kept = decoded.keep ? decoded.keep() : nullptr;
    if (picture.kept) {
        picture.planes = {decoded.y, decoded.u, decoded.v, decoded.yStride, decoded.uvStride, decoded.width, rows};
    } else {
        CopyRows(picture.y, decoded.y, decoded.yStride, decoded.width, rows);
        CopyRows(picture.u, decoded.u, decoded.uvStride, chromaWidth, chromaRows);
        CopyRows(picture.v, decoded.v, decoded.uvStride, chromaWidth, chromaRows);
        picture.planes = {picture.y.data(), picture.u.data(), picture.v.data(), decoded.width, chromaWidth,
                          decoded.width,    rows};
    }
    picture.arrived = arrived;
    bool replaced = false;
    {
        std::lock_guard pictures(m_pictureLock);
        // A picture still waiting is older than this one: this one goes instead.
        replaced = m_waitingReady;
        std::swap(m_decoded, m_waiting);
        m_waitingReady = true;
    }
    // The decoder's buffers of a picture replaced or drawn go back at once.
    m_decoded.kept.reset();
    if (replaced) {
        std::lock_guard counts(m_countLock);
        ++m_counts.picturesDropped;
    }
    return true;
}

bool PreviewPlayer::DrawNext(Clock::time_point &due)
{
    {
        std::lock_guard pictures(m_pictureLock);
        if (!m_waitingReady)
            return false;
        // A picture that comes meanwhile takes the place of the waiting one,
        // so the newest is drawn.
        if (!StartPaced(m_nextDraw, m_settings.pace, due))
            return false;
        std::swap(m_waiting, m_drawing);
        m_waitingReady = false;
    }
    if (!m_paused && Render(m_drawing)) {
        const auto age = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_drawing.arrived);
        std::lock_guard counts(m_countLock);
        ++m_counts.picturesDrawn;
        m_counts.lastPictureAge = age;
        m_counts.pictureAgeTotal += age;
    }
    m_drawing.kept.reset();
    return true;
}

bool PreviewPlayer::Render(const Picture &picture)
{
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
    const platform::YuvPlanes &planes = picture.planes;
    // An unbound cell still held here is drawn under its own mutex, and draws
    // nothing once its window is gone.
    bool drawn = false;
    for (const auto &surface : m_drawList)
        drawn = DrawInto(*surface, planes) || drawn;
    m_drawList.clear();
    return drawn;
}

bool PreviewPlayer::DrawInto(CellVideoSink &surface, const platform::YuvPlanes &planes)
{
    std::lock_guard lock(surface.mutex());
    if (surface.window == 0 || !m_settings.sink)
        return false;
    return m_settings.sink->Draw(surface, planes);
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
