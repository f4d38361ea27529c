/*
 * Holds the multi-preview editor's state for the ports of an OutputTable: the selected port and
 * layout, each window's editor rectangle and selection, and the drag in progress. The port records
 * live in the output table, and the editor changes them in place. Processor commands go out
 * through the send hook. Selecting a port asks the processor for its windows, whose replies arrive
 * through OnPreviewWindowReply as rectangles. PressWindows, MoveTo and Release run a drag, and Set
 * sends the user layout's windows after an overlap check; the other hooks reach the surrounding
 * window.
 */
#include "outputs/MpipLayoutEditor.h"

#include "device/protocol/CommandIds.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "outputs/MpipCommands.h"

#include <algorithm>

namespace slate {

namespace {

constexpr std::uint16_t kHalfBit = 0x0400;
// A two-half input's picture is split when wider than this.
constexpr int kSingleHalfWidth = 2304;

} // namespace

const _INPUT_INFO *FindMpipSource(const InputTable &inputs, PortId source)
{
    // Four-K and DP-halves sources are masked before the search, while sources of other types are
    // compared as given.
    PortId id = source;
    if (PortTypeMaskOf(source) == PortType::FourK)
        id = PortId(source & 0xF87F);
    else if (PortTypeMaskOf(source) == PortType::DpHalves)
        id = PortId(source & 0xFBFF);
    for (const _INPUT_INFO &input : inputs.entries())
        if (input.port && SamePort(input.port->id, id))
            return &input;
    return nullptr;
}

MpipWindowLabel MpipWindowLabelOf(const InputTable &inputs, PortId source)
{
    MpipWindowLabel label;
    const _INPUT_INFO *input = FindMpipSource(inputs, source);
    // A source missing from the table has no signal and the input name N/A.
    label.hasSignal = input && input->signal && input->signal->SIGNALHACTIVE != 0;
    label.inputName = input ? input->port->name : QStringLiteral("N/A");
    // With an empty table the port name is N/A, without any half suffix.
    if (inputs.empty()) {
        label.portName = QStringLiteral("N/A");
        return label;
    }
    PortId named = source;
    QString suffix;
    if (PortTypeMaskOf(source) == PortType::DpHalves && input && input->signal) {
        const int w = input->signal->SIGNALHACTIVE, h = input->signal->SIGNALVACTIVE;
        // Example: a DP-halves source with a 2560-wide signal is named with the half bit cleared,
        // plus " -R" when the bit was set or " -L" when not. A 1920-wide one keeps its id and gets
        // no suffix.
        if (w > kSingleHalfWidth || (w == 3840 && h != 2160)) {
            suffix = (source & kHalfBit) ? QStringLiteral(" -R") : QStringLiteral(" -L");
            named = PortId(source & ~kHalfBit);
        }
    }
    label.portName = GetInputPortName(named, inputs) + suffix;
    return label;
}

MpipLayoutEditor::MpipLayoutEditor(OutputTable &outputs, const InputTable &inputs, Hooks hooks)
    : m_outputs(outputs), m_inputs(inputs), m_hooks(std::move(hooks))
{
}

// With no send hook the command is dropped.
void MpipLayoutEditor::Send(std::uint16_t id, const CommandFrame::Params &params) const
{
    if (m_hooks.send)
        m_hooks.send(id, params);
}

void MpipLayoutEditor::SetPortCount(int count)
{
    // No more ports than the column and its records can hold; all of them reachable.
    m_portCount = std::clamp(count, 0, kMpipMaxPorts);
    // Example: a count of 3 while port 5 is selected puts the selection back on port 0. A negative
    // count becomes 0, and then no port has a record.
    if (m_selectedPort >= m_portCount)
        m_selectedPort = 0;
}

void MpipLayoutEditor::Reset()
{
    m_portCount = 0;
    m_selectedPort = 0;
    // -1 means no layout is selected; SelectLayoutType never sets it back to -1.
    m_selectedLayout = -1;
    m_rects = {};
    m_selected = {};
    m_dragIndex = -1;
    m_dragMode = 0;
    m_hitZone = kMpipZoneNone;
}

_MPIP_INFO *MpipLayoutEditor::PortRecord(int port) const
{
    // Ports at or above the count give null, so every caller treats an out-of-range port as having
    // no record.
    if (port < 0 || port >= m_portCount)
        return nullptr;
    return m_outputs.GetMpipInfo(port);
}

_MPIP_INFO *MpipLayoutEditor::SelectedRecord() const { return PortRecord(m_selectedPort); }
_MPIP_INFO *MpipLayoutEditor::DisplayedRecord() const { return SelectedRecord(); }

MpipShown MpipLayoutEditor::Shown(const _MPIP_INFO *record) const
{
    MpipShown shown{};
    if (record)
        for (std::size_t k = 0; k < kMpipWindowCount; ++k)
            shown[k] = record->windows[k].ONOFF != 0;
    return shown;
}

void MpipLayoutEditor::SelectPort(int port)
{
    if (port < 0 || port >= m_portCount)
        return;
    m_selectedPort = port;
    // The rectangles are the new port's alone: a window it has not reported shows nothing.
    m_rects = {};
    _MPIP_INFO *record = SelectedRecord();
    if (!record)
        return;
    SelectLayoutType(record->MPREVIEWTYPE);
    // The reply to this request comes back through OnPreviewWindowReply; meanwhile the loop below
    // draws what the record already holds.
    Send(CMD_GET_MPIP_WINDOW, MpipGetWindowParams(*record));
    // Only windows recorded for this port's output are drawn. A matching window's MODE overrides
    // the record's layout code because it is applied later.
    for (const _MPIP_WINDOW &window : record->windows) {
        if (window.PORT != record->MPREVIEWOPPORT)
            continue;
        // The window's ID is compared with the port's index, as the processor
        // reports the layout code with the port's own window.
        if (window.ID == port)
            SelectLayoutType(window.MODE);
        UpdateWindowRect(window);
    }
}

void MpipLayoutEditor::SelectLayoutType(int code)
{
    // Codes outside 0 to kMpipLayoutCount - 1 leave the selection as it was.
    if (code >= 0 && code < kMpipLayoutCount)
        m_selectedLayout = code;
}

void MpipLayoutEditor::PickLayout(int code)
{
    if (code < 0 || code >= kMpipLayoutCount)
        return;
    SelectLayoutType(code);
    _MPIP_INFO *record = SelectedRecord();
    if (!record)
        return;
    // The record changes before the send, so the layout frame carries the new code.
    record->MPREVIEWTYPE = code;
    SendPreviewLayout();
    // The link keeps its pause before the next queued command.
    Send(CMD_GET_MPIP_WINDOW, MpipGetWindowParams(*record));
}

bool MpipLayoutEditor::OffersSet() const
{
    const _MPIP_INFO *record = SelectedRecord();
    // Only the user layout can be set window by window.
    return record && record->MPREVIEWTYPE == kMpipUserLayout;
}

void MpipLayoutEditor::SendPreviewLayout()
{
    if (const _MPIP_INFO *record = SelectedRecord())
        Send(CMD_SET_MPIP_LAYOUT, MpipLayoutParams(*record));
}

int MpipLayoutEditor::FirstSelectedWindow() const
{
    for (int k = 0; k < kMpipWindowCount; ++k)
        if (m_selected[std::size_t(k)])
            return k;
    return -1;
}

PortId MpipLayoutEditor::SelectedWindowSource() const
{
    const _MPIP_INFO *record = DisplayedRecord();
    const int k = FirstSelectedWindow();
    if (!record || k < 0)
        return kNoPort;
    // Only the low 16 bits of the first selected window's source are reported. The result is
    // kNoPort when no window is selected or no port record exists.
    return PortId(record->MPREVIEWIPPORT[std::size_t(k)] & 0xFFFF);
}

void MpipLayoutEditor::UpdateWindowRect(const _MPIP_WINDOW &window)
{
    // IDs outside the window range are dropped, and a hidden window's rectangle becomes empty.
    if (IsWindowIndex(window.ID))
        m_rects[window.ID] = MpipEditorRect(window);
}

void MpipLayoutEditor::OnPreviewWindowReply(const _MPIP_WINDOW &window)
{
    const _MPIP_INFO *record = SelectedRecord();
    // Reports for other outputs, or arriving while no port has a record, are ignored.
    if (!record || record->MPREVIEWOPPORT != window.PORT)
        return;
    if (window.ID == m_selectedPort)
        SelectLayoutType(window.MODE);
    UpdateWindowRect(window);
}

bool MpipLayoutEditor::PressWindows(QPoint p)
{
    // Drag and selection are cleared first, so a press outside every window leaves nothing
    // selected.
    m_dragIndex = -1;
    m_selected = {};
    int hit = -1;
    for (int k = 0; k < kMpipWindowCount && hit < 0; ++k)
        if (m_rects[std::size_t(k)].contains(p))
            hit = k;
    if (hit < 0)
        return false;
    m_selected[std::size_t(hit)] = true;
    const _MPIP_INFO *record = SelectedRecord();
    // Only a shown window of the user layout starts a drag; any other hit window is just selected.
    if (record && record->MPREVIEWTYPE == kMpipUserLayout && record->windows[std::size_t(hit)].ONOFF) {
        m_hitZone = MpipHitZone(p, m_rects[std::size_t(hit)]);
        // Mode 1 moves from the interior, 2 resizes from a band or corner, and 0 does nothing.
        m_dragMode = m_hitZone == kMpipZoneInterior ? 1 : m_hitZone == kMpipZoneNone ? 0 : 2;
        m_lastPoint = p;
        m_dragIndex = hit;
    }
    // Any hit, with or without a drag, switches to the preview view.
    if (m_hooks.enterPreviewView)
        m_hooks.enterPreviewView();
    return true;
}

std::optional<Qt::CursorShape> MpipLayoutEditor::MoveTo(QPoint p)
{
    // No cursor is returned outside the canvas or when no window was pressed for dragging.
    if (!kMpipCanvas.contains(p) || m_dragIndex < 0)
        return std::nullopt;
    EdgeRect &rect = m_rects[std::size_t(m_dragIndex)];
    // After Release the mode is 0 but the index stays, so hovering only reports the cursor for the
    // last dragged window's zones.
    if (m_dragMode == 0) {
        m_lastPoint = p;
        return MpipZoneCursor(MpipHitZone(p, rect));
    }
    // A move uses the step since the last point, while a resize puts the pressed edge or corner at
    // the point itself.
    if (m_dragMode == 1)
        rect = MpipDragMove(rect, p - m_lastPoint);
    else
        rect = MpipDragResize(rect, m_hitZone, p);
    rect = MpipSnapToShown(rect, m_dragIndex, m_rects, Shown(SelectedRecord()));
    m_lastPoint = p;
    return MpipZoneCursor(m_hitZone);
}

void MpipLayoutEditor::Release()
{
    // The mode is cleared even when nothing is written, so later moves stop dragging.
    m_dragMode = 0;
    _MPIP_INFO *record = SelectedRecord();
    if (m_dragIndex < 0 || !record)
        return;
    _MPIP_WINDOW &window = record->windows[std::size_t(m_dragIndex)];
    // A window hidden since the press is not written back.
    if (!window.ONOFF)
        return;
    // The record gets output-pixel values and the rectangle its settled form; the properties hook
    // is then called with false.
    m_rects[std::size_t(m_dragIndex)] = MpipReleaseWindow(m_rects[std::size_t(m_dragIndex)], window);
    if (m_hooks.properties)
        m_hooks.properties(&window, false);
}

void MpipLayoutEditor::DoubleClick(QPoint p)
{
    _MPIP_INFO *record = SelectedRecord();
    if (!record || record->MPREVIEWTYPE != kMpipUserLayout)
        return;
    for (int k = 0; k < kMpipWindowCount; ++k) {
        if (!m_rects[std::size_t(k)].contains(p))
            continue;
        _MPIP_WINDOW &window = record->windows[std::size_t(k)];
        const PortId source = PortId(record->MPREVIEWIPPORT[std::size_t(k)] & 0xFFFF);
        // The window's crop origin is copied from the input's signal when the source is found;
        // otherwise it stays as it was.
        if (const _INPUT_INFO *input = m_inputs.FindInputByPortId(source); input && input->signal) {
            window.CROP_HORG = input->signal->CROPHORG;
            window.CROP_VORG = input->signal->CROPVORG;
        }
        if (m_hooks.properties)
            m_hooks.properties(&window, true);
        return;
    }
}

void MpipLayoutEditor::DropOnWindow(int window, PortId source)
{
    _MPIP_INFO *record = SelectedRecord();
    if (!record || !IsWindowIndex(window))
        return;
    // The source is stored whole, not masked, and the layout is sent at once.
    record->MPREVIEWIPPORT[std::size_t(window)] = source;
    SendPreviewLayout();
}

void MpipLayoutEditor::SetPortInput(int port, PortId source)
{
    _MPIP_INFO *record = PortRecord(port);
    if (!record)
        return;
    record->PORTINPUT = source;
    // The name is taken from the table now, or is N/A when the table is empty.
    record->PORTINPUTNAME = m_inputs.empty() ? QStringLiteral("N/A") : GetInputPortName(source, m_inputs);
    // The hook gets the record's output port, not the port index.
    if (m_hooks.setMpipPort)
        m_hooks.setMpipPort(record->outputPort(), source);
}

void MpipLayoutEditor::DeletePortInput(int port)
{
    _MPIP_INFO *record = PortRecord(port);
    if (!record)
        return;
    record->PORTINPUTNAME.clear();
    record->PORTINPUT = kNoPort;
    if (m_hooks.setMpipPort)
        m_hooks.setMpipPort(record->outputPort(), kNoPort);
}

void MpipLayoutEditor::DropInput(PortId source)
{
    const int k = FirstSelectedWindow();
    _MPIP_INFO *record = DisplayedRecord();
    // Nothing happens when no window is selected.
    if (k < 0 || !record)
        return;
    record->MPREVIEWIPPORT[std::size_t(k)] = source;
    SendPreviewLayout();
}

bool MpipLayoutEditor::OffersWindowMenu(QPoint p) const
{
    return OffersSet() && kMpipCanvas.contains(p);
}

int MpipLayoutEditor::SelectWindowAt(QPoint p)
{
    for (int k = 0; k < kMpipWindowCount; ++k) {
        // A miss leaves the current selection alone, while a hit replaces it with that window.
        if (m_rects[std::size_t(k)].contains(p)) {
            m_selected = {};
            m_selected[std::size_t(k)] = true;
            return k;
        }
    }
    return -1;
}

void MpipLayoutEditor::AddPreview()
{
    _MPIP_INFO *record = SelectedRecord();
    if (!record)
        return;
    for (int k = 0; k < kMpipWindowCount; ++k) {
        _MPIP_WINDOW &window = record->windows[std::size_t(k)];
        // The first hidden window in index order is the one offered for adding.
        if (window.ONOFF)
            continue;
        // A window no report has described yet takes its place among the nine.
        if (window.ID != k) {
            window.ID = std::uint8_t(k);
            window.PORT = record->MPREVIEWOPPORT;
        }
        if (m_hooks.properties)
            m_hooks.properties(&window, true);
        return;
    }
    // When every window is shown, the limit message is told, or an empty text when there is no
    // limitText hook.
    if (m_hooks.tell)
        m_hooks.tell(m_hooks.limitText ? m_hooks.limitText() : QString());
}

void MpipLayoutEditor::DeletePreview()
{
    _MPIP_INFO *record = SelectedRecord();
    const int k = FirstSelectedWindow();
    if (!record || k < 0)
        return;
    // Only the record and the rectangle change here; nothing is sent.
    record->windows[std::size_t(k)].ONOFF = 0;
    m_rects[std::size_t(k)] = {};
}

void MpipLayoutEditor::ShowProperty()
{
    _MPIP_INFO *record = SelectedRecord();
    if (!record || record->MPREVIEWTYPE != kMpipUserLayout)
        return;
    // The properties hook is called for each selected window.
    for (int k = 0; k < kMpipWindowCount; ++k)
        if (m_selected[std::size_t(k)] && m_hooks.properties)
            m_hooks.properties(&record->windows[std::size_t(k)], true);
}

bool MpipLayoutEditor::HasOverlap() const { return MpipHasOverlap(m_rects, Shown(SelectedRecord())); }

MpipLayoutEditor::SetResult MpipLayoutEditor::Set()
{
    const _MPIP_INFO *record = SelectedRecord();
    if (!record)
        return SetResult::NoPort;
    // An overlap refuses the whole set. The message is shown only when both hooks exist and the
    // text is not empty.
    if (HasOverlap()) {
        const QString text = m_hooks.overlapText ? m_hooks.overlapText() : QString();
        if (m_hooks.tell && !text.isEmpty())
            m_hooks.tell(text);
        return SetResult::Overlap;
    }
    // Ten frames in a row; the link paces them.
    for (int k = 0; k < kMpipWindowCount; ++k)
        Send(CMD_SET_MPIP_WINDOW, MpipWindowParams(*record, k));
    // The closing frame carries only the output and kMpipClosingMark.
    Send(CMD_SET_MPIP_WINDOW, MpipClosingParams(*record));
    return SetResult::Sent;
}

} // namespace slate
