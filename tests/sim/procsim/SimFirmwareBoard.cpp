/*
 * Simulates a board's firmware port over a loopback TCP server, one connection at a time per
 * session record. Each accepted connection gets a Session, then Read keeps appending received
 * bytes to the connection's pending buffer and hands them to Consume, which under m_lock splits
 * them into 15-byte frames and package bytes, records both, and writes answers. The behaviour is
 * read when an answer is due, so SetBehaviour affects the next reply. Every change to the sessions
 * is followed by notify_all on m_changed, which is what WaitFor blocks on.
 */
#include "sim/procsim/SimFirmwareBoard.h"

#include <asio/write.hpp>

namespace slate::sim {

namespace {
// Every control frame is 15 bytes: a four-byte mark, a code at index 6 and parameters from index
// 7.
constexpr std::size_t kFrame = 15;
constexpr std::uint8_t kStart = 0x6D, kEnd = 0x6F, kGetVersion = 0x70, kResult = 0x60;
constexpr std::uint8_t kVersionInput = 0x70, kVersionDisplay = 0x6E;

// Only the four-byte mark is checked; the code byte is examined by the callers.
bool IsFrame(const std::uint8_t *p)
{
    return p[0] == 0xFF && p[1] == 0x01 && p[2] == 0x00 && p[3] == 0x00;
}
} // namespace

struct SimFirmwareBoard::Connection {
    explicit Connection(asio::io_context &io) : socket(io) {}
    asio::ip::tcp::socket socket;
    std::array<std::uint8_t, 8192> buffer{};
    std::vector<std::uint8_t> pending;
    std::size_t session = 0;
    bool inPackage = false;
    std::uint64_t expected = 0; // input boards: the announced length
};

SimFirmwareBoard::SimFirmwareBoard(Kind kind, std::string address, std::uint16_t port)
    : m_kind(kind), m_server(std::move(address), port)
{
}

SimFirmwareBoard::~SimFirmwareBoard()
{
    Stop();
}

// Example: Frame(kResult, 1) gives FF 01 00 00 00 00 60 01 00 followed by six zeros.
std::array<std::uint8_t, 15> SimFirmwareBoard::Frame(std::uint8_t code, std::uint8_t b7, std::uint8_t b8)
{
    return {0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, code, b7, b8, 0, 0, 0, 0, 0, 0};
}

bool SimFirmwareBoard::Start()
{
    return m_server.Start([this](const std::shared_ptr<Connection> &connection) {
        {
            std::lock_guard lock(m_lock);
            // The session's index is its position in m_sessions; sessions are only ever appended,
            // so the index stays valid for the connection's lifetime.
            connection->session = m_sessions.size();
            m_sessions.emplace_back();
        }
        // Wakes WaitFor callers waiting for a new session to appear.
        m_changed.notify_all();
        bool early = false;
        {
            std::lock_guard lock(m_lock);
            early = m_behaviour == Behaviour::EarlySuccess;
        }
        if (early) {
            // Written before the first read: the host cannot finish a package
            // larger than the sockets' buffers without having received it.
            const auto reply = Frame(kResult, 1);
            Answer(*connection, {reply.begin(), reply.end()});
        }
        Read(connection);
    });
}

void SimFirmwareBoard::Stop()
{
    m_server.Stop();
}

void SimFirmwareBoard::SetBehaviour(Behaviour behaviour, std::size_t cutAfter)
{
    std::lock_guard lock(m_lock);
    m_behaviour = behaviour;
    m_cutAfter = cutAfter;
}

void SimFirmwareBoard::SetVersion(std::uint8_t major, std::uint8_t minor)
{
    std::lock_guard lock(m_lock);
    m_major = major;
    m_minor = minor;
}

std::vector<SimFirmwareBoard::Session> SimFirmwareBoard::Sessions() const
{
    std::lock_guard lock(m_lock);
    return m_sessions;
}

bool SimFirmwareBoard::WaitFor(const std::function<bool(const std::vector<Session> &)> &test,
                               std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return test(m_sessions); });
}

void SimFirmwareBoard::Read(const std::shared_ptr<Connection> &connection)
{
    // The lambda holds the shared_ptr, keeping the connection alive until its last read completes;
    // a read error or a false from Consume closes the socket and marks the session ended instead
    // of re-arming.
    connection->socket.async_read_some(
        asio::buffer(connection->buffer), [this, connection](const std::error_code &ec, std::size_t n) {
            bool open = !ec;
            if (open) {
                connection->pending.insert(connection->pending.end(), connection->buffer.begin(),
                                           connection->buffer.begin() + std::ptrdiff_t(n));
                open = Consume(*connection);
            }
            if (!open) {
                std::error_code ignored;
                connection->socket.close(ignored);
                {
                    std::lock_guard lock(m_lock);
                    m_sessions[connection->session].ended = true;
                }
                m_changed.notify_all();
                return;
            }
            Read(connection);
        });
}

