/*
 * Listens on a UDP port for an announcement datagram and hands the sender's address to a handler.
 * Open builds a fresh Run holding the io_context, socket, buffer and thread, binds it, posts the
 * first receive and then runs the context on the Run's own thread. Each finished receive posts the
 * next one only while its Run is still the current m_run. Close takes the Run out under m_lock,
 * stops the context and joins the thread, so no handler runs after Close returns. m_accepting lets
 * one announcement through and then shuts until something sets it true again.
 */
#include "shell/BroadcastListener.h"

#include <asio/io_context.hpp>

#include <array>
#include <cstring>
#include <thread>

namespace slate {

// Everything one open session needs, replaced whole on each Open so a callback of an older run can
// tell it is stale by its address.
struct BroadcastListener::Run {
    asio::io_context io;
    asio::ip::udp::socket socket{io};
    std::array<std::uint8_t, kAnnouncementSize> buffer{};
    asio::ip::udp::endpoint sender;
    std::uint16_t port = 0;
    std::thread thread;
};

BroadcastListener::BroadcastListener(std::uint16_t port, Handler handler)
    : m_port(port), m_handler(std::move(handler))
{
}

BroadcastListener::~BroadcastListener()
{
    Close();
}

bool BroadcastListener::IsAnnouncement(const std::uint8_t *bytes, std::size_t size)
{
    // Only the first kAnnouncementSize bytes are compared; a shorter datagram never matches.
    return size >= kAnnouncementSize && std::memcmp(bytes, kAnnouncement, kAnnouncementSize) == 0;
}

bool BroadcastListener::Open()
{
    // Closing first ends the previous run's thread before a new socket binds the same port.
    Close();
    auto run = std::make_shared<Run>();
    std::error_code ec;
    run->socket.open(asio::ip::udp::v4(), ec);
    if (!ec)
        run->socket.set_option(asio::socket_base::broadcast(true), ec);
    if (!ec)
        run->socket.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        run->socket.bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), m_port), ec);
    // On failure the new Run is dropped, closing its socket, and the listener stays closed.
    if (ec)
        return false;
    // With port 0 the system picks one; local_endpoint gives the port actually bound.
    run->port = run->socket.local_endpoint(ec).port();
    ++m_timesOpened;
    {
        std::lock_guard lock(m_lock);
        m_run = run;
    }
    // The receive is posted before the thread starts so run() has work and does not return at
    // once.
    Receive(run);
    // The raw pointer stays valid because Close joins this thread before the last owner of the Run
    // can go.
    run->thread = std::thread([io = &run->io] { io->run(); });
    return true;
}

void BroadcastListener::Receive(const std::shared_ptr<Run> &run)
{
    Run *r = run.get();
    // Longer datagrams arrive cut to the announcement's length.
    r->socket.async_receive_from(asio::buffer(r->buffer), r->sender,
                                 [this, r](const std::error_code &ec, std::size_t bytes) {
                                     // Aborted waits come from stopping or closing; they must not
                                     // post another receive.
                                     if (ec == asio::error::operation_aborted)
                                         return;
                                     // exchange(false) reports only the first announcement while
                                     // accepting; the handler runs on the listener's thread.
                                     if (!ec && IsAnnouncement(r->buffer.data(), bytes) &&
                                         m_accepting.exchange(false) && m_handler)
                                         m_handler(QString::fromStdString(r->sender.address().to_string()));
                                     // Keeps the run alive through the next wait; Close owns it too.
                                     std::shared_ptr<Run> self;
                                     {
                                         std::lock_guard lock(m_lock);
                                         // A Run that Close took out or a newer Open replaced gets
                                         // no new wait, so its run() can end.
                                         if (m_run.get() == r)
                                             self = m_run;
                                     }
                                     if (self)
                                         Receive(self);
                                 });
}

void BroadcastListener::Close()
{
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(m_lock);
        run = std::move(m_run);
    }
    if (!run)
        return;
    // stop makes run() return even with a receive still pending.
    run->io.stop();
    if (run->thread.joinable())
        run->thread.join();
    // The socket closes with the run, after its thread is gone.
}

bool BroadcastListener::IsOpen() const
{
    std::lock_guard lock(m_lock);
    return m_run != nullptr;
}

std::uint16_t BroadcastListener::LocalPort() const
{
    std::lock_guard lock(m_lock);
    // 0 whenever the listener is closed.
    return m_run ? m_run->port : 0;
}

} // namespace slate
