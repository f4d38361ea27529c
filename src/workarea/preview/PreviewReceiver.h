#pragma once

#include "workarea/CellVideoSink.h"
#include "workarea/preview/PreviewBoardTable.h"
#include "workarea/preview/PreviewPlayer.h"
#include "workarea/preview/PreviewReassembler.h"
#include "workarea/preview/PreviewReceiveFailures.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace slate {

inline constexpr int kStopAllPairs = 255;

// The live-preview side of the work-area host: the network-board table, one
// UDP socket and receive thread per board pair, and one player per stream.
// Everything but the receive threads runs on the window thread; a receive
// thread only feeds its pair's reassembler and asks, by a posted call, for its
// pair (or all) to be stopped. Stopping joins the threads before the sockets
// and players go.
class PreviewReceiver : public PreviewBinding, private PreviewFrameTarget {
public:
    struct Hooks {
        // Posts WM_PREVIEW_STOP (a pair, or kStopAllPairs) to the window thread.
        std::function<void(int pair)> postStop;
        std::function<void(const QString &line)> log; // command-log lines
        std::function<void()> connectFailed; // "Udp connect failed"
        // The players as the canvas and the sources panel see them.
        std::function<void(PreviewBinding *players, bool previewsOn)> handToCanvas;
        // StopAllDecode: sources panel closed, canvas layer cells removed and reopened.
        std::function<void()> previewsStopped;
    };
    struct Settings {
        std::uint16_t boardPort = kPreviewBoardPort;
        std::chrono::milliseconds receiveTimeout{1000};
        int receiveBufferBytes = 0x200000;
        PreviewPlayer::Settings player;
        Hooks hooks;
    };
    // What a completed report cycle asks of the host.
    enum class Cycle { Waiting, StartDecoding, HandOn };

    explicit PreviewReceiver(Settings settings);
    ~PreviewReceiver() override;
    PreviewReceiver(const PreviewReceiver &) = delete;
    PreviewReceiver &operator=(const PreviewReceiver &) = delete;

    // One board record. On the cycle's completion after the state read of a
    // network connection (poweredUpRead): the players are made, the boards get
    // their addresses and streams, the inputs mark theirs in use, decoding
    // becomes available.
    Cycle SetBoardInfo(const _BOARD_INFO &record, bool poweredUpRead, const QString &processorIp,
                       const std::optional<DeviceInfoTable> &deviceInfo, std::span<const PortId> inputs);

    void StartDecode();
    // Ends the receive threads and closes the sockets; players and table stay.
    void StopReceiving() { StopPairs(); }
    void StopAllDecode();
    void StopBoardDecode(int pair, std::span<const PortId> inputs = {});
    void ReleaseBoards();

    bool decodeAvailable() const { return m_bDecodeAvailable; }
    int playerCount() const { return int(m_players.size()); }
    PreviewPlayer *player(int index) const;
    int runningPairs() const;
    const PreviewBoardTable &boards() const { return m_boards; }
    PreviewBoardTable &boards() { return m_boards; }

    // PreviewBinding, for the canvas.
    int FindPreviewStream(PortId source) const override;
    bool Bind(int stream, std::shared_ptr<CellVideoSink> sink) override;
    void Unbind(int stream, const CellVideoSink *sink) override;

private:
    class BoardPair;

    bool IsPlayerRunning(int player) const override;
    void PushFrame(int player, std::span<const std::uint8_t> frame) override;
    void StopPairs();
    void Log(const char *line) const;

    Settings m_settings;
    PreviewBoardTable m_boards;
    std::vector<std::unique_ptr<PreviewPlayer>> m_players;
    std::vector<std::unique_ptr<BoardPair>> m_pairs;
    PreviewStreamMode m_mode;
    PreviewReceiveFailures m_failures;
    bool m_bDecodeAvailable = false;
};

} // namespace slate