bool SimFirmwareBoard::Consume(Connection &c)
{
    std::unique_lock lock(m_lock);
    Session &session = m_sessions[c.session];
    // Alternates between package mode, which moves pending bytes into the package, and frame mode,
    // which cuts pending into 15-byte frames.
    for (;;) {
        if (c.inPackage) {
            std::size_t take = c.pending.size();
            bool ended = false;
            if (m_kind == Kind::Input) {
                // Never takes past the announced length. Example: expected 100, package 90,
                // pending 30 gives take 10 and ended, and the other 20 bytes are parsed as frames.
                take = std::min<std::size_t>(take, std::size_t(c.expected - session.package.size()));
                ended = session.package.size() + take == c.expected;
            } else if (c.pending.size() >= kFrame) {
                // A display board knows the end by the end frame, whose
                // big-endian count is the number of bytes before it.
                const std::uint8_t *tail = c.pending.data() + c.pending.size() - kFrame;
                // Example: a package of 1000 bytes plus 115 pending whose last 15 are an end frame
                // counting 1100 gives take 100 and ended; the end frame stays pending and is
                // handled by the kEnd case below.
                const std::uint64_t count = (std::uint64_t(tail[7]) << 24) | (tail[8] << 16) | (tail[9] << 8) | tail[10];
                if (IsFrame(tail) && tail[6] == kEnd && count == session.package.size() + c.pending.size() - kFrame) {
                    take = c.pending.size() - kFrame;
                    ended = true;
                } else {
                    take = c.pending.size() - kFrame; // keep a possible frame start
                }
            } else {
                take = 0;
            }
            session.package.insert(session.package.end(), c.pending.begin(), c.pending.begin() + std::ptrdiff_t(take));
            c.pending.erase(c.pending.begin(), c.pending.begin() + std::ptrdiff_t(take));
            // Checked after each append, so the hang-up happens as soon as the threshold is
            // reached; returning false makes Read close the socket.
            if (m_behaviour == Behaviour::Cut && session.package.size() >= m_cutAfter) {
                lock.unlock();
                m_changed.notify_all();
                return false;
            }
            if (!ended)
                break;
            c.inPackage = false;
        }
        if (c.pending.size() < kFrame)
            break;
        std::array<std::uint8_t, 15> frame{};
        std::copy_n(c.pending.begin(), kFrame, frame.begin());
        c.pending.erase(c.pending.begin(), c.pending.begin() + kFrame);
        // Every 15-byte chunk is recorded, even one without the mark; such chunks are otherwise
        // skipped.
        session.frames.push_back(frame);
        if (!IsFrame(frame.data()))
            continue;
        switch (frame[6]) {
        case kStart:
            c.inPackage = true;
            // The start frame's length is little-endian, unlike the display end frame's big-endian
            // count.
            c.expected = std::uint64_t(frame[7]) | (std::uint64_t(frame[8]) << 8) | (std::uint64_t(frame[9]) << 16) |
                         (std::uint64_t(frame[10]) << 24);
            // An input board told 0 bytes stays in frame mode; a display board always enters
            // package mode and waits for the end frame.
            if (m_kind == Kind::Input && c.expected == 0)
                c.inPackage = false;
            break;
        case kEnd:
            // AnswerResult locks m_lock itself, so it must be released first; the write also
            // blocks, and other threads can use the lock meanwhile.
            lock.unlock();
            AnswerResult(c);
            lock.lock();
            break;
        case kGetVersion: {
            // The behaviour is copied while still locked, because the reply is chosen after
            // unlocking.
            const Behaviour behaviour = m_behaviour;
            const auto reply = Frame(m_kind == Kind::Input ? kVersionInput : kVersionDisplay, m_major, m_minor);
            lock.unlock();
            // Silent, Cut, WrongCode, ShortReply and EarlySuccess boards send nothing to a version
            // request.
            if (behaviour == Behaviour::Succeed || behaviour == Behaviour::Fail)
                Answer(c, {reply.begin(), reply.end()});
            else if (behaviour == Behaviour::Garbage)
                Answer(c, std::vector<std::uint8_t>(kFrame, 0x5A));
            lock.lock();
            break;
        }
        default:
            break;
        }
    }
    lock.unlock();
    m_changed.notify_all();
    return true;
}

// Answers an end frame; an EarlySuccess board already answered at connect time, so it stays quiet
// here.
void SimFirmwareBoard::AnswerResult(Connection &c)
{
    Behaviour behaviour;
    {
        std::lock_guard lock(m_lock);
        behaviour = m_behaviour;
    }
    switch (behaviour) {
    case Behaviour::Succeed:
    case Behaviour::Fail: {
        const auto reply = Frame(kResult, behaviour == Behaviour::Succeed ? 1 : 0);
        Answer(c, {reply.begin(), reply.end()});
        break;
    }
    case Behaviour::Garbage:
        Answer(c, std::vector<std::uint8_t>(kFrame, 0x5A));
        break;
    case Behaviour::WrongCode: {
        const auto reply = Frame(0x61, 1);
        Answer(c, {reply.begin(), reply.end()});
        break;
    }
    case Behaviour::ShortReply: {
        const auto reply = Frame(kResult, 1);
        // A result frame without its last byte.
        Answer(c, {reply.begin(), reply.begin() + 14});
        break;
    }
    case Behaviour::Silent:
    case Behaviour::Cut:
    case Behaviour::EarlySuccess:
        break;
    }
}

void SimFirmwareBoard::Answer(Connection &c, std::vector<std::uint8_t> bytes)
{
    std::error_code ignored;
    // Synchronous write on the connection's thread; a failed write is ignored here.
    asio::write(c.socket, asio::buffer(bytes), ignored);
}

} // namespace slate::sim
