#pragma once

#include "sim/procsim/SimReplies.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slate::sim {

// The processor's side of the UDP link on a loopback address: it answers the
// search request, acknowledges every queued frame and package with 0x0400,
// records what it received, and can be told to drop, delay, duplicate or
// corrupt its answers. More replies are added with SetResponder.
class ProcessorSimulator {
public:
    using Endpoint = asio::ip::udp::endpoint;
    using Clock = std::chrono::steady_clock;
    // What to send back for a received frame, besides the acknowledgement.
    using Responder = std::function<std::vector<Answer>(const CommandFrame &, const SimState &)>;

    enum class Fault { None, Drop, Delay, Duplicate, Corrupt };
    // Where the host's bytes came in: UDP frames and packages are
    // acknowledged; TCP background chunks get an upload status; the serial
    // line acknowledges nothing. Requests are answered alike on all three.
    enum class Side { Udp, Tcp, Serial };

    struct Received {
        std::vector<std::uint8_t> bytes;
        Endpoint from;
        Clock::time_point at;
    };

    // address must lie in 127.0.0.0/8; port 0 takes a free one.
    explicit ProcessorSimulator(std::string address = "127.0.0.2", std::uint16_t port = 0, SimState state = {});
    ~ProcessorSimulator();
    ProcessorSimulator(const ProcessorSimulator &) = delete;
    ProcessorSimulator &operator=(const ProcessorSimulator &) = delete;

    bool Start();
    void Stop();
    Endpoint LocalEndpoint() const { return m_local; }
    std::uint16_t Port() const { return m_local.port(); }

    // Replaces the answer to one id; the search answer is one of these.
    void SetResponder(std::uint16_t id, Responder responder);
    // The responder set for an id; empty when none.
    Responder ResponderFor(std::uint16_t id) const;
    // What a background chunk over TCP gets back; without one, an accepting
    // upload status with the chunk's offset.
    using ChunkResponder = std::function<std::vector<Answer>(std::span<const std::uint8_t, LargePackage::kSize>)>;
    void SetChunkResponder(ChunkResponder responder);
    // The acknowledgements of the queued frames `lost` picks are not sent
    // (the host sends them again); asked once a frame, in arrival order.
    using AckFilter = std::function<bool(const CommandFrame &)>;
    void LoseAcks(AckFilter lost);
    // The same for the packages sent on UDP.
    using PackageAckFilter = std::function<bool(std::span<const std::uint8_t, LargePackage::kSize>)>;
    void LosePackageAcks(PackageAckFilter lost);
    // Answers the host's device-state poll (0x012C) with the state's bytes,
    // as a processor does; without it a poll gets no answer.
    void AnswerDeviceStatePolls();
    // What to send back for a scene package, besides its acknowledgement.
    using PackageResponder = std::function<std::vector<Answer>(std::span<const std::uint8_t, LargePackage::kSize>)>;
    void SetPackageResponder(PackageResponder responder);
    // The same for a caption package (caption and remark picture chunks).
    void SetCaptionResponder(PackageResponder responder);
    PackageResponder CaptionResponder() const;
    // Applies to the next `count` answers (all when negative).
    void SetFault(Fault fault, int count = -1, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Applies to about `percent` of the answers from now on, in place of
    // SetFault's. Which ones follows from `seed`, an answer's bytes and how
    // often the same bytes went out before, so a run spoils the same answers
    // whatever polls and acknowledgements come between them.
    void SetFaultRate(Fault fault, int percent, std::uint32_t seed,
                      std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // The fault for the next answer, counted off; the serial side spoils its
    // answers by the same knobs.
    struct FaultChoice {
        Fault fault = Fault::None;
        std::chrono::milliseconds delay{0};
    };
    FaultChoice TakeFault(std::span<const std::uint8_t> answer);
    SimState State() const;
    void SetState(const SimState &state);

    // Sends bytes unasked (e.g. WhereIsHost) from the simulator's socket.
    void SendTo(const Answer &bytes, const Endpoint &to);

    std::vector<Received> Datagrams() const;
    // Valid frames received, in order.
    std::vector<CommandFrame> Frames() const;
    // Whole packages received (any kind), in order.
    std::vector<std::vector<std::uint8_t>> Packages() const;
    std::size_t AnswersSent() const;
    // The answers to the whole frames and packages in `bytes`, received on `side`.
    std::vector<Answer> AnswersFor(std::span<const std::uint8_t> bytes, Side side = Side::Udp);

    // Polls `done` until it holds or the time is up.
    static bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit);

private:
    void Receive();
    void OnDatagram(std::vector<std::uint8_t> bytes, const Endpoint &from);
    void SendAnswer(std::vector<std::uint8_t> bytes, const Endpoint &to);
    void Send(const std::vector<std::uint8_t> &bytes, const Endpoint &to);

    std::string m_address;
    std::uint16_t m_port;
    asio::io_context m_io;
    asio::ip::udp::socket m_socket{m_io};
    std::list<asio::steady_timer> m_timers;
    std::array<std::uint8_t, 4096> m_buffer{};
    Endpoint m_sender;
    Endpoint m_local;
    std::thread m_thread;

    // Held while a datagram is answered and recorded, so a reader of the
    // record never sees what an answer changed without the datagram itself.
    // Recursive: a responder may read the record.
    mutable std::recursive_mutex m_dispatch;
    mutable std::mutex m_lock;
    SimState m_state;
    std::map<std::uint16_t, Responder> m_responders;
    AckFilter m_lostAcks;
    PackageAckFilter m_lostPackageAcks;
    PackageResponder m_packageResponder;
    ChunkResponder m_chunkResponder;
    PackageResponder m_captionResponder;
    Fault m_fault = Fault::None;
    int m_faultCount = 0;
    std::chrono::milliseconds m_delay{0};
    int m_faultPercent = -1; // negative: by count
    std::uint32_t m_faultSeed = 0;
    std::map<std::uint64_t, std::uint32_t> m_answersSeen; // by the answer's hash
    std::vector<Received> m_received;
    std::size_t m_answersSent = 0;
};

} // namespace slate::sim
