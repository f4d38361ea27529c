/*
 * Each Start builds a fresh Run, with its own io_context, socket, timers and thread, and publishes
 * it as m_run. The receive, tick and delayed-timer handlers first check that m_run is still their
 * Run, so the handlers of a stopped or replaced Run return without effect. Stop takes m_run out
 * under m_lock, closes the socket and cancels the timers under the Run's socketLock, stops the
 * io_context and joins the thread, or hands the Run to Retire when it is called on that same
 * thread. Senders reach the socket through CurrentRun and socketLock, so a send never overlaps a
 * close. Handlers are copied out under m_lock and run after it is released.
 */
#include "device/link/UdpChannel.h"

#include "device/files/CommandLog.h"
#include "device/files/PathText.h"

#include <asio/ip/address_v4.hpp>
#include <asio/post.hpp>

#include <list>

namespace slate {

// Everything one Start owns. The thread's function holds its own copy of the shared_ptr, so a Run
// outlives its io.run() even after m_run has let go of it.
struct UdpChannel::Run {
    asio::io_context io;
    std::mutex socketLock; // the socket is used from the receive thread and senders
    asio::ip::udp::socket socket{io};
    asio::steady_timer tick{io};
    // A list, so the iterator each After handler keeps stays valid while other timers are added or
    // erased.
    std::list<asio::steady_timer> delayed; // After(); destroyed before io
    // One byte more than a datagram may hold, so a longer one shows as cut.
    std::array<std::uint8_t, kDatagramSize + 1> buffer{};
    // Written by async_receive_from and read by its handler before the next receive is queued.
    Endpoint sender;
    // Guarded by socketLock; Stop sets it false when it closes the socket, after which Receive,
    // Tick, SendTo and After do nothing.
    bool open = false;
    // Runs io.run(); joined by Stop, or kept by Retire and joined later.
    std::thread thread;
};

namespace {

// Through the rule every window checks addresses with, so a text the windows
// take is one the link takes.
std::optional<asio::ip::address_v4> ParseV4(const QString &text)
{
    const auto normal = NormaliseIpv4Text(text);
    if (!normal)
        return std::nullopt;
    std::error_code ec;
    // A text that passes the normalising rule but that asio still rejects also yields nullopt.
    const auto address = asio::ip::make_address_v4(normal->toStdString(), ec);
    if (ec)
        return std::nullopt;
    return address;
}

} // namespace

UdpChannel::UdpChannel(Config config) : m_config(std::move(config))
{
    const auto peer = ParseV4(m_config.peerAddress).value_or(asio::ip::address_v4::broadcast());
    m_peer = Endpoint(peer, m_config.peerPort);
    m_peerText = QString::fromStdString(peer.to_string());
}

UdpChannel::~UdpChannel()
{
    // Stop joins the current Run or retires it; what may remain is a Run retired from its own
    // thread.
    Stop();
    std::shared_ptr<Run> retired;
    {
        std::lock_guard lock(m_lock);
        retired = std::move(m_retired);
    }
    if (retired && retired->thread.joinable()) {
        // std::thread::join on its own thread throws, so a Run destroyed from its own thread is
        // detached and finishes once the handler returns.
        if (retired->thread.get_id() == std::this_thread::get_id())
            retired->thread.detach();
        else
            retired->thread.join();
    }
}

void UdpChannel::SetHandlers(DatagramHandler onDatagram, TickHandler onTick)
{
    // The receive thread copies these under the same lock for every datagram and tick.
    std::lock_guard lock(m_lock);
    m_onDatagram = std::move(onDatagram);
    m_onTick = std::move(onTick);
}

void UdpChannel::LogStopLine(const char *stage) const
{
    LogCommandText(QStringLiteral("%1 ExitBCThread-_bBroadCast:%2\n")
                       .arg(QLatin1String(stage))
                       .arg(m_config.broadcast ? 1 : 0));
}

bool UdpChannel::Start(const QString &host)
{
    // Only the search channel may bind with no host.
    if (host.isEmpty() && !m_config.broadcast)
        return false;
    // Stopping first closes the old socket before the new one binds the port.
    Stop();

    // An empty host here means the search channel and binds every address; a host ParseV4 rejects
    // leaves bindAddress empty and fails below.
    const std::optional<asio::ip::address_v4> bindAddress =
        host.isEmpty() ? std::optional(asio::ip::address_v4::any()) : ParseV4(host);

    auto run = std::make_shared<Run>();
    // Each step runs only while ec is clear, so the first error is the one that fails the Start.
    std::error_code ec;
    if (bindAddress) {
        run->socket.open(asio::ip::udp::v4(), ec);
        if (!ec && m_config.broadcast)
            run->socket.set_option(asio::socket_base::broadcast(true), ec);
        // The announcement listener holds the same port on any address.
        if (!ec && m_config.broadcast)
            run->socket.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec && !m_config.broadcast) {
            // A smaller buffer than asked for still works; the system may cap it.
            std::error_code ignored;
            run->socket.set_option(asio::socket_base::receive_buffer_size(kCommandReceiveBuffer), ignored);
        }
        if (!ec)
            run->socket.bind(Endpoint(*bindAddress, m_config.bindPort), ec);
    }
    // On failure the new Run is dropped unpublished; m_run stays empty, since Stop already cleared
    // it.
    if (!bindAddress || ec) {
        LogCommandText(m_config.broadcast ? QStringLiteral("bBroadCast _udpSocket bind failed\n")
                                          : QStringLiteral("_udpSocket bind failed\n"));
        return false;
    }
    // Set before the first Receive and Tick, which do nothing while it is false.
    run->open = true;
    {
        std::lock_guard lock(m_lock);
        // At most 15 characters, the length of the longest dotted IPv4 text, such as
        // 255.255.255.255.
        m_hostText = host.left(15);
        m_run = run;
    }
    // The first receive and tick are queued before the thread starts, so io.run() has work and
    // does not return at once.
    Receive(run);
    if (m_config.tickMs > 0)
        Tick(run);
    run->thread = std::thread([run] { run->io.run(); });
    return true;
}

