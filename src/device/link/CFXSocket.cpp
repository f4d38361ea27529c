#include "device/link/CFXSocket.h"

#include "device/protocol/AckPayload.h"
#include "device/protocol/CommandQueries.h"
#include "device/files/CommandLog.h"
#include "device/files/PathText.h"
#include "device/protocol/FrameScanner.h"
#include "device/link/IocpPool.h"
#include "platform/InterfaceBroadcast.h"

#include <asio/ip/address_v4.hpp>

#include <algorithm>
#include <chrono>

namespace slate {

namespace {

std::int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LogSent(std::span<const std::uint8_t> bytes)
{
    LogHexDump(bytes.data(), int(bytes.size()), QuarnLog::Sent);
}

const QString kLimitedBroadcast = QStringLiteral("255.255.255.255");

bool IsSearchId(std::uint16_t id)
{
    return id == WIRE_SEARCH || id == WIRE_WHERE_IS_HOST;
}

// The processor starts again from its defaults: nothing sent before such a
// command may reach it after it. A serial line keeps the order of its
// writes; the network's queues send their commands ahead of their packages.
bool StartsTheProcessorAfresh(std::uint16_t id)
{
    return id == CMD_RESET_TO_DEFAULT;
}

// Steps the opening on to the next one of `closed`'s kind (odd: closed),
// unless it is of that kind already.
void StepOpening(std::atomic<std::uint64_t> &opening, bool closed)
{
    std::uint64_t now = opening.load();
    while ((now % 2 == 1) != closed && !opening.compare_exchange_weak(now, now + 1)) {
    }
}

} // namespace

CFXSocket::CFXSocket(LinkSettings settings)
    : m_settings(std::move(settings)),
      m_queue(m_settings.queueTiming),
      m_serialLine([this] { return Now(); }),
      m_search({}, m_settings.searchListLimit),
      m_answers(m_settings.answerIntervalMs),
      m_cmdChannel(UdpChannel::Config{false, m_settings.commandPort, kLimitedBroadcast, m_settings.processorPort, 0}),
      m_searchChannel(UdpChannel::Config{true, m_settings.searchPort,
                                         m_settings.broadcastAddress.isEmpty() ? kLimitedBroadcast
                                                                               : m_settings.broadcastAddress,
                                         m_settings.processorPort, m_settings.searchTickMs})
{
    if (!m_settings.clock)
        m_settings.clock = SteadyMs;
    if (!m_settings.decoder)
        m_settings.decoder = DecodeReply;

    m_search.SetReporter([this](const DeviceFound &found) { m_callbacks.Deliver(KEY_DEVICE_FOUND, found); });
    m_cmdChannel.SetHandlers(
        [this](std::span<const std::uint8_t> datagram, const UdpChannel::Endpoint &sender) {
            ParseUdpRecv(datagram, sender);
        });
    m_searchChannel.SetHandlers(
        [this](std::span<const std::uint8_t> datagram, const UdpChannel::Endpoint &sender) {
            OnSearchDatagram(datagram, sender);
        },
        [this] { m_search.Poll(Now(), m_settings.searchRoundMs); });

    // Last: the sender only ever sees a whole object.
    if (m_settings.runSender) {
        m_bSenderRunning = true;
        m_sender = std::thread([this] { SenderLoop(); });
    }
}

CFXSocket::~CFXSocket()
{
    // A port's worker may still begin a write it held back: it finds the link gone.
    {
        std::lock_guard lock(m_liveness->lock);
        m_liveness->alive = false;
    }
    // The sender stops first so it never sends on a closing socket.
    {
        std::lock_guard lock(m_senderLock);
        m_bSenderRunning = false;
    }
    m_senderWake.notify_all();
    if (m_sender.joinable())
        m_sender.join();
    {
        std::lock_guard lock(m_portLostLock);
        m_ending = true;
    }
    m_searchChannel.Stop();
    m_cmdChannel.Stop();
    // Closed devices call nothing here any more, whatever completes later.
    if (auto tcp = TcpLink())
        tcp->Close();
    CloseSerialPort();
    m_serialEvents.SetOwner(nullptr);
    m_callbacks.Clear();
    if (m_ownPool)
        m_ownPool->Stop();
}

// ---------------------------------------------------------------- sending

std::int64_t CFXSocket::DatagramDeparted() const
{
    // Read after the datagram was sent, on a clock of whole milliseconds: it
    // left before the next millisecond begins.
    return Now() + 1;
}

void CFXSocket::NeverDeparts(const DepartureNotice &departed) const
{
    if (departed)
        departed(Now());
}

void CFXSocket::Pace(int waitBefore, int waitAfter, SendPacer::Action action, const DepartureNotice &departed)
{
    switch (m_pacer.Schedule(Now(), waitBefore, waitAfter, action)) {
    case SendPacer::Outcome::RunNow:
        action();
        WakeSender(); // the action may have queued a frame
        break;
    case SendPacer::Outcome::Scheduled:
        WakeSender();
        break;
    case SendPacer::Outcome::Rejected:
        LogCommandText(QStringLiteral("Send dropped: too many sends waiting\n"));
        NeverDeparts(departed);
        break;
    }
}

void CFXSocket::PaceSerial(std::span<const std::uint8_t> bytes, DepartureNotice departed,
                           std::function<void()> logged, std::function<void()> began)
{
    // The port it was sent for, and no other: a line opened meanwhile never
    // carries it.
    std::shared_ptr<LinkTransport> line = SerialLink();
    if (!line) {
        NeverDeparts(departed);
        return;
    }
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    const std::size_t size = copy.size();
    auto put = [this, line = std::move(line), copy = std::move(copy), logged = std::move(logged),
                began = std::move(began)](SerialLinePacer::Begun begun) {
        line->WriteBytesTimed(copy, WhileAlive([this, begun = std::move(begun), began] {
                                  begun();
                                  if (began)
                                      began();
                                  // The next write's time is known now.
                                  WakeSender();
                              }));
        if (logged)
            logged();
    };
    auto scheduled = m_serialLine.Schedule(size, m_settings.serialSpacingMs, std::move(put), departed);
    switch (scheduled.outcome) {
    case SerialLinePacer::Outcome::RunNow:
        scheduled.run();
        // Writes sent while it was under way wait for the sender.
        if (m_serialLine.Pending() > 0)
            WakeSender();
        break;
    case SerialLinePacer::Outcome::Scheduled:
        WakeSender();
        break;
    case SerialLinePacer::Outcome::Rejected:
        LogCommandText(QStringLiteral("Send dropped: too many sends waiting\n"));
        NeverDeparts(departed);
        break;
    }
}

std::function<void()> CFXSocket::WhileAlive(std::function<void()> job) const
{
    return [alive = std::weak_ptr<Liveness>(m_liveness), job = std::move(job)] {
        auto held = alive.lock();
        if (!held)
            return;
        std::lock_guard lock(held->lock);
        if (held->alive)
            job();
    };
}

std::int64_t CFXSocket::WireMs(std::size_t bytes) const
{
    return GetLinkType() == Serial ? m_serialLine.WireMs(bytes) : 0;
}

std::int64_t CFXSocket::AnswerWaitMs() const
{
    // The processor's pace, whatever this link's resends: the protocol's.
    return SendQueue::Timing{}.KeptMs() + WireMs(LargePackage::kSize);
}

void CFXSocket::ResetSendQueues()
{
    // First: whatever the queues send once emptied is awaited.
    TellQueriesGivenUp();
    for (const DepartureNotice &departed : m_queue.Reset())
        NeverDeparts(departed);
}

std::uint64_t CFXSocket::QueryEpoch() const
{
    std::lock_guard lock(m_queryTellLock);
    return m_queryEpoch;
}

void CFXSocket::TellQueryLeft(const CommandFrame &frame, std::uint64_t epoch) const
{
    const std::optional<SettingQuestion> question = SettingQuestionOf(frame);
    const std::optional<SettingChange> change = question ? std::nullopt : SettingChangeOf(frame);
    if (!(question && m_settingQueries.left) && !(change && m_settingQueries.changed))
        return;
    // Sent before the queues or the line were given up: a write the port
    // still begins as it closes, or a datagram sent as the queues went, is
    // answered on nothing the link still holds.
    std::lock_guard lock(m_queryTellLock);
    if (epoch != m_queryEpoch)
        return;
    if (question)
        m_settingQueries.left(*question);
    else
        m_settingQueries.changed(*change);
}

void CFXSocket::TellQueriesGivenUp() const
{
    std::lock_guard lock(m_queryTellLock);
    ++m_queryEpoch;
    if (m_settingQueries.givenUp)
        m_settingQueries.givenUp();
}

void CFXSocket::SendCommand(std::uint16_t id, std::span<const std::uint8_t> params, DepartureNotice departed)
{
    if (!m_bConnected.load()) {
        NeverDeparts(departed);
        return;
    }
    if (id == CMD_GET_DEVICE_STATE) {
        // One waits already: this one goes with it, not after it.
        std::optional<DepartureNotice> admitted = m_statusAsks.Admit(std::move(departed));
        if (!admitted)
            return;
        departed = std::move(*admitted);
    }
    const CommandFrame frame = CommandFrame::build(id, params);
    if (GetLinkType() == Serial) {
        // The line keeps the order its writes were handed over in: nothing
        // sent before a reset follows it.
        if (!OnlyAsks(frame))
            m_serialChangesSent.fetch_add(1);
        PaceSerial(
            frame.bytes(), std::move(departed), [frame] { LogSent(frame.bytes()); },
            [this, frame, epoch = QueryEpoch()] { TellQueryLeft(frame, epoch); });
        return;
    }
    if (id == CMD_GET_DEVICE_STATE || id == CMD_DATA_EXCHANGE) {
        // Never queued: they go out even while the queue is full.
        // A copy of the parameters: the frame is gone when a paced send runs.
        CommandFrame::Params params{};
        std::copy(frame.params().begin(), frame.params().end(), params.begin());
        Pace(
            0, 0,
            [this, id, params, departed] {
                SendDirect(id, params);
                if (departed)
                    departed(DatagramDeparted());
            },
            departed);
        return;
    }
    const bool afresh = StartsTheProcessorAfresh(id);
    Pace(
        m_settings.queueSpacingMs, 0,
        [this, frame, departed, afresh] {
            // Emptied as it joins them: what was paced before it has joined
            // by then, and commands go ahead of packages, a resent one's too.
            if (afresh)
                ResetSendQueues();
            if (!m_queue.EnqueueCommand(frame, departed))
                NeverDeparts(departed);
        },
        departed);
}

void CFXSocket::SendCommand(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed)
{
    SendCommand(id, std::span<const std::uint8_t>(params), std::move(departed));
}

void CFXSocket::SendDirect(std::uint16_t id, std::span<const std::uint8_t> params)
{
    const CommandFrame frame = CommandFrame::build(id, params, CommandFrame::Header::Direct);
    m_cmdChannel.SendToPeer(frame.bytes());
    LogSent(frame.bytes());
}

void CFXSocket::SendScene(int a, int b, int c, int d, int cmdType, std::span<const std::uint8_t> data,
                          DepartureNotice departed)
{
    if (!m_bConnected.load()) {
        NeverDeparts(departed);
        return;
    }
    const LargePackage package = LargePackage::buildScene(cmdType, a, b, c, d, data);
    if (GetLinkType() == Serial) {
        PaceSerial(package.bytes(), std::move(departed));
        return;
    }
    LogCommandText(QString::asprintf("SendScene cmdType:%2X\n", unsigned(cmdType)));
    QueueLargeFrame(package, std::move(departed));
}

void CFXSocket::SendCaption(int offset, int length, std::span<const std::uint8_t> data, DepartureNotice departed)
{
    if (!m_bConnected.load()) {
        NeverDeparts(departed);
        return;
    }
    const LargePackage package =
        LargePackage::buildChunk(LargePackageKind::Caption, std::uint32_t(offset), std::uint16_t(length), data);
    if (GetLinkType() == Serial) {
        PaceSerial(package.bytes(), std::move(departed), [package] {
            LogCommandText(QStringLiteral("Send CAPTION"));
            LogSent(package.bytes());
        });
        return;
    }
    QueueLargeFrame(package, std::move(departed));
}

void CFXSocket::SendLargePackage(int offset, int length, std::span<const std::uint8_t> data)
{
    if (!m_bConnected.load())
        return;
    const LargePackage package =
        LargePackage::buildChunk(LargePackageKind::Package, std::uint32_t(offset), std::uint16_t(length), data);
    if (GetLinkType() == Serial) {
        PaceSerial(package.bytes(), {});
        return;
    }
    if (auto tcp = TcpLink())
        tcp->WriteBytes(package.bytes());
}

void CFXSocket::QueueLargeFrame(const LargePackage &package, DepartureNotice departed)
{
    Pace(
        m_settings.queueSpacingMs, 0,
        [this, package, departed] {
            if (!m_queue.EnqueuePackage(package, departed))
                NeverDeparts(departed);
        },
        departed);
}

void CFXSocket::UdpSendStep()
{
    const std::uint64_t epoch = QueryEpoch();
    const SendQueue::StepResult step = m_queue.Step(Now());
    if (!step.send.empty()) {
        m_cmdChannel.SendToPeer(step.send);
        const std::int64_t departed = DatagramDeparted();
        m_queue.MarkSent(departed);
        LogSent(step.send);
        if (step.departed)
            step.departed(departed);
        if (step.firstSending && step.kind == SendQueue::Kind::Command)
            if (const std::optional<CommandFrame> frame = CommandFrame::parse(step.send))
                TellQueryLeft(*frame, epoch);
    }
    for (const DepartureNotice &dropped : step.dropped)
        NeverDeparts(dropped);
    if (step.gaveUp) {
        // The processor answers nothing any more: no query that left is answered.
        TellQueriesGivenUp();
        LogCommandText(QStringLiteral("Send queues emptied: no acknowledgement after four sendings\n"));
        m_callbacks.Deliver(KEY_SENDS_GIVEN_UP, SendsGivenUp{step.changesLost});
    }
}

void CFXSocket::SenderStep()
{
    for (auto &action : m_pacer.TakeDue(Now()))
        action();
    while (auto write = m_serialLine.TakeDue())
        write();
    UdpSendStep();
}

void CFXSocket::WakeSender()
{
    {
        std::lock_guard lock(m_senderLock);
        m_bSenderWoken = true;
    }
    m_senderWake.notify_all();
}

// How long the sender may sleep: one step while frames wait to go out or to
// be acknowledged, never past the next paced send, and until woken when
// there is nothing to do.
std::optional<std::chrono::milliseconds> CFXSocket::SenderSleep() const
{
    std::optional<std::int64_t> sleepMs;
    if (m_queue.HasWork())
        sleepMs = m_settings.senderStepMs;
    for (const auto due : {m_pacer.NextDue(), m_serialLine.NextDue()}) {
        if (!due)
            continue;
        const std::int64_t untilDue = std::max<std::int64_t>(*due - Now(), 0);
        sleepMs = sleepMs ? std::min(*sleepMs, untilDue) : untilDue;
    }
    if (!sleepMs)
        return std::nullopt;
    return std::chrono::milliseconds(*sleepMs);
}

void CFXSocket::SenderLoop()
{
    std::unique_lock lock(m_senderLock);
    while (m_bSenderRunning) {
        // Cleared before the step: a send during the step wakes the next one.
        m_bSenderWoken = false;
        lock.unlock();
        SenderStep();
        m_senderSteps.fetch_add(1);
        const auto sleep = SenderSleep();
        lock.lock();
        const auto woken = [this] { return m_bSenderWoken || !m_bSenderRunning; };
        if (sleep)
            m_senderWake.wait_for(lock, *sleep, woken);
        else
            m_senderWake.wait(lock, woken);
    }
}

// ---------------------------------------------------------------- callbacks and link state

bool CFXSocket::RegisterCallback(CallBackFunction callback, std::int16_t key)
{
    return m_callbacks.Register(key, std::move(callback));
}

bool CFXSocket::IsOpenSince(std::uint64_t opening) const
{
    return opening % 2 == 0 && opening == m_opening.load();
}

void CFXSocket::ReportLink(bool up)
{
    // A link up after a close is a new opening: what came before is not its.
    if (up)
        StepOpening(m_opening, false);
    m_callbacks.Deliver(KEY_LINK_STATE, LinkState{up});
}

void CFXSocket::ReportClosed()
{
    // Before the report: whatever the processor sent until now, still on its
    // way to a window, or still coming, belongs to a link that is closed.
    StepOpening(m_opening, true);
    m_callbacks.Deliver(KEY_LINK_STATE, LinkState{false, true});
}

void CFXSocket::SetConnected(bool connected)
{
    m_bConnected.store(connected);
    ReportLink(connected);
}

void CFXSocket::CloseUdp()
{
    m_cmdChannel.Stop();
    m_searchChannel.Stop();
    // What left on it is answered on it or not at all.
    TellQueriesGivenUp();
    m_bConnected.store(false);
    ReportClosed();
}

void CFXSocket::CloseTcp()
{
    std::shared_ptr<LinkTransport> tcp;
    {
        std::lock_guard lock(m_transportLock);
        tcp = std::move(m_tcp);
    }
    if (tcp)
        tcp->Close();
    m_bConnected.store(false);
    ReportClosed();
}

void CFXSocket::CloseTcpAlone()
{
    const bool commandsGoOn =
        m_bConnected.load() && (GetLinkType() == Serial ? IsSerialOpen() : m_cmdChannel.IsRunning());
    if (!commandsGoOn) {
        CloseTcp();
        return;
    }
    std::shared_ptr<LinkTransport> tcp;
    {
        std::lock_guard lock(m_transportLock);
        tcp = std::move(m_tcp);
    }
    if (tcp)
        tcp->Close();
}

bool CFXSocket::StartCommandChannel(const QString &host)
{
    if (m_cmdChannel.Start(host))
        return true;
    // A channel that cannot receive must not look like a working link.
    m_bConnected.store(false);
    ReportLink(false);
    return false;
}

bool CFXSocket::StartSearchChannel(const QString &host)
{
    m_search.SetHostAddress(host);
    m_search.ClearList();
    // On Linux a broadcast to 255.255.255.255 leaves by the default route
    // whatever the socket is bound to; the chosen adapter's own broadcast
    // address keeps the search on the network the operator picked.
    if (m_settings.broadcastAddress.isEmpty())
        m_searchChannel.SetPeerIp(platform::interfaceBroadcastAddress(host).value_or(kLimitedBroadcast));
    return m_searchChannel.Start(host);
}

bool CFXSocket::SetPeerIp(const QString &text)
{
    return m_cmdChannel.SetPeerIp(text);
}

CommandFrame CFXSocket::HostSearchFrame() const
{
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = 0xFF;
    const std::uint32_t host = DeviceSearch::ParseAddress(m_search.HostAddress()).value_or(0);
    for (int i = 0; i < 4; ++i)
        params[std::size_t(1 + i)] = std::uint8_t(host >> (24 - 8 * i));
    return CommandFrame::build(WIRE_SEARCH, params);
}

bool CFXSocket::StartSearch()
{
    if (!m_searchChannel.IsRunning())
        return false;
    m_search.OpenRound(Now());
    const CommandFrame request = HostSearchFrame();
    m_searchChannel.SendToPeer(request.bytes());
    LogSent(request.bytes());
    m_search.ClearList();
    for (int i = 1; i < m_settings.searchRepeats; ++i) {
        m_searchChannel.After(i * m_settings.searchSpacingMs, [this, request] {
            m_searchChannel.SendToPeer(request.bytes());
            LogSent(request.bytes());
        });
    }
    return true;
}

// ---------------------------------------------------------------- byte links

void CFXSocket::AttachSerial(std::shared_ptr<LinkTransport> transport, int baudRate)
{
    m_serialLine.SetBaudRate(baudRate);
    std::lock_guard lock(m_transportLock);
    m_serial = std::move(transport);
}

void CFXSocket::AttachTcp(std::shared_ptr<LinkTransport> transport)
{
    std::lock_guard lock(m_transportLock);
    m_tcp = std::move(transport);
}

std::shared_ptr<LinkTransport> CFXSocket::SerialLink() const
{
    std::lock_guard lock(m_transportLock);
    return m_serial;
}

std::shared_ptr<LinkTransport> CFXSocket::TcpLink() const
{
    std::lock_guard lock(m_transportLock);
    return m_tcp;
}

void CFXSocket::OnSerialBytes(std::span<const std::uint8_t> bytes)
{
    LogHexDump(bytes.data(), int(bytes.size()), QuarnLog::Received);
    std::lock_guard lock(m_serialRecvLock);
    // A serial package that fails its sum is dropped without a log line.
    m_serialStream.Feed(
        bytes, [this](const CommandFrame &frame) { DispatchReply(frame); }, {},
        [this](std::span<const std::uint8_t> package) { DispatchDataPackage(package); });
}

void CFXSocket::ResetSerialReassembly()
{
    std::lock_guard lock(m_serialRecvLock);
    m_serialStream.Reset();
}

void CFXSocket::OnTcpBytes(std::span<const std::uint8_t> bytes)
{
    std::lock_guard lock(m_tcpRecvLock);
    m_tcpStream.Feed(
        bytes, [this](const CommandFrame &frame) { DispatchReply(frame); },
        [this](std::span<const std::uint8_t> first) { LogBadPackage(first); },
        [this](std::span<const std::uint8_t> package) { DispatchDataPackage(package); });
}

void CFXSocket::DispatchDataPackage(std::span<const std::uint8_t> package)
{
    if (auto part = DecodeSlotDataPart(package)) {
        m_callbacks.Deliver(KEY_SLOT_DATA, std::move(*part));
        return;
    }
    LogCommandError(QStringLiteral("Data package dropped"),
                    QStringLiteral("Data package dropped: kind, slot or part out of range"));
}

void CFXSocket::OnTcpPackageSent()
{
    m_callbacks.Deliver(KEY_PACKAGE_SENT, PackageSent{});
}

void CFXSocket::OnTcpClosed()
{
    m_bConnected.store(false);
    ReportLink(false);
}

// ---------------------------------------------------------------- opening the byte links

IocpPool *CFXSocket::IoPool() const
{
    if (m_settings.ioPool)
        return m_settings.ioPool;
    std::lock_guard lock(m_poolLock);
    if (!m_ownPool)
        m_ownPool = std::make_unique<IocpPool>();
    return m_ownPool.get();
}

bool CFXSocket::OpenSerial(int portNumber, int baud)
{
    return OpenSerialWith([&](CSerialPort &port) { return port.Open(portNumber, baud); }, baud);
}

bool CFXSocket::OpenSerialDevice(const QString &devicePath, int baud)
{
    return OpenSerialWith([&](CSerialPort &port) { return port.OpenDevice(devicePath, baud); }, baud);
}

bool CFXSocket::OpenSerialWith(const std::function<bool(CSerialPort &)> &open, int baud)
{
    CloseTcp();
    // A tty is free again once its descriptor is closed (and its exclusive
    // claim dropped), so no pause is needed before opening it anew; the
    // caller is the window thread, which never sleeps.
    CloseSerialPort();
    ForgetSerialLine();

    auto port = CSerialPort::Create();
    const bool opened = open(*port) && IocpAssociate(IoPool(), port.get());
    if (!opened) {
        port->Close();
        {
            std::lock_guard lock(m_transportLock);
            m_serialError = port->LastError() ? port->LastError()
                                              : std::make_error_code(std::errc::resource_unavailable_try_again);
        }
        m_bConnected.store(false);
        return false;
    }

    // Listener, empty reassembly and link flags before the first read, so
    // not a byte of it is lost and a port that fails at once is shown down.
    m_serialEvents.SetOwner(this);
    port->AddListener(&m_serialEvents);
    ResetSerialReassembly();
    // A new line: its writes are timed at its own rate.
    m_serialLine.SetBaudRate(baud);
    {
        std::lock_guard lock(m_transportLock);
        m_serialPort = port;
        m_serial = port;
        m_serialError.clear();
    }
    m_nLinkType.store(Serial);
    m_bConnected.store(true);
    // Reported as a network link's opening is: the window asks the device
    // state until the processor answers, so a line garbled from the start
    // comes up once it turns sane. Before the first read: a port that fails
    // at once is reported down after it.
    ReportLink(true);

    IoBuffer *first = port->ReadPool().Acquire();
    if (first)
        first->kind = IoBuffer::Read;
    port->PostRead(first);
    return true;
}

bool CFXSocket::CloseSerialPort()
{
    std::shared_ptr<CSerialPort> port;
    {
        std::lock_guard lock(m_transportLock);
        port = std::move(m_serialPort);
        if (port && m_serial.get() == static_cast<LinkTransport *>(port.get()))
            m_serial.reset();
    }
    if (!port)
        return false;
    port->RemoveListener(&m_serialEvents);
    port->Close();
    return true;
}

void CFXSocket::CloseSerial()
{
    const bool closed = CloseSerialPort();
    ForgetSerialLine();
    // Left connected, its commands would go into a closed port, and every
    // wait for the processor's answer would run to its time-out.
    if (closed && GetLinkType() == Serial) {
        m_bConnected.store(false);
        ReportClosed();
    }
}

void CFXSocket::ForgetSerialLine()
{
    // What waited for a line that is gone never leaves: no later line
    // carries it, and its waits end now. Forgotten under the lock the port
    // went under, so whoever takes the link's ports next finds it done.
    std::vector<SerialLinePacer::Departed> never;
    {
        std::lock_guard lock(m_transportLock);
        never = m_serialLine.Clear();
    }
    for (const SerialLinePacer::Departed &departed : never)
        NeverDeparts(departed);
    // What left on it is answered on it or not at all.
    TellQueriesGivenUp();
}

bool CFXSocket::IsSerialOpen() const
{
    std::lock_guard lock(m_transportLock);
    return m_serialPort && m_serialPort->IsOpen();
}

std::error_code CFXSocket::SerialOpenError() const
{
    std::lock_guard lock(m_transportLock);
    return m_serialError;
}

void CFXSocket::OnSerialPortLost(CSerialPort *port)
{
    std::lock_guard ending(m_portLostLock);
    if (m_ending)
        return;
    {
        std::lock_guard lock(m_transportLock);
        if (!port || m_serialPort.get() != port)
            return; // an older port
        m_serialPort.reset();
        if (m_serial.get() == static_cast<LinkTransport *>(port))
            m_serial.reset();
    }
    ForgetSerialLine();
    // An unplugged adapter: the link is down, not left shown as up.
    if (GetLinkType() == Serial) {
        m_bConnected.store(false);
        ReportLink(false);
    }
}

bool CFXSocket::ConnectTcp(const QString &ip, std::uint16_t port, int timeoutMs, ConnectDone done)
{
    // A socket left from before goes without a report.
    std::shared_ptr<LinkTransport> old;
    {
        std::lock_guard lock(m_transportLock);
        old = std::move(m_tcp);
    }
    if (old)
        old->Close();

    // The one address rule of the link and the windows; anything else fails below.
    std::error_code ec;
    const auto address = asio::ip::make_address_v4(NormaliseIpv4Text(ip).value_or(QString()).toStdString(), ec);
    AsySocket::Events events;
    events.connected = [this](AsySocket *socket, bool ok) { OnTcpConnected(socket, ok); };
    events.bytes = [this](AsySocket *, std::span<const std::uint8_t> bytes) { OnTcpBytes(bytes); };
    events.packageSent = [this](AsySocket *) { OnTcpPackageSent(); };
    events.lost = [this](AsySocket *socket) { OnTcpLost(socket); };
    auto socket = ec ? nullptr : AsySocket::Create(IoPool(), std::move(events));
    if (!socket) {
        OnTcpOpenFailed();
        if (done)
            done(false);
        return false;
    }
    {
        std::lock_guard lock(m_tcpRecvLock);
        m_tcpStream.Reset(); // a new stream: nothing of the old one completes it
    }
    {
        std::lock_guard lock(m_transportLock);
        m_tcp = socket;
    }
    socket->Connect(asio::ip::tcp::endpoint(address, port), m_settings.reopenPauseMs, timeoutMs, std::move(done));
    return true;
}

bool CFXSocket::IsTcpConnected() const
{
    std::lock_guard lock(m_transportLock);
    auto *socket = dynamic_cast<AsySocket *>(m_tcp.get());
    return socket && socket->IsConnected();
}

bool CFXSocket::DropTcpIfCurrent(AsySocket *socket)
{
    std::lock_guard lock(m_transportLock);
    if (m_tcp.get() != static_cast<LinkTransport *>(socket))
        return false;
    m_tcp.reset();
    return true;
}

void CFXSocket::OnTcpConnected(AsySocket *socket, bool ok)
{
    if (ok) {
        SetConnected(true);
        return;
    }
    DropTcpIfCurrent(socket);
    OnTcpOpenFailed();
}

void CFXSocket::OnTcpOpenFailed()
{
    // Only the pictures' link failed to open: commands carried over UDP go
    // on as they were.
    if (GetLinkType() == Network && m_cmdChannel.IsRunning() && m_bConnected.load())
        return;
    SetConnected(false);
}

void CFXSocket::OnTcpLost(AsySocket *socket)
{
    DropTcpIfCurrent(socket);
    OnTcpClosed();
}

// ---------------------------------------------------------------- receiving

void CFXSocket::LogBadPackage(std::span<const std::uint8_t> first1344)
{
    // Bytes from outside: logged once per interval, then counted.
    const QString text = QStringLiteral("large package command chech Sum Error");
    LogCommandError(text, text, first1344);
}

void CFXSocket::ParseUdpRecv(std::span<const std::uint8_t> datagram, const UdpChannel::Endpoint &sender)
{
    // The processor is its address and its port: another program on the
    // processor's host is a stranger too.
    const bool fromPeer = !m_cmdChannel.PeerChosen() || sender == m_cmdChannel.Peer();
    bool answered = false; // one answer per datagram, however many questions it holds
    if (!fromPeer) {
        // Anyone may answer a search; nothing else is taken from a stranger.
        FrameScanner::Scan(
            datagram,
            [&](const CommandFrame &frame) {
                if (IsSearchId(frame.id()))
                    DispatchUdpReply(frame, sender, answered);
            },
            {}, true);
        return;
    }
    FrameScanner::Scan(
        datagram, [&](const CommandFrame &frame) { DispatchUdpReply(frame, sender, answered); },
        [this](std::span<const std::uint8_t> first) { LogBadPackage(first); }, false,
        [this](std::span<const std::uint8_t> package) { DispatchDataPackage(package); });
}

void CFXSocket::DispatchUdpReply(const CommandFrame &frame, const UdpChannel::Endpoint &sender, bool &answered)
{
    switch (frame.id()) {
    case RPL_ACK:
        OnAck(frame);
        break;
    case WIRE_SEARCH:
        if (frame.params()[0] != 0xFF) // not our own broadcast
            OnFoundDevice(frame, false);
        break;
    case WIRE_WHERE_IS_HOST:
        OnFoundDevice(frame, true);
        AnswerWhereIsHost(sender, answered);
        m_search.CloseSearchRound();
        break;
    case WIRE_SET_IP_BY_MAC:
        break;
    default:
        DispatchReply(frame);
        break;
    }
}

void CFXSocket::DispatchReply(const CommandFrame &frame)
{
    for (const DeliveredReply &reply : m_settings.decoder(frame))
        m_callbacks.Deliver(reply.key, reply.record);
}

void CFXSocket::OnAck(const CommandFrame &frame)
{
    const AckPayload ack = AckPayload::parse(frame.params());
    const std::uint16_t acknowledged = std::uint16_t(ack.idLow | (ack.idHigh << 8));
    const bool matched = m_queue.MatchAck(ack) != SendQueue::Kind::None;
    if (matched || acknowledged == CMD_GET_DEVICE_STATE)
        DeliverDeviceState(ack.deviceState);
}

void CFXSocket::DeliverDeviceState(std::span<const std::uint8_t> stateBytes)
{
    DispatchReply(CommandFrame::build(RPL_DEVICE_STATE, stateBytes));
}

void CFXSocket::OnFoundDevice(const CommandFrame &frame, bool asksForHost)
{
    // Outside a search that the operator started, answers change nothing.
    if (!m_search.RoundOpen())
        return;
    const auto p = frame.params();
    DeviceSearch::FoundDevice device;
    std::copy_n(p.begin() + 3, 6, device.mac.begin());
    device.ip = QStringLiteral("%1.%2.%3.%4").arg(p[9]).arg(p[10]).arg(p[11]).arg(p[12]);
    device.asksForHost = asksForHost;
    m_search.AddFoundDevice(std::move(device));
}

bool CFXSocket::MayAnswer(const UdpChannel::Endpoint &to, bool &answered)
{
    if (answered)
        return false;
    answered = true;
    return to.address().is_v4() && m_answers.Allow(to.address().to_v4().to_uint(), Now());
}

void CFXSocket::AnswerWhereIsHost(const UdpChannel::Endpoint &to, bool &answered)
{
    if (!MayAnswer(to, answered))
        return;
    // Answered to the address it came from, never to one named in the datagram.
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = 0xFF;
    const std::uint32_t host = DeviceSearch::ParseAddress(m_cmdChannel.HostText()).value_or(0);
    for (int i = 0; i < 4; ++i)
        params[std::size_t(1 + i)] = std::uint8_t(host >> (24 - 8 * i));
    const CommandFrame answer = CommandFrame::build(WIRE_SEARCH, params, CommandFrame::Header::Direct);
    m_cmdChannel.SendTo(answer.bytes(), to);
    LogSent(answer.bytes());
}

void CFXSocket::OnSearchDatagram(std::span<const std::uint8_t> datagram, const UdpChannel::Endpoint &sender)
{
    bool answered = false;
    FrameScanner::Scan(
        datagram, [&](const CommandFrame &frame) { OnSearchReply(frame, sender, answered); }, {}, true);
    m_search.Poll(Now(), m_settings.searchRoundMs);
}

void CFXSocket::OnSearchReply(const CommandFrame &frame, const UdpChannel::Endpoint &sender, bool &answered)
{
    if (!IsSearchId(frame.id()))
        return;
    OnFoundDevice(frame, frame.id() == WIRE_WHERE_IS_HOST);
    if (frame.id() == WIRE_WHERE_IS_HOST) {
        // To the address the question came from, not one named inside it.
        if (MayAnswer(sender, answered)) {
            const CommandFrame answer = HostSearchFrame();
            m_searchChannel.SendTo(answer.bytes(), sender);
        }
        m_search.CloseSearchRound();
    }
}

} // namespace slate
