#pragma once

#include "workarea/BusyWait.h"
#include "workarea/preview/PreviewBoardTable.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace slate {

class AppServices;
class BitmapUploadChannel;
class CNavigationDlg;
class COPInfoDlg;
class LayerTableCanvasList;
class StateSync;
class ThreadHop;
class WindowPlacer;

// The main window's work area as the program wires it: the host of the
// canvas and the side panels, the navigation bar over it, the canvas's and
// the screen panel's sends and layer list on the services, the TCP button,
// and the reports of the device model reaching the canvas and the live
// preview. What it asks of the main window comes in as hooks.
class MainWindowWorkArea {
public:
    struct Hooks {
        std::function<bool()> ensureLogin;
        // The work area's busy notice for `wait` (a remark upload, an Ethernet board's operation).
        std::function<void(BusyWait wait, bool busy, const QString &text)> postBusy;
        // The live preview started: a read's display waiting for it ends.
        std::function<void()> previewStarted;
        std::function<void(const QString &path)> saveProject;
        std::function<void(const QString &path)> reloadProject;
        // The processor's device information, once reported.
        std::function<std::optional<DeviceInfoTable>()> deviceInfo;
        // The canvas or the device model asks for the output or the layer view.
        std::function<void()> outputView;
        std::function<void()> layerView;
        BitmapUploadChannel *bitmapUploads = nullptr;
        // Kept clear by the windows the placer places.
        QWidget *menuBar = nullptr;
    };

    // The host and the bar are children of window; the host fills rect.
    MainWindowWorkArea(QWidget *window, const QRect &rect, AppServices &services, StateSync &sync, Hooks hooks);
    ~MainWindowWorkArea();

    COPInfoDlg &Host() const { return *m_host; }
    CNavigationDlg &NavigationBar() const { return *m_navigation; }
    // The bar opens within the main window's first paint (WindowPainted), or
    // at the first turn of the event loop when the window is not shown or
    // has painted already. Fitting its captions loads several fonts: a
    // thread fits them meanwhile, while the main window paints first.
    void OpenNavigationBarWithFirstPaint(QWidget *window);
    // The main window paints. At its first, a bar that waits opens, placed
    // over the work area the window manager has shown by now, before that
    // picture goes to the display server: on X11 each round trip of the
    // bar's making sent after it would wait for the server's copy of it.
    void WindowPainted();
    const WindowPlacer &Placer() const { return *m_placer; }
    // The host fills rect; its button strip sits in the band below it, from buttonsLeft.
    void Place(const QRect &rect, int buttonsLeft);
    // Whether a screen on that output has more layers over it than the output
    // shows (bit 15 of the id ignored).
    bool IsPortLayerLimitExceeded(std::uint16_t portId) const;

    // The TCP link to the processor opened or closed, as button 1085 does;
    // done(ok) runs on the window thread once an opening has its result.
    void OpenTcpLink(bool open, std::function<void(bool ok)> done = {});
    // The link reported itself down: the connect button lets go when the TCP
    // link is gone (the processor closed or reset it). One being opened
    // shows its own result.
    void ShowTcpLinkState();
    // Tests: an opening's result, arrived on this thread, is handed to hold,
    // which shows it on the button when it runs it (after a link-down that
    // came meanwhile, say).
    using TcpResultHold = std::function<void(std::function<void()> show)>;
    void SetTcpResultHold(TcpResultHold hold) { m_tcpResultHold = std::move(hold); }

private:
    void ConnectCanvasToServices(StateSync &sync, const Hooks &hooks);
    void CreateNavigationBar(QWidget *window, std::function<bool()> ensureLogin);
    // Over the work area's left edge, 100 dialog units below its top; once.
    void OpenPendingNavigationBar();

    AppServices &m_services;
    COPInfoDlg *m_host;
    CNavigationDlg *m_navigation = nullptr;
    bool m_navigationPending = false;
    bool m_windowPainted = false;
    ThreadHop *m_tcpHop; // the TCP connect's result back to the host's thread
    // Connects whose result has not reached this thread (shared with the results on their way).
    std::shared_ptr<int> m_tcpOpenings = std::make_shared<int>(0);
    TcpResultHold m_tcpResultHold;
    std::unique_ptr<LayerTableCanvasList> m_canvasLayers;
    std::unique_ptr<WindowPlacer> m_placer;
};

} // namespace slate
