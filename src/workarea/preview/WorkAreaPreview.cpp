/*
 * Runs the work area's live preview by building a PreviewReceiver from the current Config and
 * routing its hooks (stops, log lines, connect failures, the hand-over of players, the end of all
 * previews) back into this object. Calls from receive threads reach the window thread through
 * m_hop. Each stop is posted with the generation current at posting and is dropped if a later
 * start, stop, release or reconfigure has since raised it. Board records go through SetBoardInfo,
 * which either starts decoding or only hands the players on.
 */
#include "workarea/preview/WorkAreaPreview.h"

#include "device/files/SettingsFile.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/preview/FirstUsePreviewSink.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace slate {

WorkAreaPreview::WorkAreaPreview(CPaintDlg &canvas, QObject *parent) : QObject(parent), m_canvas(canvas)
{
    // The first receiver is built from a default-constructed Config.
    MakeReceiver();
}

// The receive threads and players end before the canvas and its cells go.
WorkAreaPreview::~WorkAreaPreview() { m_receiver.reset(); }

void WorkAreaPreview::Configure(Config config)
{
    // The old receiver is destroyed before the new one is made. Raising the generation makes stops
    // it has already posted stale.
    m_receiver.reset();
    ++m_generation;
    m_config = std::move(config);
    MakeReceiver();
}

void WorkAreaPreview::MakeReceiver()
{
    PreviewReceiver::Settings s;
    s.boardPort = m_config.boardPort;
    s.receiveTimeout = m_config.receiveTimeout;
    // Empty config members fall back to H264DecoderFactory and a new FirstUsePreviewSink.
    s.player.decoderFactory = m_config.decoderFactory ? m_config.decoderFactory : platform::H264DecoderFactory();
    s.player.sink = m_config.sink ? m_config.sink : std::make_shared<FirstUsePreviewSink>();
    s.hooks.postStop = [this](int pair) { PostPreviewStop(pair); };
    // Receive threads log too: their lines reach the hook on the window thread.
    s.hooks.log = [this](const QString &line) {
        if (QThread::currentThread() != thread()) {
            m_hop->Offer([this, line] { Log(line); }); // a hostile stream may log at any rate
            return;
        }
        Log(line);
    };
    s.hooks.connectFailed = [this] { ConnectFailed(); };
    s.hooks.handToCanvas = [this](PreviewBinding *players, bool on) { HandToCanvas(players, on); };
    s.hooks.previewsStopped = [this] { PreviewsStopped(); };
    m_receiver = std::make_unique<PreviewReceiver>(std::move(s));
}

void WorkAreaPreview::Log(const QString &line)
{
    if (m_hooks.log)
        m_hooks.log(line);
}

std::vector<PortId> WorkAreaPreview::Inputs() const { return m_hooks.inputs ? m_hooks.inputs() : std::vector<PortId>{}; }

void WorkAreaPreview::SetBoardInfo(const _BOARD_INFO &record, bool &poweredUpRead, const QString &processorIp,
                                   const std::optional<DeviceInfoTable> &deviceInfo)
{
    const std::vector<PortId> inputs = Inputs();
    // Waiting sends no message. StartDecoding clears poweredUpRead and starts decoding. Any other
    // cycle only hands the players on through kStopAllPairs.
    const auto cycle = m_receiver->SetBoardInfo(record, poweredUpRead, processorIp, deviceInfo, inputs);
    if (cycle == PreviewReceiver::Cycle::Waiting)
        return;
    if (cycle == PreviewReceiver::Cycle::StartDecoding) {
        poweredUpRead = false;
        OnPreviewStart(0);
    } else {
        OnPreviewStart(kStopAllPairs);
    }
}

void WorkAreaPreview::StartDecode()
{
    // Threads of an earlier start end first, so their late stops are stale.
    m_receiver->StopReceiving();
    ++m_generation;
    m_receiver->StartDecode();
    m_bRestartArmed = true;
}

void WorkAreaPreview::StopAllDecode()
{
    m_receiver->StopAllDecode();
    ++m_generation;
}

