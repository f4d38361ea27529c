#pragma once

#include "device/link/AnswerLimiter.h"
#include "device/link/AsySocket.h"
#include "device/link/CSerialPort.h"
#include "device/link/CallbackTable.h"
#include "device/link/DepartureNotice.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/CommandQueries.h"
#include "device/protocol/CommandIds.h"
#include "device/link/DeviceSearch.h"
#include "device/link/FXSerialPort.h"
#include "device/protocol/LargePackage.h"
#include "device/link/LinkTransport.h"
#include "device/protocol/ReplyDecoder.h"
#include "device/protocol/ReplyIds.h"
#include "device/link/SendPacer.h"
#include "device/link/SendQueue.h"
#include "device/link/SerialLinePacer.h"
#include "device/link/StatusAskGate.h"
#include "device/link/StreamReassembler.h"
#include "device/link/UdpChannel.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

namespace slate {

class IocpPool;

// The processor's TCP port for background packages, and how long a connect may take.
inline constexpr std::uint16_t kTcpLinkPort = 61213;
inline constexpr int kTcpConnectTimeoutMs = 2000;

// Every time, port and address of the link, with the protocol's values as
// defaults, so tests run on loopback with their own clock.
struct LinkSettings {
    using Clock = std::function<std::int64_t()>; // milliseconds of a steady clock
    using Decoder = std::function<std::vector<DeliveredReply>(const CommandFrame &)>;

    Clock clock;                                       // empty: std::chrono::steady_clock
    Decoder decoder = DecodeReply;
    bool runSender = true;                             // false: tests call SenderStep themselves
    int senderStepMs = 10;                             // the sender's step while frames wait; idle, it sleeps
    SendQueue::Timing queueTiming{};                   // 3000 ms, three resends
    int queueSpacingMs = 200;                          // a caller's pause before each queued frame
    int serialSpacingMs = 50;                          // a caller's pause after each serial write
    std::uint16_t commandPort = 61214;                 // host side of the command channel
    std::uint16_t searchPort = 61215;                  // host side of the search channel
    std::uint16_t processorPort = 61214;               // the processor's port
    std::uint16_t tcpPort = kTcpLinkPort;              // the processor's TCP link (backgrounds, firmware)
    // Where the search goes. Empty: the broadcast address of the adapter
    // the search channel is bound to, so the request leaves by that adapter
    // (255.255.255.255 when it has none).
    QString broadcastAddress;
    int searchRoundMs = 3000;
    int searchRepeats = 3;
    int searchSpacingMs = 200;
    int searchTickMs = 200;
    std::size_t searchListLimit = DeviceSearch::kMaxFoundDevices;
    int answerIntervalMs = int(AnswerLimiter::kDefaultIntervalMs); // per sender, for "where is the host"
    int reopenPauseMs = 50;                            // between closing an old TCP socket and connecting anew
    IocpPool *ioPool = nullptr;                        // null: a pool of the link's own, made on first use
};

// The communication object (one per program, owned by AppServices): the send queues and their
// sender thread, the UDP channels, the reply dispatch and the callback table.
// Callbacks run on the I/O thread that received the reply, in arrival order.
class CFXSocket {
public:
    enum LinkType { Serial = 0, Network = 1 };

    explicit CFXSocket(LinkSettings settings = {});
    ~CFXSocket();
    CFXSocket(const CFXSocket &) = delete;
    CFXSocket &operator=(const CFXSocket &) = delete;