void UdpChannel::Receive(const std::shared_ptr<Run> &run)
{
    // The socket is also used by senders and by Stop on other threads; when open is false, Stop
    // has already closed it.
    std::lock_guard lock(run->socketLock);
    if (!run->open)
        return;
    // The handler keeps a raw pointer and compares it with m_run before touching the Run, so a
    // handler of a stopped or replaced Run returns.
    Run *r = run.get();
    run->socket.async_receive_from(asio::buffer(run->buffer), run->sender,
                                   [this, r](const std::error_code &ec, std::size_t bytes) {
                                       // Stop's close aborts the pending receive.
                                       if (ec == asio::error::operation_aborted)
                                           return;
                                       std::shared_ptr<Run> self;
                                       DatagramHandler handler;
                                       {
                                           std::lock_guard lock(m_lock);
                                           if (m_run.get() != r)
                                               return;
                                           // Holds the Run across the handler call and the next
                                           // Receive.
                                           self = m_run;
                                           handler = m_onDatagram;
                                       }
                                       // The buffer holds 3001 bytes, so when a longer datagram
                                       // comes in without an error it fills them all (bytes ==
                                       // 3001) and is dropped with a log line, while a 3000-byte
                                       // one is passed on.
                                       if (!ec && bytes > kDatagramSize)
                                           LogCommandError(QStringLiteral("UDP datagram longer than %1 bytes "
                                                                          "dropped")
                                                               .arg(kDatagramSize));
                                       else if (!ec && bytes > 0 && handler)
                                           handler(std::span<const std::uint8_t>(r->buffer.data(), bytes),
                                                   r->sender);
                                       // After any other error, or an empty datagram, or with no
                                       // handler, the next receive is still queued.
                                       Receive(self);
                                   });
}

void UdpChannel::Tick(const std::shared_ptr<Run> &run)
{
    std::lock_guard lock(run->socketLock);
    if (!run->open)
        return;
    Run *r = run.get();
    // The timer is rearmed after the handler has run, so ticks are tickMs apart from the end of
    // one handler, not on a fixed beat.
    run->tick.expires_after(std::chrono::milliseconds(m_config.tickMs));
    run->tick.async_wait([this, r](const std::error_code &ec) {
        // Any error, Stop's cancel included, ends the ticking.
        if (ec)
            return;
        std::shared_ptr<Run> self;
        TickHandler handler;
        {
            std::lock_guard lock(m_lock);
            if (m_run.get() != r)
                return;
            self = m_run;
            handler = m_onTick;
        }
        if (handler)
            handler();
        Tick(self);
    });
}

