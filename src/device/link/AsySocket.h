#pragma once

#include "device/link/AsyDevice.h"
#include "device/link/LinkTransport.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <span>
#include <system_error>

namespace slate {

class IocpPool;

// One TCP connection to the processor, served by the worker pool. A socket
// is never reused: each connect makes a new one. Everything it reports goes
// through Events under one lock, and Close drops them, so a closed socket's
// late completions have no effect anywhere.
class AsySocket final : public AsyIODevice, public LinkTransport, public std::enable_shared_from_this<AsySocket> {
public:
    static constexpr std::size_t kReadLength = 0x4000;

    // Run on a worker thread.
    struct Events {
        std::function<void(AsySocket *, bool ok)> connected;        // once, unless closed first
        std::function<void(AsySocket *, std::span<const std::uint8_t>)> bytes;
        std::function<void(AsySocket *)> packageSent;                // a package-kind write completed
        std::function<void(AsySocket *)> lost;                       // peer closed or connection failed; once
    };
    using ConnectDone = std::function<void(bool ok)>;

    // Null when the pool is missing or stopped.
    static std::shared_ptr<AsySocket> Create(IocpPool *pool, Events events);
    ~AsySocket() override;

    // After pauseMs, connects to `to`, giving up after timeoutMs. Never blocks:
    // events.connected(ok) and then done(ok) run on a worker, done exactly once
    // (with false when the socket is closed first). False when already started.
    bool Connect(const asio::ip::tcp::endpoint &to, int pauseMs, int timeoutMs, ConnectDone done);
    bool IsConnected() const;

    // --- LinkTransport
    void WriteBytes(std::span<const std::uint8_t> bytes) override;
    // Drops the events, shuts the socket down and closes it; no report.
    void Close() override;

    // --- AsyIODevice
    int GetHandle() const override;
    std::uintptr_t GetCompletionKey() const override { return 0; }
    void OnRecv(const IoResult &result) override;
    void OnSend(const IoResult &result) override;
    void OnClose() override;
    void OnRecvFailed(std::error_code error, const IoResult &result) override;
    bool WriteOverlapped(IoBuffer *buffer, int length) override;
    bool ReadOverlapped(IoBuffer *buffer) override;

private:
    enum class State { Idle, Pausing, Connecting, Connected, Closed };

    AsySocket(std::shared_ptr<asio::io_context> context, Events events);
    void StartConnect();
    void OnConnectDone(const std::error_code &error);
    void OnConnectTimeout();
    void Finish(bool ok);
    bool CloseSocket(); // true when this call closed a connected socket
    void Lose();
    friend struct StreamWrite;
    std::pair<std::unique_lock<std::mutex>, asio::ip::tcp::socket *> LockedWriteStream();

    std::shared_ptr<asio::io_context> m_context; // outlives the socket and timer
    mutable std::mutex m_ioLock;                 // socket, timer and the state below
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_timer;
    State m_state = State::Idle;
    asio::ip::tcp::endpoint m_target;
    int m_timeoutMs = 0;
    bool m_finished = false;
    ConnectDone m_done;

    std::recursive_mutex m_eventLock; // a handler may close its own socket
    Events m_events;
};

} // namespace slate
