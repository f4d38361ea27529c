#pragma once

#include <QString>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace slate {

// One UDP socket of the network link with its own receive thread: the command
// channel (host:61214, talks to the processor) or the search channel
// (host:61215, broadcasts the search). Moves datagrams only; what they mean
// is the owner's, through the handlers.
class UdpChannel {
public:
    using Endpoint = asio::ip::udp::endpoint;
    using DatagramHandler = std::function<void(std::span<const std::uint8_t>, const Endpoint &sender)>;
    using TickHandler = std::function<void()>;

    static constexpr std::size_t kDatagramSize = 3000;
    static constexpr int kCommandReceiveBuffer = 2 * 1024 * 1024;

    struct Config {
        bool broadcast = false;             // the search channel
        std::uint16_t bindPort = 61214;     // 0: any free port
        QString peerAddress = QStringLiteral("255.255.255.255");
        std::uint16_t peerPort = 61214;
        int tickMs = 0;                     // > 0: TickHandler runs this often on the receive thread
    };

    explicit UdpChannel(Config config);
    ~UdpChannel();
    UdpChannel(const UdpChannel &) = delete;
    UdpChannel &operator=(const UdpChannel &) = delete;

    // Set before Start; they run on the receive thread.
    void SetHandlers(DatagramHandler onDatagram, TickHandler onTick = {});

    // Binds host:bindPort (any address when host is empty and this is the
    // search channel) and starts the receive thread. Whatever ran before is
    // stopped first. False, with a line in the command log, when it cannot bind.
    bool Start(const QString &host);
    // Closes the socket and waits for the receive thread. Safe from any
    // thread, the receive thread included (it is then joined later).
    void Stop();
    bool IsRunning() const;

    // False, changing nothing, when the text is no address (NormaliseIpv4Text);
    // true when the peer is that address now.
    bool SetPeerIp(const QString &text);
    QString PeerIpText() const;
    Endpoint Peer() const;
    // True once a peer other than the constructed default was set.
    bool PeerChosen() const;
    QString HostText() const;
    std::uint16_t LocalPort() const;
    Endpoint LocalEndpoint() const;

    // Sends are fire-and-forget; errors are ignored (the queues resend).
    void SendToPeer(std::span<const std::uint8_t> bytes);
    void SendTo(std::span<const std::uint8_t> bytes, const Endpoint &to);
    // Runs `action` on the receive thread after `delayMs`; nothing when stopped.
    void After(int delayMs, std::function<void()> action);

private:
    struct Run;
    void Receive(const std::shared_ptr<Run> &run);
    void Tick(const std::shared_ptr<Run> &run);
    void Retire(std::shared_ptr<Run> run);
    void LogStopLine(const char *stage) const;
    std::shared_ptr<Run> CurrentRun() const;

    const Config m_config;
    mutable std::mutex m_lock;
    std::shared_ptr<Run> m_run;
    std::shared_ptr<Run> m_retired; // stopped from its own thread, joined later
    DatagramHandler m_onDatagram;
    TickHandler m_onTick;
    Endpoint m_peer;
    QString m_peerText;
    bool m_peerChosen = false;
    QString m_hostText;
};

} // namespace slate