    // --- sending (fire-and-forget; nothing happens while not connected)
    // `departed` is told once the frame has left the wire, or when it never
    // will (see DepartureNotice), on the thread that sent it. A reset to
    // defaults (0x0108) empties the send queues as it joins them, each frame
    // there told it never left: nothing sent before it (a download's
    // tables) reaches the processor after it.
    void SendCommand(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed = {});
    void SendCommand(std::uint16_t id, std::span<const std::uint8_t> params, DepartureNotice departed = {});
    // What the link tells of the queries of a setting that windows send,
    // on the thread where it happens: each once it has left the wire (its
    // answer is awaited from then on), each change of such a setting once it
    // has left the wire (the queries of it that left before are answered
    // with what it changed), and that every one that left is given up when
    // it gives a frame up (its queues emptied), forgets its queues or closes
    // its line, serial or network. One that never left is told nothing. Set
    // once, before anything is sent.
    struct SettingQueryObserver {
        std::function<void(const SettingQuestion &question)> left;
        std::function<void()> givenUp;
        std::function<void(const SettingChange &change)> changed;
    };
    void SetSettingQueryObserver(SettingQueryObserver observer) { m_settingQueries = std::move(observer); }
    void SendDirect(std::uint16_t id, std::span<const std::uint8_t> params = {});
    void SendScene(int a, int b, int c, int d, int cmdType, std::span<const std::uint8_t> data,
                   DepartureNotice departed = {});
    void SendCaption(int offset, int length, std::span<const std::uint8_t> data, DepartureNotice departed = {});
    void SendLargePackage(int offset, int length, std::span<const std::uint8_t> data);
    void QueueLargeFrame(const LargePackage &package, DepartureNotice departed = {});
    // How long `bytes` take on the wire: on a serial line at its rate, on
    // the network nothing worth counting.
    std::int64_t WireMs(std::size_t bytes) const;
    // How long an answer may keep a window waiting with nothing else heard:
    // as long as the protocol keeps sending a frame unacknowledged (four
    // sendings 3 s apart, whatever this link's resend settings), and a
    // package's time on the line.
    std::int64_t AnswerWaitMs() const;

    // One step of the sender: releases the sends whose pause is over, then
    // sends, resends or gives up. The sender thread runs it every senderStepMs
    // while frames wait to go out or to be acknowledged, when the next paced
    // send falls due, and when a send wakes it; otherwise it sleeps.
    void SenderStep();
    // How many steps the sender thread has run.
    std::uint64_t SenderThreadSteps() const { return m_senderSteps.load(); }
    void UdpSendStep();

    // --- callbacks
    // The first registration of a key wins; an empty callback is ignored.
    bool RegisterCallback(CallBackFunction callback, std::int16_t key);
    bool HasCallback(std::int16_t key) const { return m_callbacks.Contains(key); }
    // The owner of the key's handler is going: no record reaches it any more.
    void UnregisterCallback(std::int16_t key) { m_callbacks.Unregister(key); }

    // --- link state
    void SetLinkType(LinkType type) { m_nLinkType.store(type); }
    LinkType GetLinkType() const { return LinkType(m_nLinkType.load()); }
    bool IsConnected() const { return m_bConnected.load(); }
    void SetConnected(bool connected);
    // The link closed on purpose: not connected, reported down as closed
    // (LinkState::closed), not as lost.
    void CloseUdp();
    void CloseTcp();
    // The opening the link is in: it changes when the program closes the
    // link (the close reported as closed) and again when the link next comes
    // up, so what the processor sent in one opening is told from the next.
    // A reply is the processor's state while the opening it arrived in goes
    // on (IsOpenSince): one of a link closed since, or that came while it
    // was closed, is not. A loss changes nothing here.
    std::uint64_t Opening() const { return m_opening.load(); }
    bool IsOpenSince(std::uint64_t opening) const;
    // Closes the TCP link (the pictures') alone: a command link that is up
    // beside it (the UDP channel, the serial line) goes on, unreported, and
    // so does its device-state poll; without one, as CloseTcp.
    void CloseTcpAlone();

    // --- network channels
    // Binds the command channel to host:commandPort. When it cannot, the link
    // is reported down and false returned.
    [[nodiscard]] bool StartCommandChannel(const QString &host);
    [[nodiscard]] bool StartSearchChannel(const QString &host);
    // The processor's address for the command channel ("peer"). Once set,
    // only search answers are taken from another address or port. False, with
    // the peer unchanged, when the text is no address the link takes.
    bool SetPeerIp(const QString &text);
    // Empties both send queues (a new connection starts with nothing pending).
    void ResetSendQueues();
    QString PeerIp() const { return m_cmdChannel.PeerIpText(); }
    // Opens a search round: the request goes to the broadcast address
    // searchRepeats times, searchSpacingMs apart; the list is emptied after
    // the first; searchRoundMs later the round's processors are reported.
    bool StartSearch();
    UdpChannel &CommandChannel() { return m_cmdChannel; }
    UdpChannel &SearchChannel() { return m_searchChannel; }
    DeviceSearch &Search() { return m_search; }

