/*
 * Simulates a processor on a UDP socket bound to a loopback address. Start queues a receive and
 * runs the io context on its own thread. Each datagram goes through OnDatagram to AnswersFor,
 * which splits it into packages and command frames and collects acknowledgements and responder
 * answers. SendAnswer then passes each answer through the fault TakeFault picks. Tests register
 * responders, filters and faults under m_lock from their own thread; the handlers copy them out
 * before calling them, so callbacks run without the lock held.
 */
#include "sim/procsim/ProcessorSimulator.h"

#include "device/protocol/FrameScanner.h"
#include "device/protocol/ReplyIds.h"
#include "support/Eventually.h"

#include <asio/post.hpp>

#include <algorithm>
#include <future>

namespace slate::sim {

namespace {

// The id of the search frame: the constructor installs its responder, and AnswersFor never
// acknowledges it.
constexpr std::uint16_t kSearch = 0x8080;

bool IsLoopback(const asio::ip::address_v4 &address)
{
    return (address.to_uint() >> 24) == 127;
}

// FNV-1a over the answer's bytes.
std::uint64_t AnswerHash(std::span<const std::uint8_t> bytes)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

// A well-spread number from a hash and a count (splitmix64's finisher).
std::uint64_t SpreadHash(std::uint64_t hash, std::uint32_t count)
{
    // Adding a multiple of the count gives the same answer hash a fresh value on each repeat (0,
    // 1, 2, ...), which lets TakeFault decide each resend on its own.
    std::uint64_t z = hash + 0x9E3779B97F4A7C15ull * (std::uint64_t(count) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

// An address that parses as loopback also becomes the state's ip, so search answers report the
// address actually bound; otherwise the given state's ip is kept.
ProcessorSimulator::ProcessorSimulator(std::string address, std::uint16_t port, SimState state)
    : m_address(std::move(address)), m_port(port), m_state(state)
{
    std::error_code ec;
    const auto parsed = asio::ip::make_address_v4(m_address, ec);
    if (!ec && IsLoopback(parsed))
        m_state.ip = parsed.to_bytes();
    // A search request is answered with who we are; anything else only acknowledged.
    m_responders[kSearch] = [](const CommandFrame &frame, const SimState &s) -> std::vector<sim::Answer> {
        // A search whose first parameter is not 0xFF, or one sent with a direct header, gets no
        // reply.
        if (frame.params()[0] != 0xFF || frame.isDirectHeader())
            return {};
        return {SearchAnswerOf(s)};
    };
}

ProcessorSimulator::~ProcessorSimulator()
{
    Stop();
}

// Fails without opening the socket when the address is unparsable or not loopback. The first
// receive is queued before the thread starts so that run() has work and does not return at once.
bool ProcessorSimulator::Start()
{
    std::error_code ec;
    const auto address = asio::ip::make_address_v4(m_address, ec);
    if (ec || !IsLoopback(address))
        return false; // the simulator never leaves the loopback network
    m_socket.open(asio::ip::udp::v4(), ec);
    if (!ec)
        m_socket.bind(Endpoint(address, m_port), ec);
    if (ec)
        return false;
    // With port 0 this holds the port the system picked.
    m_local = m_socket.local_endpoint(ec);
    Receive();
    m_thread = std::thread([this] { m_io.run(); });
    return true;
}

void ProcessorSimulator::Stop()
{
    // Never started, or already stopped: there is no thread to join.
    if (!m_thread.joinable())
        return;
    asio::post(m_io, [this] {
        std::error_code ignored;
        m_socket.close(ignored);
        for (auto &timer : m_timers)
            timer.cancel();
    });
    m_io.stop();
    m_thread.join();
}

// Replaces any earlier responder for the id, including the search responder set by the
// constructor.
void ProcessorSimulator::SetResponder(std::uint16_t id, Responder responder)
{
    std::lock_guard lock(m_lock);
    m_responders[id] = std::move(responder);
}

void ProcessorSimulator::LoseAcks(AckFilter lost)
{
    std::lock_guard lock(m_lock);
    m_lostAcks = std::move(lost);
}

void ProcessorSimulator::LosePackageAcks(PackageAckFilter lost)
{
    std::lock_guard lock(m_lock);
    m_lostPackageAcks = std::move(lost);
}

ProcessorSimulator::Responder ProcessorSimulator::ResponderFor(std::uint16_t id) const
{
    std::lock_guard lock(m_lock);
    auto it = m_responders.find(id);
    // A copy is returned, so the caller can run it without holding the lock; an empty Responder
    // means none is registered.
    return it == m_responders.end() ? Responder{} : it->second;
}

void ProcessorSimulator::SetChunkResponder(ChunkResponder responder)
{
    std::lock_guard lock(m_lock);
    m_chunkResponder = std::move(responder);
}

void ProcessorSimulator::SetCaptionResponder(PackageResponder responder)
{
    std::lock_guard lock(m_lock);
    m_captionResponder = std::move(responder);
}

ProcessorSimulator::PackageResponder ProcessorSimulator::CaptionResponder() const
{
    std::lock_guard lock(m_lock);
    return m_captionResponder;
}

void ProcessorSimulator::SetPackageResponder(PackageResponder responder)
{
    std::lock_guard lock(m_lock);
    m_packageResponder = std::move(responder);
}

// Count mode. A percent of -1 keeps TakeFault off the rate path. A count of 0 faults nothing, a
// positive count faults that many answers, and a negative count faults every answer, since only
// positive counts are decremented.
void ProcessorSimulator::SetFault(Fault fault, int count, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_lock);
    m_fault = fault;
    m_faultCount = count;
    m_delay = delay;
    m_faultPercent = -1;
}

// Rate mode: the percent is clamped (150 becomes 100), and the per-answer counts are cleared so
// the same seed repeats the same choices.
void ProcessorSimulator::SetFaultRate(Fault fault, int percent, std::uint32_t seed, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_lock);
    m_fault = fault;
    m_delay = delay;
    m_faultPercent = std::clamp(percent, 0, 100);
    m_faultSeed = seed;
    m_answersSeen.clear();
}

SimState ProcessorSimulator::State() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

void ProcessorSimulator::SetState(const SimState &state)
{
    std::lock_guard lock(m_lock);
    m_state = state;
}

void ProcessorSimulator::Receive()
{
    m_socket.async_receive_from(asio::buffer(m_buffer), m_sender, [this](const std::error_code &ec, std::size_t n) {
        // An abort or a closed socket ends the loop. Other errors only skip the datagram, and the
        // receive is re-armed.
        if (ec == asio::error::operation_aborted || !m_socket.is_open())
            return;
        if (!ec)
            OnDatagram(std::vector<std::uint8_t>(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(n)), m_sender);
        Receive();
    });
}

// Each device-state poll is answered from the state current at that moment.
void ProcessorSimulator::AnswerDeviceStatePolls()
{
    SetResponder(RPL_DEVICE_STATE, [](const CommandFrame &, const SimState &state) {
        return std::vector<Answer>{DeviceStateOf(state)};
    });
}

std::vector<Answer> ProcessorSimulator::AnswersFor(std::span<const std::uint8_t> bytes, Side side)
{
    std::vector<sim::Answer> answers;
    const SimState state = State();
    std::size_t at = 0;
    // Whole frames and packages as the host sends them, one after the other.
    while (at < bytes.size()) {
        const auto rest = bytes.subspan(at);
        if (IsSentPackage(rest)) {
            const auto package = rest.first<LargePackage::kSize>();
            const auto &chunkMagic = LargePackage::magic(LargePackageKind::Package);
            PackageAckFilter lostAck;
            {
                std::lock_guard lock(m_lock);
                lostAck = m_lostPackageAcks;
            }
            // On UDP every package is acknowledged unless the filter picks it. On TCP only chunk
            // packages get an answer: the chunk responder's, or an upload status when none is set.
            if (side == Side::Udp && !(lostAck && lostAck(package)))
                answers.push_back(AckOfPackage(package, state));
            else if (side == Side::Tcp && std::equal(chunkMagic.begin(), chunkMagic.end(), package.begin())) {
                ChunkResponder chunk;
                {
                    std::lock_guard lock(m_lock);
                    chunk = m_chunkResponder;
                }
                if (chunk)
                    for (auto &a : chunk(package))
                        answers.push_back(std::move(a));
                else
                    answers.push_back(UploadStatusOf(package));
            }
            // Scene and caption packages also reach their responders on either side, after any
            // acknowledgement.
            const auto &sceneMagic = LargePackage::magic(LargePackageKind::Scene);
            const auto &captionMagic = LargePackage::magic(LargePackageKind::Caption);
            PackageResponder responder;
            PackageResponder captionResponder;
            {
                std::lock_guard lock(m_lock);
                responder = m_packageResponder;
                captionResponder = m_captionResponder;
            }
            if (responder && std::equal(sceneMagic.begin(), sceneMagic.end(), package.begin()))
                for (auto &a : responder(package))
                    answers.push_back(std::move(a));
            if (captionResponder && std::equal(captionMagic.begin(), captionMagic.end(), package.begin()))
                for (auto &a : captionResponder(package))
                    answers.push_back(std::move(a));
            at += LargePackage::kSize;
            continue;
        }
        if (auto frame = CommandFrame::parse(rest)) {
            Responder responder;
            AckFilter lostAcks;
            {
                std::lock_guard lock(m_lock);
                auto it = m_responders.find(frame->id());
                if (it != m_responders.end())
                    responder = it->second;
                lostAcks = m_lostAcks;
            }
            // Queued frames (ordinary header) are acknowledged on UDP; the
            // search and the direct frames are not.
            if (side == Side::Udp && !frame->isDirectHeader() && frame->id() != kSearch
                && !(lostAcks && lostAcks(*frame)))
                answers.push_back(AckOf(*frame, state));
            // The responder's answers follow the acknowledgement, so the host receives them in
            // that order.
            if (responder)
                for (auto &a : responder(*frame, state))
                    answers.push_back(std::move(a));
            at += CommandFrame::kSize;
            continue;
        }
        ++at;
    }
    return answers;
}

void ProcessorSimulator::OnDatagram(std::vector<std::uint8_t> bytes, const Endpoint &from)
{
    // m_dispatch is held while answers are built and the datagram is recorded, so Datagrams waits
    // until a datagram's responders have run. It is released before sending, so delays and sends
    // do not hold up readers.
    std::unique_lock dispatch(m_dispatch);
    auto answers = AnswersFor(bytes);
    {
        std::lock_guard lock(m_lock);
        m_received.push_back(Received{std::move(bytes), from, Clock::now()});
    }
    dispatch.unlock();
    for (auto &a : answers)
        SendAnswer(std::move(a), from);
}

ProcessorSimulator::FaultChoice ProcessorSimulator::TakeFault(std::span<const std::uint8_t> answer)
{
    std::lock_guard lock(m_lock);
    // Rate mode. Whether an answer is spoiled depends only on its bytes, the seed and how many
    // times those bytes were sent before, not on other answers. With 30%, for example, the k-th
    // send of a given answer is spoiled when SpreadHash(hash ^ seed, k) % 100 < 30.
    if (m_faultPercent >= 0) {
        const std::uint64_t hash = AnswerHash(answer);
        const std::uint32_t sent = m_answersSeen[hash]++;
        const bool spoiled = SpreadHash(hash ^ m_faultSeed, sent) % 100 < std::uint64_t(m_faultPercent);
        return {spoiled ? m_fault : Fault::None, m_delay};
    }
    const Fault fault = m_faultCount != 0 ? m_fault : Fault::None;
    if (m_faultCount > 0 && fault != Fault::None)
        --m_faultCount;
    return {fault, m_delay};
}

void ProcessorSimulator::SendAnswer(std::vector<std::uint8_t> bytes, const Endpoint &to)
{
    const auto [fault, delay] = TakeFault(bytes);
    switch (fault) {
    case Fault::Drop:
        return;
    case Fault::Corrupt:
        bytes.back() ^= 0xFF; // the sum no longer holds
        Send(bytes, to);
        return;
    case Fault::Duplicate:
        Send(bytes, to);
        Send(bytes, to);
        return;
    case Fault::Delay: {
        // The timer is kept in m_timers so that Stop can cancel it; the handler erases its own
        // entry whether it fired or was cancelled.
        auto &timer = m_timers.emplace_back(m_io, delay);
        auto it = std::prev(m_timers.end());
        timer.async_wait([this, it, bytes = std::move(bytes), to](const std::error_code &ec) {
            if (!ec)
                Send(bytes, to);
            m_timers.erase(it);
        });
        return;
    }
    case Fault::None:
        Send(bytes, to);
        return;
    }
}

void ProcessorSimulator::Send(const std::vector<std::uint8_t> &bytes, const Endpoint &to)
{
    // Answers go to loopback peers only. Send errors are ignored, and m_answersSent counts each
    // attempt, so a duplicate counts twice.
    if (!IsLoopback(to.address().to_v4()))
        return;
    std::error_code ignored;
    m_socket.send_to(asio::buffer(bytes), to, 0, ignored);
    std::lock_guard lock(m_lock);
    ++m_answersSent;
}

// Runs Send on the io thread and blocks until it has run, so it needs the io thread running and
// must not be called from that thread.
void ProcessorSimulator::SendTo(const sim::Answer &bytes, const Endpoint &to)
{
    std::promise<void> sent;
    asio::post(m_io, [&] {
        Send(bytes, to);
        sent.set_value();
    });
    sent.get_future().wait();
}

std::vector<ProcessorSimulator::Received> ProcessorSimulator::Datagrams() const
{
    // The locks are taken in the same order as in OnDatagram (m_dispatch, then m_lock), so the two
    // cannot deadlock.
    std::lock_guard dispatch(m_dispatch);
    std::lock_guard lock(m_lock);
    return m_received;
}

std::vector<CommandFrame> ProcessorSimulator::Frames() const
{
    std::vector<CommandFrame> frames;
    // Datagrams that are packages are left out; the frames are scanned from all the others.
    for (const auto &d : Datagrams())
        if (!IsSentPackage(d.bytes))
            FrameScanner::Scan(d.bytes, [&](const CommandFrame &f) { frames.push_back(f); }, {}, true);
    return frames;
}

std::vector<std::vector<std::uint8_t>> ProcessorSimulator::Packages() const
{
    std::vector<std::vector<std::uint8_t>> packages;
    for (const auto &d : Datagrams())
        if (IsSentPackage(d.bytes))
            packages.push_back(d.bytes);
    return packages;
}

std::size_t ProcessorSimulator::AnswersSent() const
{
    std::lock_guard lock(m_lock);
    return m_answersSent;
}

bool ProcessorSimulator::WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    // Used by tests to wait for the simulator's thread to reach a condition, within the limit.
    return test::Eventually(done, limit);
}

} // namespace slate::sim
