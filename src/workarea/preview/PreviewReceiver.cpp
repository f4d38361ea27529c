/*
 * Runs the UDP side of live previews. Each BoardPair owns its own io_context, socket, timer and
 * reassembler, and a thread loops over one deadline-bound receive at a time. Its failures go to
 * the shared PreviewReceiveFailures, which may post stop requests back to the window thread.
 * PreviewReceiver builds the players in SetBoardInfo, opens and runs the pairs in StartDecode, and
 * receives reassembled frames through its PreviewFrameTarget overrides. Every teardown stops the
 * pairs, which joins their threads, before players are stopped or destroyed, so nothing pushes
 * into a player that is going away.
 */
#include "workarea/preview/PreviewReceiver.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <thread>

namespace slate {

// One board pair: its socket, receive thread and reassembler. The thread runs
// the pair's own io_context, one receive with a deadline at a time.
class PreviewReceiver::BoardPair {
public:
    // The reassembler delivers frames to the owner as its PreviewFrameTarget and shares the
    // owner's stream mode. The board address always comes from make_address_v4, so to_v4 holds.
    BoardPair(int pair, PreviewReceiver &owner, asio::ip::udp::endpoint board)
        : m_pair(pair), m_owner(owner), m_board(board), m_socket(m_io), m_timer(m_io),
          m_reassembler(pair, owner.playerCount(),
                        PreviewEndpoint{board.address().to_v4().to_uint(), board.port()}, owner.m_mode, owner)
    {
    }
    // Joining here keeps the thread from outliving the socket, timer and io_context it uses.
    ~BoardPair() { Stop(); }

    enum class Opened { Ok, NoSocket, NoBuffer };
    // Only a failed open or buffer-size option is fatal. A failed connect is reported and the
    // start datagram is sent anyway, with its error ignored, so Ok does not mean the board was
    // reached.
    Opened Open(int receiveBuffer)
    {
        std::error_code ec;
        m_socket.open(asio::ip::udp::v4(), ec);
        if (ec)
            return Opened::NoSocket;
        m_socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer), ec);
        if (ec)
            return Opened::NoBuffer;
        // Connected: the kernel passes on datagrams from the board alone.
        m_socket.connect(m_board, ec);
        if (ec && m_owner.m_settings.hooks.connectFailed)
            m_owner.m_settings.hooks.connectFailed();
        const auto start = PreviewStartDatagram();
        m_socket.send_to(asio::buffer(start), m_board, 0, ec);
        m_owner.Log("Send udp command");
        return Opened::Ok;
    }

    void Run()
    {
        // The flag is set before the thread starts, so the loop's first check passes.
        m_running = true;
        m_thread = std::thread([this] { ReceiveLoop(); });
    }

    void Stop()
    {
        if (m_thread.joinable()) {
            // The flag is cleared first so the loop leaves once run() returns; the cancels are
            // posted so they run on the receive thread, inside its io_context, where they end the
            // pending receive and wait.
            m_running = false;
            asio::post(m_io, [this] {
                std::error_code ignored;
                m_socket.cancel(ignored);
                m_timer.cancel();
            });
            m_thread.join();
        }
        std::error_code ignored;
        m_socket.close(ignored);
        // Resetting after the join means no Feed can race with the discard.
        m_reassembler.Reset();
    }
    bool running() const { return m_thread.joinable(); }
    int pairIndex() const { return m_pair; }

