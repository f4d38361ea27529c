/*
 * Simulates an output board streaming previews over loopback UDP. Start binds the socket, arms
 * Receive and runs the io_context on its own thread; the first start datagram begins the Tick
 * loop, which sends one clip frame per interval on each stream, cut up by Datagrams and spoiled as
 * configured by Send. Socket, timer and streaming state are touched only from that thread; the
 * counters and pause flag are atomics so tests can read or set them from outside.
 */
#include "sim/procsim/SimPreviewBoard.h"

#include <asio/post.hpp>

#include <algorithm>

namespace slate::sim {

namespace {

constexpr std::size_t kDatagramMax = 1460;
constexpr std::size_t kHeader = 15;
// 1460 - 15 = 1445 frame bytes fit in a datagram with a header.
constexpr std::size_t kPayload = kDatagramMax - kHeader;

std::vector<std::uint8_t> Header(std::uint8_t stream, std::uint8_t type)
{
    std::vector<std::uint8_t> d(kHeader, 0);
    d[0] = 0xFF;
    d[1] = 0x01;
    d[5] = stream;
    d[6] = type;
    return d;
}

bool IsStartDatagram(const std::uint8_t *d, std::size_t n)
{
    return n == 14 && d[0] == 0xFF && d[1] == 0x01 && d[2] == 0 && d[3] == 0 && d[6] == 0x68;
}

} // namespace

SimPreviewBoard::SimPreviewBoard(Settings settings, SimPreviewClip clip)
    : m_settings(std::move(settings)), m_clip(std::move(clip)), m_socket(m_io), m_timer(m_io)
{
}

SimPreviewBoard::~SimPreviewBoard() { Stop(); }

std::vector<std::vector<std::uint8_t>> SimPreviewBoard::Datagrams(const std::vector<std::uint8_t> &frame,
                                                                   std::uint8_t stream, std::uint16_t frameNumber,
                                                                   bool packetHeaders)
{
    std::vector<std::vector<std::uint8_t>> out;
    if (frame.empty())
        return out;
    const std::size_t first = std::min(frame.size(), kPayload);
    const std::size_t count =
        packetHeaders ? (frame.size() + kPayload - 1) / kPayload : 1 + (frame.size() - first + kDatagramMax - 1) / kDatagramMax;
    auto b = Header(stream, 'b');
    // The first datagram carries the datagram count at bytes 7-8 and the frame number at 9-10,
    // both big-endian.
    b[7] = std::uint8_t(count >> 8);
    b[8] = std::uint8_t(count);
    b[9] = std::uint8_t(frameNumber >> 8);
    b[10] = std::uint8_t(frameNumber);
    b.insert(b.end(), frame.begin(), frame.begin() + std::ptrdiff_t(first));
    out.push_back(std::move(b));
    for (std::size_t p = 1; p < count; ++p) {
        if (packetHeaders) {
            auto q = Header(stream, 'q');
            q[9] = std::uint8_t(frameNumber >> 8);
            q[10] = std::uint8_t(frameNumber);
            // Continuations carry the frame number and their big-endian index within the frame.
            q[13] = std::uint8_t(p >> 8);
            q[14] = std::uint8_t(p);
            const std::size_t at = p * kPayload, end = std::min(frame.size(), at + kPayload);
            q.insert(q.end(), frame.begin() + std::ptrdiff_t(at), frame.begin() + std::ptrdiff_t(end));
            out.push_back(std::move(q));
        } else {
            // Headerless continuations start after the first datagram's 1445 bytes; p = 1 gives
            // 1445, p = 2 gives 2905.
            const std::size_t at = p * kDatagramMax - kHeader, end = std::min(frame.size(), at + kDatagramMax);
            out.emplace_back(frame.begin() + std::ptrdiff_t(at), frame.begin() + std::ptrdiff_t(end));
        }
    }
    return out;
}

bool SimPreviewBoard::Start()
{
    std::error_code ec;
    const auto address = asio::ip::make_address_v4(m_settings.address, ec);
    if (ec || (address.to_uint() >> 24) != 127)
        return false; // the simulator never leaves the loopback network
    m_socket.open(asio::ip::udp::v4(), ec);
    if (!ec)
        m_socket.bind(asio::ip::udp::endpoint(address, m_settings.port), ec);
    if (ec)
        return false;
    // With port 0 the system picks the port, so the real one is read back for port().
    m_port = m_socket.local_endpoint().port();
    // Armed before the thread starts so that run() has work and does not return at once.
    Receive();
    m_thread = std::thread([this] { m_io.run(); });
    return true;
}

void SimPreviewBoard::Stop()
{
    if (!m_thread.joinable())
        return;
    // Posted so the socket and timer are touched only on the io thread; closing aborts the pending
    // receive and timer, neither re-arms, run() runs out of work and the join returns.
    asio::post(m_io, [this] {
        std::error_code ignored;
        m_timer.cancel();
        m_socket.close(ignored);
    });
    m_thread.join();
}

void SimPreviewBoard::Receive()
{
    m_socket.async_receive_from(asio::buffer(m_buffer), m_sender, [this](std::error_code ec, std::size_t n) {
        if (ec == asio::error::operation_aborted || !m_socket.is_open())
            return;
        // Any other datagram is ignored, but receiving continues.
        if (!ec && IsStartDatagram(m_buffer.data(), n)) {
            ++m_startRequests;
            // The latest sender becomes the destination; a repeated start redirects the stream
            // without starting a second Tick loop.
            m_host = m_sender;
            auto confirm = Header(0, 'i');
            confirm[7] = m_settings.packetHeaders ? 1 : 0;
            std::error_code ignored;
            m_socket.send_to(asio::buffer(confirm), m_host, 0, ignored);
            if (!m_streaming) {
                m_streaming = true;
                Tick();
            }
        }
        Receive();
    });
}

void SimPreviewBoard::Tick()
{
    if (!m_socket.is_open())
        return;
    // While paused the timer keeps running, so streaming resumes at the same clip position.
    if (!m_paused && !m_clip.frames.empty()) {
        const auto &frame = m_clip.frames[m_nextFrame];
        for (std::uint8_t stream : m_settings.streams)
            Send(Datagrams(frame, stream, m_frameNumber, m_settings.packetHeaders));
        m_nextFrame = (m_nextFrame + 1) % m_clip.frames.size();
        // The frame number is 16-bit and wraps to 0 after 65535.
        ++m_frameNumber;
        ++m_framesSent;
    }
    m_timer.expires_after(m_settings.frameInterval);
    m_timer.async_wait([this](std::error_code ec) {
        if (!ec)
            Tick();
    });
}

void SimPreviewBoard::Send(std::vector<std::vector<std::uint8_t>> datagrams)
{
    // Counts across all datagrams ever sent: dropEvery 3 hits the 3rd, 6th, 9th and so on; 0 or
    // less never hits.
    auto nth = [this](int every) { return every > 0 && m_datagramCount % every == every - 1; };
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        ++m_datagramCount;
        // Only continuations change places: a frame's first datagram stays
        // first (a continuation before it belongs to no frame yet and is lost).
        if (nth(m_settings.reorderEvery) && i >= 1 && i + 1 < datagrams.size())
            std::swap(datagrams[i], datagrams[i + 1]);
        if (nth(m_settings.dropEvery))
            continue;
        auto &d = datagrams[i];
        if (nth(m_settings.truncateEvery))
            d.resize(d.size() / 2);
        std::error_code ignored;
        m_socket.send_to(asio::buffer(d), m_host, 0, ignored);
        if (nth(m_settings.duplicateEvery))
            m_socket.send_to(asio::buffer(d), m_host, 0, ignored);
    }
}

} // namespace slate::sim