    // --- opening the byte links (the connection dialogs)
    // Opens the serial link: closes the TCP link (reported down) and any
    // serial port held (no pause needed: the port is free once closed), whose
    // writes still waiting never leave, on this line or any other; opens the
    // port (COM number as in the settings, or a tty path) at `baud`; binds it
    // to the worker pool and reads. Success: connected, link type serial,
    // the link reported up (the window then asks the processor's state).
    // Failure: not connected, no report, false; SerialOpenError says why.
    [[nodiscard]] bool OpenSerial(int portNumber, int baud);
    [[nodiscard]] bool OpenSerialDevice(const QString &devicePath, int baud);
    // Closes the serial port handle; writes still waiting for the port never
    // leave (told so at once), and neither do the bytes the port still
    // holds. When the link was this serial line it is not connected any more
    // and reported down as closed; a network link stays as it is.
    void CloseSerial();
    bool IsSerialOpen() const;
    std::error_code SerialOpenError() const;

    using ConnectDone = std::function<void(bool ok)>;
    // Connects the TCP link to ip:port without blocking the caller: closes
    // a socket left from before (no report), then after reopenPauseMs
    // connects within timeoutMs. The result is reported under KEY_LINK_STATE
    // (up, or down on failure) and then passed to `done`, both on a worker
    // thread; a failure beside a UDP command link that is up reports nothing
    // and leaves that link up. An address that is no IPv4 address fails at
    // once: reported as a failure, done(false) on the calling thread, false
    // returned.
    bool ConnectTcp(const QString &ip, std::uint16_t port = kTcpLinkPort, int timeoutMs = kTcpConnectTimeoutMs,
                    ConnectDone done = {});
    bool IsTcpConnected() const;

    // --- byte links (serial port, TCP link) plug in here
    // A line of `baudRate` bits per second; 0: its bytes take no time.
    void AttachSerial(std::shared_ptr<LinkTransport> transport, int baudRate = 0);
    void AttachTcp(std::shared_ptr<LinkTransport> transport);
    void OnSerialBytes(std::span<const std::uint8_t> bytes); // logged as received
    void OnTcpBytes(std::span<const std::uint8_t> bytes);
    void OnTcpPackageSent();
    void OnTcpClosed();
    void ResetSerialReassembly();
    // The port failed for good; ignored unless it is the link's current port.
    void OnSerialPortLost(CSerialPort *port);

    // --- receive path (public for the transports, tests and fuzzing)
    void ParseUdpRecv(std::span<const std::uint8_t> datagram, const UdpChannel::Endpoint &sender);
    void DispatchReply(const CommandFrame &frame);
    // A package without frames: a thumbnail part goes to KEY_SLOT_DATA, anything else is logged.
    void DispatchDataPackage(std::span<const std::uint8_t> package);