private:
    void ReceiveLoop()
    {
        std::array<std::uint8_t, 2048> buffer{}; // larger than a datagram, so an oversized one shows
        const auto timeout = m_owner.m_settings.receiveTimeout;
        while (m_running) {
            // Assumed a failure until the receive handler reports otherwise.
            std::error_code result = asio::error::would_block;
            std::size_t length = 0;
            asio::ip::udp::endpoint sender;
            // Both handlers run inside m_io.run() below, so the locals they write by reference are
            // still alive.
            m_socket.async_receive_from(asio::buffer(buffer), sender, [&](std::error_code ec, std::size_t n) {
                result = ec;
                length = n;
                m_timer.cancel();
            });
            m_timer.expires_after(timeout);
            // A wait that is not cancelled means the deadline passed: cancelling the socket ends
            // the receive with an error, which counts as a failure.
            m_timer.async_wait([this](std::error_code ec) {
                if (!ec) {
                    std::error_code ignored;
                    m_socket.cancel(ignored);
                }
            });
            // run() returns once it runs out of work, so the context must be restarted before
            // every round.
            m_io.restart();
            m_io.run();
            if (!m_running)
                break;
            if (result) {
                OnFailure();
                continue;
            }
            // A sender that is not IPv4 is given address 0, which Feed then compares against the
            // board.
            const PreviewEndpoint from{sender.address().is_v4() ? sender.address().to_v4().to_uint() : 0,
                                       sender.port()};
            const auto outcome = m_reassembler.Feed(std::span(buffer.data(), length), from);
            if (outcome == PreviewReassembler::Outcome::Confirmed) {
                m_owner.Log("Receive udp confirm");
                // A confirm starts the failure run again.
                m_owner.m_failures.OnConfirm();
            }
        }
    }

    void OnFailure()
    {
        // The headerless frame in progress cannot survive a gap, so it is dropped first.
        m_reassembler.OnReceiveFailed();
        const auto action = m_owner.m_failures.OnFailure(m_pair);
        const auto &post = m_owner.m_settings.hooks.postStop;
        // A single failure may ask for both a pair stop and an all stop; each is posted
        // separately.
        if (action.stopPair && post)
            post(m_pair);
        if (action.stopAll && post)
            post(kStopAllPairs);
    }

    const int m_pair;
    PreviewReceiver &m_owner;
    const asio::ip::udp::endpoint m_board;
    asio::io_context m_io;
    asio::ip::udp::socket m_socket;
    asio::steady_timer m_timer;
    PreviewReassembler m_reassembler;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

PreviewReceiver::PreviewReceiver(Settings settings) : m_settings(std::move(settings)) {}

PreviewReceiver::~PreviewReceiver() { ReleaseBoards(); }

void PreviewReceiver::Log(const char *line) const
{
    if (m_settings.hooks.log)
        m_settings.hooks.log(QString::fromLatin1(line));
}

PreviewReceiver::Cycle PreviewReceiver::SetBoardInfo(const _BOARD_INFO &record, bool poweredUpRead,
                                                     const QString &processorIp,
                                                     const std::optional<DeviceInfoTable> &deviceInfo,
                                                     std::span<const PortId> inputs)
{
    // Until the table reports a completed cycle, the host waits for more records.
    if (m_boards.SetBoardInfo(record) != PreviewBoardTable::Report::Completed)
        return Cycle::Waiting;
    if (!poweredUpRead)
        return Cycle::HandOn;
    const int needed = m_boards.StreamTotal();
    // An array from an earlier cycle stays in use while it is large enough;
    // otherwise it is rebuilt, with nothing receiving into it meanwhile.
    if (int(m_players.size()) < needed) {
        // Receive threads are stopped before the old players are destroyed, since they push frames
        // into them.
        if (!m_pairs.empty())
            StopAllDecode();
        for (auto &p : m_players)
            p->Stop();
        m_players.clear();
        // The players of a board pair share their decode and render threads.
        PreviewPlayer::Settings settings = m_settings.player;
        for (int i = 0; i < needed; ++i) {
            if (i % kPreviewStreamsPerPair == 0)
                settings.threads = std::make_shared<PreviewPlayerThreads>();
            m_players.push_back(std::make_unique<PreviewPlayer>(settings));
        }
    }
    m_boards.AssignAddresses(processorIp, deviceInfo);
    m_boards.AssignStreams();
    m_boards.MarkInputs(inputs);
    m_bDecodeAvailable = true;
    return Cycle::StartDecoding;
}

void PreviewReceiver::StartDecode()
{
    const auto &hand = m_settings.hooks.handToCanvas;
    if (!m_bDecodeAvailable) {
        // Without decoding, the canvas is still given this receiver, with previews off, if players
        // exist; otherwise it gets null.
        if (hand)
            hand(m_players.empty() ? nullptr : this, false);
        return;
    }
    Log(" Start Decode\n");
    StopPairs(); // a second start reopens rather than doubling the threads
    m_mode.Reset();
    // Every start gets a fresh failure count and confirm state for the current number of pairs.
    m_failures.Reset(m_boards.PairCount());
    const auto boards = m_boards.boards();
    for (int pair = 0; pair < m_boards.PairCount(); ++pair) {
        std::error_code ec;
        // Each pair is reached through the address of its first board, at index 2 * pair.
        const auto address = asio::ip::make_address_v4(boards[std::size_t(2 * pair)].ip.toStdString(), ec);
        if (ec) {
            // No address to reach the board at: nothing to open for this pair.
            if (m_settings.hooks.connectFailed)
                m_settings.hooks.connectFailed();
            continue;
        }
        auto boardPair = std::make_unique<BoardPair>(pair, *this, asio::ip::udp::endpoint(address, m_settings.boardPort));
        const auto opened = boardPair->Open(m_settings.receiveBufferBytes);
        // A receive buffer that cannot be sized ends opening for all later pairs, but the pairs
        // already opened still run; a failed socket skips only its own pair.
        if (opened == BoardPair::Opened::NoBuffer)
            break;
        if (opened == BoardPair::Opened::NoSocket)
            continue;
        m_pairs.push_back(std::move(boardPair));
    }
    // Threads start only after every socket is opened and the start datagrams are sent.
    for (auto &p : m_pairs)
        p->Run();
    Log(" Start Connect\n");
    if (hand)
        hand(this, true);
    Log(" pait setDecodeSHow\n");
}

