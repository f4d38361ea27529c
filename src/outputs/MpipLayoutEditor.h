#pragma once

#include "device/tables/MpipInfo.h"
#include "device/tables/PortInfo.h"
#include "outputs/MpipGeometry.h"
#include "outputs/OutputInfoModel.h"

#include <QString>

#include <functional>
#include <optional>

namespace slate {

class InputTable;
class OutputTable;
struct _INPUT_INFO;

inline constexpr int kMpipMaxPorts = 72;
inline constexpr int kMpipLayoutCount = 65; // 64 fixed layouts and the user layout

// What a window shows: its source's port name (with the half of a two-half
// input) and the port's own name, and whether the source has a signal.
struct MpipWindowLabel {
    QString portName;
    QString inputName;
    bool hasSignal = false;
};
// The input a window's source names, by the 4K rules (the area or the half
// bits cleared before index, card and type are compared); null when none.
const _INPUT_INFO *FindMpipSource(const InputTable &inputs, PortId source);
MpipWindowLabel MpipWindowLabelOf(const InputTable &inputs, PortId source);

// The multi-preview layout editor without its window: which multi-preview
// output (port) is selected, its layout code, the nine windows' editor
// rectangles and selection, the mouse drag of a user-layout window, the drops
// of sources, and what goes to the processor. The layouts themselves live in
// the output table's records, which it edits in place. Window thread only.
class MpipLayoutEditor {
public:
    struct Hooks {
        OutputCommandSender send;
        // The operator is told (the overlap, the tenth window).
        std::function<void(const QString &text)> tell;
        // The layers that show `source` carry the port's name (0xFFFF: none).
        std::function<void(PortId output, PortId source)> setMpipPort;
        // The properties dialog takes the window; shown when `show`.
        std::function<void(_MPIP_WINDOW *window, bool show)> properties;
        // A window was clicked: the work area shows the multi-preview view.
        std::function<void()> enterPreviewView;
        // "Previews Have Overlapping!" and the limit message in the current language.
        std::function<QString()> overlapText;
        std::function<QString()> limitText;
    };

    MpipLayoutEditor(OutputTable &outputs, const InputTable &inputs, Hooks hooks);
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const Hooks &GetHooks() const { return m_hooks; }

    // Ports: the multi-preview outputs, 0..72.
    void SetPortCount(int count);
    int PortCount() const { return m_portCount; }
    int SelectedPort() const { return m_selectedPort; }
    // The selected port's record (port 0's when none is selected); null when it has none.
    _MPIP_INFO *DisplayedRecord() const;
    _MPIP_INFO *SelectedRecord() const;
    // A click on port `port`: selected, its layout and windows shown, its windows asked for.
    void SelectPort(int port);
    // The model was emptied: no ports, nothing selected but port 0.
    void Reset();

    // The layout picker's selected code (-1 none).
    int SelectedLayout() const { return m_selectedLayout; }
    void SelectLayoutType(int code);
    // A picker box clicked: the port takes the layout, sent with its windows asked for.
    void PickLayout(int code);
    // "Set" is offered: the selected port has a record in the user layout.
    bool OffersSet() const;
    void SendPreviewLayout();

    // Windows.
    const MpipRects &WindowRects() const { return m_rects; }
    bool WindowSelected(int k) const { return m_selected[std::size_t(k)]; }
    int FirstSelectedWindow() const;
    // The source of the first selected window of the displayed record; kNoPort when none.
    PortId SelectedWindowSource() const;
    void UpdateWindowRect(const _MPIP_WINDOW &window);
    void OnPreviewWindowReply(const _MPIP_WINDOW &window);

    // Mouse: a left press on the canvas (true when a window was hit), a move
    // (the cursor to show; nullopt leaves it), the release.
    bool PressWindows(QPoint p);
    std::optional<Qt::CursorShape> MoveTo(QPoint p);
    void Release();
    int DragIndex() const { return m_dragIndex; }
    int DragMode() const { return m_dragMode; }
    // A double click: the window's crop origin from its source's signal, its properties shown.
    void DoubleClick(QPoint p);

    // Drops of a source (a tile's multi-preview id) on window k, or on port k's input box.
    void DropOnWindow(int window, PortId source);
    void SetPortInput(int port, PortId source);
    void DeletePortInput(int port);
    // A tile clicked in the multi-preview view (or a matrix route): the selected window shows it.
    void DropInput(PortId source);

    // The context menu of the canvas: whether it is offered at p, and the window there (-1 none).
    bool OffersWindowMenu(QPoint p) const;
    int SelectWindowAt(QPoint p);
    void AddPreview();
    void DeletePreview();
    void ShowProperty();

    enum class SetResult { NoPort, Overlap, Sent };
    SetResult Set();
    bool HasOverlap() const;

    // Port `port`'s record; null when it has none or there is no such port.
    _MPIP_INFO *PortRecord(int port) const;

private:
    MpipShown Shown(const _MPIP_INFO *record) const;
    void Send(std::uint16_t id, const CommandFrame::Params &params) const;
    bool IsWindowIndex(int k) const { return k >= 0 && k < kMpipWindowCount; }

    OutputTable &m_outputs;
    const InputTable &m_inputs;
    Hooks m_hooks;
    int m_portCount = 0;
    int m_selectedPort = 0;
    int m_selectedLayout = -1;
    MpipRects m_rects{};
    std::array<bool, kMpipWindowCount> m_selected{};
    int m_dragIndex = -1;
    int m_dragMode = 0; // 0 none, 1 move, 2 resize
    int m_hitZone = kMpipZoneNone;
    QPoint m_lastPoint;
};

} // namespace slate