void UdpChannel::Stop()
{
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(m_lock);
        // Once m_run is empty, every pending handler's m_run check fails, and a second Stop finds
        // nothing and returns.
        run = std::move(m_run);
    }
    if (!run)
        return;
    LogStopLine("In");
    {
        // Taking socketLock waits out a send, Receive, Tick or After in progress; open false keeps
        // any of them from queueing more.
        std::lock_guard lock(run->socketLock);
        run->open = false;
        std::error_code ignored;
        run->socket.close(ignored);
        run->tick.cancel();
        for (auto &timer : run->delayed)
            timer.cancel();
    }
    // Makes io.run() return even with handlers still queued.
    run->io.stop();
    // A join from the receive thread itself cannot work, so that Run is kept by Retire until a
    // later Retire or the destructor joins it.
    if (run->thread.get_id() == std::this_thread::get_id()) {
        // Called from a handler: the thread ends when the handler returns.
        LogStopLine("Middle");
        Retire(std::move(run));
    } else {
        if (run->thread.joinable())
            run->thread.join();
        LogStopLine("Middle");
    }
    LogStopLine("Out");
}

void UdpChannel::Retire(std::shared_ptr<Run> run)
{
    std::shared_ptr<Run> older;
    {
        std::lock_guard lock(m_lock);
        // Only one retired Run is kept; the one it displaces is joined, or detached when this is
        // its own thread.
        older = std::exchange(m_retired, std::move(run));
    }
    if (older && older->thread.joinable()) {
        if (older->thread.get_id() == std::this_thread::get_id())
            older->thread.detach();
        else
            older->thread.join();
    }
}

bool UdpChannel::IsRunning() const
{
    std::lock_guard lock(m_lock);
    return m_run != nullptr;
}

bool UdpChannel::SetPeerIp(const QString &text)
{
    const auto address = ParseV4(text);
    if (!address)
        return false;
    std::lock_guard lock(m_lock);
    const QString canonical = QString::fromStdString(address->to_string());
    // The same address, once chosen, changes nothing. Setting the default's text for the first
    // time still marks the peer chosen.
    if (canonical == m_peerText && m_peerChosen)
        return true;
    m_peerText = canonical;
    m_peer = Endpoint(*address, m_config.peerPort);
    m_peerChosen = true;
    return true;
}

QString UdpChannel::PeerIpText() const
{
    std::lock_guard lock(m_lock);
    return m_peerText;
}

UdpChannel::Endpoint UdpChannel::Peer() const
{
    std::lock_guard lock(m_lock);
    return m_peer;
}

bool UdpChannel::PeerChosen() const
{
    std::lock_guard lock(m_lock);
    return m_peerChosen;
}

QString UdpChannel::HostText() const
{
    std::lock_guard lock(m_lock);
    return m_hostText;
}

UdpChannel::Endpoint UdpChannel::LocalEndpoint() const
{
    const std::shared_ptr<Run> run = CurrentRun();
    // A default endpoint, port 0, when stopped or when the socket has no local address.
    if (!run)
        return {};
    std::lock_guard lock(run->socketLock);
    std::error_code ec;
    auto local = run->socket.local_endpoint(ec);
    return ec ? Endpoint{} : local;
}

std::uint16_t UdpChannel::LocalPort() const
{
    return LocalEndpoint().port();
}

void UdpChannel::SendToPeer(std::span<const std::uint8_t> bytes)
{
    SendTo(bytes, Peer());
}

std::shared_ptr<UdpChannel::Run> UdpChannel::CurrentRun() const
{
    std::lock_guard lock(m_lock);
    return m_run;
}

void UdpChannel::SendTo(std::span<const std::uint8_t> bytes, const Endpoint &to)
{
    const std::shared_ptr<Run> run = CurrentRun();
    if (!run)
        return;
    // A send after Stop, or during its close, does nothing; the send itself is synchronous on the
    // calling thread.
    std::lock_guard lock(run->socketLock);
    if (!run->open)
        return;
    std::error_code ignored;
    run->socket.send_to(asio::buffer(bytes.data(), bytes.size()), to, 0, ignored);
}

void UdpChannel::After(int delayMs, std::function<void()> action)
{
    const std::shared_ptr<Run> run = CurrentRun();
    if (!run)
        return;
    std::lock_guard lock(run->socketLock);
    if (!run->open)
        return;
    // Built on this Run's io, so it fires on the receive thread and Stop can cancel it.
    auto &timer = run->delayed.emplace_back(run->io, std::chrono::milliseconds(delayMs));
    auto it = std::prev(run->delayed.end());
    Run *r = run.get();
    // The handler checks open, not m_run, under socketLock, so a timer that fires after Stop
    // closed the socket runs no action.
    timer.async_wait([r, it, action = std::move(action)](const std::error_code &ec) {
        if (ec)
            return;
        {
            std::lock_guard lock(r->socketLock);
            if (!r->open)
                return;
            // A fired timer erases itself before its action runs; cancelled timers stay in the
            // list and go with the Run.
            r->delayed.erase(it);
        }
        action();
    });
}

} // namespace slate