    SendQueue::Counters QueueCounters() const { return m_queue.counters(); }
    int PendingCommands() const { return m_queue.PendingCommands(); }
    int PendingPackages() const { return m_queue.PendingPackages(); }
    std::size_t PacedSends() const { return m_pacer.Pending() + m_serialLine.Pending(); }
    // Commands that change something (not questions) sent on a serial line,
    // counted up from the link's start: the line acknowledges nothing.
    std::uint64_t SerialChangesSent() const { return m_serialChangesSent.load(); }
    const LinkSettings &Settings() const { return m_settings; }
    std::int64_t Now() const { return m_settings.clock(); }

private:
    void DispatchUdpReply(const CommandFrame &frame, const UdpChannel::Endpoint &sender, bool &answered);
    void OnAck(const CommandFrame &frame);
    void DeliverDeviceState(std::span<const std::uint8_t> stateBytes);
    void OnFoundDevice(const CommandFrame &frame, bool asksForHost);
    void AnswerWhereIsHost(const UdpChannel::Endpoint &to, bool &answered);
    bool MayAnswer(const UdpChannel::Endpoint &to, bool &answered);
    CommandFrame HostSearchFrame() const;
    void OnSearchDatagram(std::span<const std::uint8_t> datagram, const UdpChannel::Endpoint &sender);
    void OnSearchReply(const CommandFrame &frame, const UdpChannel::Endpoint &sender, bool &answered);
    void LogBadPackage(std::span<const std::uint8_t> first1344);
    void ReportLink(bool up);
    // Down because this program closed it, not lost.
    void ReportClosed();
    void Pace(int waitBefore, int waitAfter, SendPacer::Action action, const DepartureNotice &departed = {});
    // A write on the serial port open now, after the one before it has left
    // and its pause is over; `logged` runs after the write, `began` once the
    // port has begun it. Without a port it never leaves.
    void PaceSerial(std::span<const std::uint8_t> bytes, DepartureNotice departed, std::function<void()> logged = {},
                    std::function<void()> began = {});
    // The observer told that `frame`, if it is a query of a setting, has
    // left the wire, unless the queues or the line it was sent on were
    // given up since `epoch` (QueryEpoch when it was sent).
    void TellQueryLeft(const CommandFrame &frame, std::uint64_t epoch) const;
    std::uint64_t QueryEpoch() const;
    // Every query that left is given up: the queues or the line are forgotten.
    void TellQueriesGivenUp() const;
    // A notice for a send that goes nowhere: told now.
    void NeverDeparts(const DepartureNotice &departed) const;
    // When a datagram sent just now has left, never earlier than it did.
    std::int64_t DatagramDeparted() const;
    std::shared_ptr<LinkTransport> SerialLink() const;
    std::shared_ptr<LinkTransport> TcpLink() const;
    // `job` as a call that does nothing once the link is being destroyed
    // (a port's worker may run it late); the destructor waits for one under way.
    std::function<void()> WhileAlive(std::function<void()> job) const;
    IocpPool *IoPool() const;
    [[nodiscard]] bool OpenSerialWith(const std::function<bool(CSerialPort &)> &open, int baud);
    bool CloseSerialPort();
    // The serial line is gone: what waits for it is told it never leaves.
    void ForgetSerialLine();
    void OnTcpConnected(AsySocket *socket, bool ok);
    void OnTcpOpenFailed();
    void OnTcpLost(AsySocket *socket);
    bool DropTcpIfCurrent(AsySocket *socket);
    void SenderLoop();
    void WakeSender();
    std::optional<std::chrono::milliseconds> SenderSleep() const;

    struct Liveness {
        std::recursive_mutex lock; // a job may send, and a port begin that write at once
        bool alive = true;
    };
    std::shared_ptr<Liveness> m_liveness = std::make_shared<Liveness>();
    // A lost port's worker may be taking the link down as the link ends:
    // the end waits for it, and any later one finds the link gone.
    std::mutex m_portLostLock;
    bool m_ending = false;
    LinkSettings m_settings;
    SettingQueryObserver m_settingQueries;
    // Counts the times every query was given up; held while the observer is told.
    mutable std::mutex m_queryTellLock;
    mutable std::uint64_t m_queryEpoch = 0;
    // Without a pool in the settings: made on first use, stopped by the destructor.
    mutable std::mutex m_poolLock;
    mutable std::unique_ptr<IocpPool> m_ownPool;
    CallbackTable m_callbacks;
    SendQueue m_queue;
    SendPacer m_pacer;
    SerialLinePacer m_serialLine;
    // At most one device-state ask waits for its turn, on either kind of link.
    StatusAskGate m_statusAsks;
    DeviceSearch m_search;
    AnswerLimiter m_answers;
    UdpChannel m_cmdChannel;
    UdpChannel m_searchChannel;

    std::atomic<int> m_nLinkType{Network};
    std::atomic<bool> m_bConnected{false};
    // Odd while closed by the program, until the link comes up again.
    std::atomic<std::uint64_t> m_opening{0};
    std::atomic<std::uint64_t> m_serialChangesSent{0};

    mutable std::mutex m_transportLock;
    std::shared_ptr<LinkTransport> m_serial;
    std::shared_ptr<LinkTransport> m_tcp;
    std::shared_ptr<CSerialPort> m_serialPort; // the port OpenSerial opened
    std::error_code m_serialError;
    FXSerialPort m_serialEvents;
    std::mutex m_serialRecvLock;
    StreamReassembler m_serialStream;
    std::mutex m_tcpRecvLock;
    StreamReassembler m_tcpStream;

    std::mutex m_senderLock;
    std::condition_variable m_senderWake;
    bool m_bSenderRunning = false;
    bool m_bSenderWoken = false;
    std::atomic<std::uint64_t> m_senderSteps{0};
    std::thread m_sender;
};

} // namespace slate
