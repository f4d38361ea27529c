#pragma once

#include "workarea/ScreenPanel.h"
#include "workarea/WorkAreaMessages.h"

#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace slate {

class CBOXDialog;
class LEDEventSink;

// The screen properties panel: its logic (ScreenPanel) from the start, its
// window built when first shown or asked for, as most sessions never open it.
// Port reports, port marks and the screen grid reach the logic meanwhile; the
// window draws them once it is built.
class LazyScreenPanel {
public:
    using CommandSender = std::function<void(std::uint16_t, const CommandFrame::Params &)>;

    // The window is a pop-up owned by windowParent; layoutMode gives the
    // project's layout mode, which decides whether the seam controls show.
    LazyScreenPanel(OutputTable &outputs, LEDEventSink &sink, QWidget *windowParent, std::function<int()> layoutMode);
    ~LazyScreenPanel();
    LazyScreenPanel(const LazyScreenPanel &) = delete;
    LazyScreenPanel &operator=(const LazyScreenPanel &) = delete;

    ScreenPanel &Model() { return m_panel; }
    // The window, built on the first call.
    CBOXDialog &Window();
    CBOXDialog *WindowIfBuilt() const;

    void SetCommandSender(CommandSender send) { m_send = std::move(send); }
    void SetMessageAsker(MessageAsker ask);

    // "New Screen" and "Screen Property" from the canvas.
    void ShowNewScreen();
    void ShowScreenProperty(PortId port);

    void FillPortList(const _PORT_INFO &record);
    void MarkPortUsed(PortId port, bool used);
    void FreeAllPorts();
    // The first output port no screen uses, selected; none when all are used.
    std::optional<PortId> ChooseFreePort();
    void BuildScreenGrid(const ScreenGridSpec &grid);
    // Texts and seam controls for the current language and layout mode.
    void Relabel();

private:
    void Refresh();

    ScreenPanel m_panel;
    LEDEventSink &m_sink;
    QWidget *m_windowParent;
    std::function<int()> m_layoutMode;
    CommandSender m_send;
    MessageAsker m_ask;
    bool m_seamsShown = true; // a new window's seam controls show
    QPointer<CBOXDialog> m_window;
};

} // namespace slate