void PreviewReceiver::StopPairs()
{
    for (auto &p : m_pairs)
        p->Stop();
    m_pairs.clear();
}

void PreviewReceiver::StopAllDecode()
{
    // Pairs are stopped before players, so no receive thread pushes into a stopping player.
    StopPairs();
    if (m_settings.hooks.handToCanvas)
        m_settings.hooks.handToCanvas(nullptr, false);
    if (m_settings.hooks.previewsStopped)
        m_settings.hooks.previewsStopped();
    // Without players (no board reported yet, as at a project load) nothing
    // exits: the log is not told of it.
    if (!m_players.empty()) {
        Log("Decode Exit start");
        for (auto &p : m_players)
            p->Stop();
        Log("Decode Exit end");
    }
    m_failures.Reset(m_boards.PairCount());
    m_mode.Reset();
}

void PreviewReceiver::StopBoardDecode(int pair, std::span<const PortId> inputs)
{
    for (auto it = m_pairs.begin(); it != m_pairs.end(); ++it) {
        if ((*it)->pairIndex() != pair)
            continue;
        (*it)->Stop();
        m_pairs.erase(it);
        break;
    }
    // The pair covers streams pair * kPreviewStreamsPerPair up to the next pair's first; with 2
    // per pair, pair 1 is streams 2 and 3.
    const int first = pair * kPreviewStreamsPerPair, last = first + kPreviewStreamsPerPair;
    for (PortId input : inputs) {
        const int stream = m_boards.FindPreviewStream(input);
        if (stream >= first && stream < last) {
            if (PreviewPlayer *p = player(stream))
                p->Stop();
            // The input's stream is unbound, so it is no longer found as this input's preview.
            m_boards.BindPreviewStream(stream, kNoPort);
        }
    }
    // Every player of the pair stops, whether or not an input named it.
    for (int s = first; s < last; ++s)
        if (PreviewPlayer *p = player(s))
            p->Stop();
}

void PreviewReceiver::ReleaseBoards()
{
    // The threads are joined before the table is released and the players are destroyed.
    StopPairs();
    m_boards.Release();
    m_bDecodeAvailable = false;
    if (m_settings.hooks.handToCanvas)
        m_settings.hooks.handToCanvas(nullptr, false);
    for (auto &p : m_players)
        p->Stop();
    m_players.clear();
    m_failures.Reset(0);
    m_mode.Reset();
}

PreviewPlayer *PreviewReceiver::player(int index) const
{
    // Any index outside the players gives null, which callers treat as no player.
    return index >= 0 && index < int(m_players.size()) ? m_players[std::size_t(index)].get() : nullptr;
}

int PreviewReceiver::runningPairs() const
{
    int n = 0;
    for (const auto &p : m_pairs)
        n += p->running() ? 1 : 0;
    return n;
}

int PreviewReceiver::FindPreviewStream(PortId source) const { return m_boards.FindPreviewStream(source); }

bool PreviewReceiver::Bind(int stream, std::shared_ptr<CellVideoSink> sink)
{
    PreviewPlayer *p = player(stream);
    // Binding fails when no player exists for the stream.
    return p && p->BindCell(std::move(sink));
}

void PreviewReceiver::Unbind(int stream, const CellVideoSink *sink)
{
    if (PreviewPlayer *p = player(stream))
        p->UnbindCell(sink);
}

bool PreviewReceiver::IsPlayerRunning(int index) const
{
    const PreviewPlayer *p = player(index);
    // Called by receive threads through the reassembler, which drops first packets for players
    // that are not running.
    return p && p->IsRunning();
}

void PreviewReceiver::PushFrame(int index, std::span<const std::uint8_t> frame)
{
    // A frame for an index with no player is dropped.
    if (PreviewPlayer *p = player(index))
        p->PushPacket(frame);
}

} // namespace slate
