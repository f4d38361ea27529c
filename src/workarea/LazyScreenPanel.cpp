/*
 * Keeps the screen panel's logic working from construction on, and builds its dialog only when
 * something asks for it. The logic's hooks forward screen events to the sink and commands to the
 * sender. Port and grid updates reach the logic at once and redraw the dialog only if it exists.
 * Relabel records the seam state even with no dialog, so a dialog built later starts in that
 * state.
 */
#include "workarea/LazyScreenPanel.h"

#include "workarea/CBOXDialog.h"
#include "workarea/LEDEventSink.h"

namespace slate {

LazyScreenPanel::LazyScreenPanel(OutputTable &outputs, LEDEventSink &sink, QWidget *windowParent,
                                 std::function<int()> layoutMode)
    : m_panel(outputs), m_sink(sink), m_windowParent(windowParent), m_layoutMode(std::move(layoutMode))
{
    ScreenPanel::Hooks hooks;
    hooks.screenAdded = [this](const _SCREEN_INFO &s) { m_sink.OnScreenAdded(s); };
    hooks.screenChanged = [this](const _SCREEN_INFO &s) { m_sink.OnScreenChanged(s); };
    hooks.screenRemoved = [this](PortId port) { m_sink.OnScreenRemoved(port); };
    // M_send is read when a command goes out, so SetCommandSender may come after construction.
    hooks.send = [this](std::uint16_t id, const CommandFrame::Params &p) {
        if (m_send)
            m_send(id, p);
    };
    m_panel.SetHooks(std::move(hooks));
    // Builds no window: it only records the seam state for a window built later.
    Relabel();
}

// The window draws the logic: it goes first.
LazyScreenPanel::~LazyScreenPanel() { delete m_window.data(); }

CBOXDialog &LazyScreenPanel::Window()
{
    if (!m_window) {
        // The new dialog gets the asker already set and the current texts and seam state before
        // anyone sees it.
        m_window = new CBOXDialog(m_panel, m_windowParent);
        m_window->hide();
        m_window->SetMessageAsker(m_ask);
        Relabel();
    }
    return *m_window;
}

CBOXDialog *LazyScreenPanel::WindowIfBuilt() const { return m_window; }

void LazyScreenPanel::SetMessageAsker(MessageAsker ask)
{
    m_ask = std::move(ask);
    // A dialog that already exists gets the new asker too; one built later picks it up in
    // Window().
    if (m_window)
        m_window->SetMessageAsker(m_ask);
}

void LazyScreenPanel::ShowNewScreen() { Window().ShowNewScreen(); }

void LazyScreenPanel::ShowScreenProperty(PortId port) { Window().ShowScreenProperty(port); }

void LazyScreenPanel::Refresh()
{
    // With no dialog built, the logic alone holds the change and nothing is drawn.
    if (m_window)
        m_window->Refresh();
}

void LazyScreenPanel::FillPortList(const _PORT_INFO &record)
{
    m_panel.FillPortList(record);
    Refresh();
}

void LazyScreenPanel::MarkPortUsed(PortId port, bool used)
{
    m_panel.MarkPortUsed(port, used);
    Refresh();
}

void LazyScreenPanel::FreeAllPorts()
{
    m_panel.FreeAllPorts();
    m_panel.SelectFirstFreePort(); // the list's first item
    Refresh();
}

std::optional<PortId> LazyScreenPanel::ChooseFreePort()
{
    m_panel.SelectFirstFreePort();
    Refresh();
    const int item = m_panel.SelectedPortItem();
    const auto &items = m_panel.PortItems();
    // No port is chosen when no item is selected, the index lies outside the list, the port is in
    // use, or the item holds kNoPort.
    if (item < 0 || std::size_t(item) >= items.size() || items[std::size_t(item)].used
        || items[std::size_t(item)].data == kNoPort)
        return std::nullopt;
    return items[std::size_t(item)].data;
}

void LazyScreenPanel::BuildScreenGrid(const ScreenGridSpec &grid)
{
    m_panel.BuildScreenGrid(grid);
    Refresh();
}

void LazyScreenPanel::Relabel()
{
    // Layout 0 hides the seam controls, 2 shows them, any other leaves them
    // as they were: a window built later starts as the last of those left it.
    const int mode = m_layoutMode ? m_layoutMode() : 0;
    if (mode == 0 || mode == 2)
        m_seamsShown = mode == 2;
    if (!m_window)
        return;
    m_window->LoadMessageTexts();
    m_window->ApplyLanguage(m_seamsShown ? 2 : 0);
}

} // namespace slate
