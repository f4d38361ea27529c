#pragma once

#include <QString>

#include <asio/ip/udp.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace slate {

// The network dialog's listener for processors that announce themselves with
// "this is broadcast data!" on the search port. It receives on its own thread
// and takes an announcement only while accepting (a search is running); each
// taken announcement ends the accepting, so one search takes one at most.
class BroadcastListener {
public:
    static constexpr char kAnnouncement[] = "this is broadcast data!";
    static constexpr std::size_t kAnnouncementSize = sizeof(kAnnouncement) - 1;

    // Runs on the listener's thread with the sender's dotted address.
    using Handler = std::function<void(const QString &senderIp)>;

    explicit BroadcastListener(std::uint16_t port, Handler handler = {});
    ~BroadcastListener();
    BroadcastListener(const BroadcastListener &) = delete;
    BroadcastListener &operator=(const BroadcastListener &) = delete;

    // Binds port on any address (shared with the search channel) and starts
    // receiving; a listener that runs is closed first. False when it cannot bind.
    [[nodiscard]] bool Open();
    // Closes the socket and waits for the thread.
    void Close();
    bool IsOpen() const;
    // How many times a socket was bound (each Open that succeeded).
    int TimesOpened() const { return m_timesOpened.load(); }
    std::uint16_t LocalPort() const;

    void SetAccepting(bool accepting) { m_accepting.store(accepting); }
    bool IsAccepting() const { return m_accepting.load(); }

    // The announcement check: the first 23 bytes, nothing more is required.
    static bool IsAnnouncement(const std::uint8_t *bytes, std::size_t size);

private:
    struct Run;
    void Receive(const std::shared_ptr<Run> &run);

    const std::uint16_t m_port;
    const Handler m_handler;
    mutable std::mutex m_lock;
    std::shared_ptr<Run> m_run;
    std::atomic<bool> m_accepting{false};
    std::atomic<int> m_timesOpened{0};
};

} // namespace slate
