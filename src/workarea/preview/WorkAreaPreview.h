#pragma once

#include "device/link/ThreadHop.h"
#include "workarea/WorkAreaMessages.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace slate {

class CPaintDlg;
class CPictureCtrl;

// What the live preview of the work area asks of the rest of the program.
// Every hook is called on the window thread.
struct WorkAreaPreviewHooks {
    std::function<void(const QString &line)> log; // command-log lines
    MessageAsker ask; // "Udp connect failed"
    // Empties the progress text and ends the busy display.
    std::function<void()> endBusy;
    // The input table's ports in table order.
    std::function<std::vector<PortId>()> inputs;
};

// The live preview as the work-area host runs it: the receiver and its players,
// the preview messages (start, stop, restart) as queued calls onto the window
// thread, the hand-over of the players to the canvas, and the live-preview
// switch. Only the window thread calls it, except the Post functions.
class WorkAreaPreview : public QObject {
    Q_OBJECT
public:
    struct Config {
        std::uint16_t boardPort = kPreviewBoardPort;
        std::chrono::milliseconds receiveTimeout{1000};
        platform::VideoDecoderFactory decoderFactory; // none: libavcodec
        std::shared_ptr<PreviewVideoSink> sink; // none: SDL on X11, painted elsewhere
    };

    WorkAreaPreview(CPaintDlg &canvas, QObject *parent = nullptr);
    ~WorkAreaPreview() override;

    void SetHooks(WorkAreaPreviewHooks hooks) { m_hooks = std::move(hooks); }
    // Replaces the receiver (boards and players are released first).
    void Configure(Config config);

    // One board record from the processor's reports. poweredUpRead is the
    // state read after a network connection; a completed cycle clears it.
    void SetBoardInfo(const _BOARD_INFO &record, bool &poweredUpRead, const QString &processorIp,
                      const std::optional<DeviceInfoTable> &deviceInfo);

    void StartDecode();
    void StopAllDecode();
    void StopBoardDecode(int pair);
    void ReleaseBoards();

    // The messages: 0 start decoding, kStopAllPairs only hand the players on.
    void OnPreviewStart(int what);
    // A pair, or kStopAllPairs (which also turns the live-preview switch off).
    void OnPreviewStop(int what);
    void OnPreviewRestart();
    // From any thread; handled on the window thread in posting order.
    void PostPreviewStart(int what);
    void PostPreviewStop(int what);
    // At most one restart until decoding is started again.
    void PostPreviewRestart();

    // The live-preview switch ("Network Display Board"): on starts the preview
    // when there are network boards, otherwise it stops.
    void SetPreviewEnabled(bool on);
    bool PreviewEnabled() const { return m_bPreviewEnabled; }
    bool HasBoards() const { return !m_receiver->boards().empty(); }
    // The board table (addresses of the display boards).
    std::span<const _BOARD_INFO> Boards() const { return m_receiver->boards().boards(); }

    PreviewReceiver &receiver() { return *m_receiver; }

signals:
    // Every pair failed: the main window clears its live-preview switch.
    void previewSwitchCleared();
    // The players as the sources panel takes them (null without boards) and
    // whether they decode; then the canvas gets them.
    void decodeStreamsHanded(slate::PreviewReceiver *players, bool previewsOn);
    // All decoding stops: the sources panel's previews close before the players stop.
    void previewsClosed();

private:
    void MakeReceiver();
    void HandToCanvas(PreviewBinding *players, bool previewsOn);
    void PreviewsStopped();
    void ConnectFailed();
    void Log(const QString &line);
    std::vector<PortId> Inputs() const;

    CPaintDlg &m_canvas;
    WorkAreaPreviewHooks m_hooks;
    Config m_config;
    std::unique_ptr<PreviewReceiver> m_receiver;
    bool m_bPreviewEnabled = false;
    bool m_bNoticePending = false;
    // A stop posted by a receive thread of an earlier start is stale.
    std::atomic<int> m_generation{0};
    ThreadHop *m_hop = new ThreadHop(this); // receive threads back to this one
    std::atomic<bool> m_bRestartArmed{false};
};

} // namespace slate