void WorkAreaPreview::StopBoardDecode(int pair)
{
    const std::vector<PortId> inputs = Inputs();
    // Pair p covers streams p*kPreviewStreamsPerPair up to but not including the next pair's first
    // stream. The shown inputs are looked up before the receiver stops the pair, and their canvas
    // previews are hidden afterwards.
    const int first = pair * kPreviewStreamsPerPair, last = first + kPreviewStreamsPerPair;
    std::vector<PortId> shown;
    for (PortId input : inputs) {
        const int stream = m_receiver->FindPreviewStream(input);
        if (stream >= first && stream < last)
            shown.push_back(input);
    }
    m_receiver->StopBoardDecode(pair, inputs);
    for (PortId input : shown)
        m_canvas.canvas().ShowSourcePreview(input, false);
}

void WorkAreaPreview::ReleaseBoards()
{
    m_receiver->ReleaseBoards();
    ++m_generation;
}

void WorkAreaPreview::OnPreviewStart(int what)
{
    // kStopAllPairs: the sources panel would take the players again; it has
    // nothing else to do here.
    if (what != kStopAllPairs)
        StartDecode();
    // endBusy runs for both a start and a hand-over.
    if (m_hooks.endBusy)
        m_hooks.endBusy();
}

void WorkAreaPreview::OnPreviewStop(int what)
{
    if (what == kStopAllPairs) {
        StopAllDecode();
        // The switch state is cleared here because the stop covers every pair.
        m_bPreviewEnabled = false;
        emit previewSwitchCleared();
    } else {
        StopBoardDecode(what);
    }
}

void WorkAreaPreview::OnPreviewRestart()
{
    StopAllDecode();
    StartDecode();
}

void WorkAreaPreview::PostPreviewStart(int what)
{
    m_hop->Post([this, what] { OnPreviewStart(what); });
}

void WorkAreaPreview::PostPreviewStop(int what)
{
    // The generation is captured at posting time. For example, a stop posted at generation 3 is
    // ignored if StartDecode has raised the count to 4 before it runs.
    const int generation = m_generation.load();
    m_hop->Post([this, what, generation] {
        if (generation == m_generation.load())
            OnPreviewStop(what);
    });
}

void WorkAreaPreview::PostPreviewRestart()
{
    // exchange lets only the first caller post a restart. StartDecode arms it again.
    if (m_bRestartArmed.exchange(false))
        m_hop->Post([this] { OnPreviewRestart(); });
}

void WorkAreaPreview::SetPreviewEnabled(bool on)
{
    m_bPreviewEnabled = on;
    // Turning the switch on with no boards stops decoding instead of starting it.
    if (on && HasBoards())
        StartDecode();
    else
        StopAllDecode();
}

void WorkAreaPreview::HandToCanvas(PreviewBinding *players, bool previewsOn)
{
    emit decodeStreamsHanded(players ? m_receiver.get() : nullptr, previewsOn);
    CPictureCtrl &canvas = m_canvas.canvas();
    // held records whether the canvas already had players, and layer surfaces are shown again only
    // in that case.
    const bool held = canvas.Players() != nullptr;
    canvas.SetPreviewsOn(previewsOn);
    if (!players) {
        // The cells leave the players before those stop.
        canvas.ShowAllLayerSurfaces(false);
    } else {
        canvas.SetPreviewBinding(players);
        canvas.ShowAllLayerSurfaces(held);
    }
    canvas.SetPreviewBinding(players);
}

void WorkAreaPreview::PreviewsStopped()
{
    emit previewsClosed();
    m_canvas.ReopenLayerWindows();
}

void WorkAreaPreview::ConnectFailed()
{
    // Shown once per start, after it: the other pairs open meanwhile.
    if (m_bNoticePending || !m_hooks.ask)
        return;
    // The flag merges failures that arrive before the queued dialog runs. The zero-delay timer
    // defers the dialog until the current call has returned. Without an ask hook, nothing is
    // shown.
    m_bNoticePending = true;
    QTimer::singleShot(0, this, [this] {
        m_bNoticePending = false;
        const QString text = ByLanguage(QStringLiteral("Udp connect failed"), QStringLiteral("UDP连接失败"),
                                        QStringLiteral("Не удалось подключиться по UDP"));
        // Owned by the work area's window, so it never goes behind a panel.
        m_hooks.ask(m_canvas.window(), text, QString(), QMessageBox::Ok);
    });
}

} // namespace slate
