/*
 * Hosts the canvas control in a scrolling dialog and keeps it in step with the output table's
 * screen records and the layer list. Records come in through the screen and layer entry points,
 * which turn them into canvas cells with PlaceScreen and MakeLayerCell. Edits made on the canvas
 * come back through the itemSelected and itemChanged signals and are written to the records, then
 * stored in the layer list and sent to the processor. The context menu and the keys both go
 * through the remembered context cell and the copied keys. The layout mode picks the zoom, and
 * only layout modes 0 and 2 carry layer windows. DeferLayerWindows, RestoreLayerWindows and
 * EndLayerWindowDeferral are meant to be called in that order.
 */
#include "workarea/CPaintDlg.h"
#include "device/protocol/CommandIds.h"

#include "controls/DarkStyleSheets.h"
#include "controls/SkinColors.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerOrder.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "workarea/CSplitScreenDlg.h"
#include "workarea/CanvasLabels.h"
#include "workarea/ScreenProjectSections.h"
#include "workarea/SplitPattern.h"
#include "workarea/WorkAreaMessages.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <array>
#include <QWheelEvent>

#include <cmath>
#include <utility>
#include <vector>

namespace slate {
namespace {

// One menu entry: `id` is what OnCommand receives, `key` is looked up with LoadLangString, and
// `text` is used when that lookup returns an empty string.
struct MenuItem {
    int id;
    const char *key;
    const char *text;
};

// The layer menu ("Media") and the screen menu ("LED Property"), in order.
constexpr MenuItem kLayerMenu[] = {
    {CPaintDlg::kCmdTop, "IDS_TOP", "Top"},
    {CPaintDlg::kCmdBottom, "IDS_BOTTOM", "Bottom"},
    {CPaintDlg::kCmdCopy, "IDS_COPY", "Copy"},
    {CPaintDlg::kCmdPaste, "IDS_PASTE", "Paste"},
    {CPaintDlg::kCmdDeleteLayer, "IDS_DELLAYER", "Delete Layer"},
    {CPaintDlg::kCmdDeleteAllLayers, "IDS_DELALLLAYERS", "Delete All Layers"},
    {CPaintDlg::kCmdInputSetting, "IDS_INPUTSETTING", "Input Setting"},
    {CPaintDlg::kCmdSetSourceToAll, "IDS_SETSRC", "Set The Source To All Layers"},
    {CPaintDlg::kCmdDeleteAllBorders, "IDS_DELBORDERS", "Delete All Layer Borders"},
};
// Shown only in the outputs view; the order of this array is the order of the menu.
constexpr MenuItem kScreenMenu[] = {
    {CPaintDlg::kCmdNewScreen, "IDS_NEWSCREEN", "New Screen"},
    {CPaintDlg::kCmdDeleteScreen, "IDS_DELSCREEN", "Delete Screen"},
    {CPaintDlg::kCmdDeleteAllScreens, "IDS_DELALLSCREEN", "Delete All Screens"},
    {CPaintDlg::kCmdScreenProperty, "IDS_SCREENPROP", "Screen Property"},
    {CPaintDlg::kCmdDownloadOutputSettings, "IDS_DLSETTING", "Download Output Settings"},
    {CPaintDlg::kCmdSplitScreen, "IDS_SPLITSCREEN", "Split Screen Setting"},
};

// Items greyed when the right click hit nothing.
bool NeedsItem(int id)
{
    // These commands act on the cell under the right click (or the model's current cell), so they
    // are greyed when the click hit nothing. Paste, New Screen and the "all" commands stay
    // enabled, and Paste then uses the clicked point.
    switch (id) {
    case CPaintDlg::kCmdDeleteLayer:
    case CPaintDlg::kCmdTop:
    case CPaintDlg::kCmdBottom:
    case CPaintDlg::kCmdInputSetting:
    case CPaintDlg::kCmdSetSourceToAll:
    case CPaintDlg::kCmdCopy:
    case CPaintDlg::kCmdScreenProperty:
    case CPaintDlg::kCmdDeleteScreen: return true;
    default: return false;
    }
}

// Only these two modes use the uniform zoom and allow layer windows. CurrentZoom gives mode 1 the
// other zoom, and every other value gets the uniform one.
bool UniformLayout(int mode) { return mode == 0 || mode == 2; }

// HS and VS are the window's left and top in output pixels, and HACTIVE and VACTIVE are its width
// and height, as OnItemChanged also reads them (lastRight = HS + HACTIVE).
EdgeRect LayerWindow(const _LAYER_INFO &layer)
{
    return EdgeRect::fromSize(layer.HS, layer.VS, layer.HACTIVE, layer.VACTIVE);
}

// The screen's place on the output mosaic, built the same way from its origin and size.
EdgeRect MosaicRect(const _SCREEN_INFO &screen)
{
    return EdgeRect::fromSize(screen.mosaicLeft, screen.mosaicTop, screen.mosaicWidth, screen.mosaicHeight);
}

} // namespace

// Both tables are dereferenced here, so neither pointer may be null, and both must outlive the
// dialog. The canvas is a fixed square of kCanvasSize, and its client area covers all of it.
CPaintDlg::CPaintDlg(QWidget *parent, OutputTable *outputs, InputTable *inputs)
    : CScrollDialog(parent), m_outputs(*outputs), m_inputs(*inputs)
{
    setFocusPolicy(Qt::ClickFocus);
    SetScrollRange(kCanvasSize, kCanvasSize);
    m_canvas = new CPictureCtrl(contents());
    m_canvas->setGeometry(0, 0, kCanvasSize, kCanvasSize);
    m_canvas->model().SetClient({0, 0, kCanvasSize, kCanvasSize});
    m_canvas->SetGrid(true);
    // Reads the scroll position that OnScrolled keeps, plus the viewport's size, so the canvas
    // knows which part is on screen.
    m_canvas->SetVisibleAreaSource([this] {
        return EdgeRect::fromSize(m_nScrollX, m_nScrollY, viewport()->width(), viewport()->height());
    });
    connect(m_canvas, &CPictureCtrl::itemSelected, this, &CPaintDlg::OnItemSelected);
    connect(m_canvas, &CPictureCtrl::itemChanged, this, &CPaintDlg::OnItemChanged);
    // Only the sign of each step counts: dx = -7 scrolls one line left, and dy = 0 leaves the
    // vertical axis alone.
    connect(m_canvas, &CPictureCtrl::autoScrollRequested, this, [this](int dx, int dy) {
        if (dx)
            ScrollTo(Qt::Horizontal, dx < 0 ? kScrollLineUp : kScrollLineDown);
        if (dy)
            ScrollTo(Qt::Vertical, dy < 0 ? kScrollLineUp : kScrollLineDown);
    });
    // SetZoom also places every existing item, so this call must come after the canvas is built.
    SetZoom(kStartZoomDifferent, kStartZoomUniform);
}

CPaintDlg::~CPaintDlg() = default;

// Built on first use: its twelve pictures are not needed for the first paint. A picked pattern
// goes straight to SetSplitType.
CSplitScreenDlg *CPaintDlg::SplitPicker()
{
    // Built at the first use: its twelve pictures are not needed for the first paint.
    if (!m_pSplitDlg) {
        m_pSplitDlg = new CSplitScreenDlg(this, [this](int type) { SetSplitType(type); });
        m_pSplitDlg->hide();
    }
    return m_pSplitDlg;
}

// With no send hook set, the frame is dropped without any report.
void CPaintDlg::Send(std::uint16_t id, const CommandFrame::Params &params)
{
    if (m_send)
        m_send(id, params);
}

// The ask hook lets the host or a test answer. Without it, a modal question box opens; note that
// QMessageBox::question takes the caption before the text.
QMessageBox::StandardButton CPaintDlg::Ask(const QString &text, const QString &caption,
                                           QMessageBox::StandardButtons buttons)
{
    if (m_ask)
        return m_ask(this, text, caption, buttons);
    return QMessageBox::question(this, caption, text, buttons);
}

// Kept for the confirmation that Delete All Screens asks before clearing.
void CPaintDlg::SetDeleteScreensTexts(const QString &text, const QString &caption)
{
    m_strDeleteScreensText = text;
    m_strDeleteScreensCaption = caption;
}

// Re-applying the stored zooms makes CurrentZoom pick the new mode's value and places every item
// again before listeners hear of the change.
void CPaintDlg::SetLayoutMode(int mode)
{
    m_nLayoutMode = mode;
    // Placement and paste use the zoom of the new layout type alike.
    SetZoom(m_dZoomDifferent, m_dZoomUniform);
    emit layoutModeChanged(mode);
}

// Mode 1 uses the "different" zoom and every other mode the uniform one. The same factor applies
// to both axes; it maps canvas points to output pixels, as in PasteScreen.
CanvasZoom CPaintDlg::CurrentZoom() const
{
    const double z = m_nLayoutMode == 1 ? m_dZoomDifferent : m_dZoomUniform;
    return {z, z};
}

// Both zooms are stored even though only one applies at a time, so switching the layout mode
// brings back each mode's own zoom.
void CPaintDlg::SetZoom(double zoomDifferent, double zoomUniform)
{
    m_dZoomDifferent = zoomDifferent;
    m_dZoomUniform = zoomUniform;
    const CanvasZoom zoom = CurrentZoom();
    m_canvas->model().SetZooms(zoom, zoom);
    m_canvas->model().PlaceAll();
}

// The cursor hook lets a test choose the point. Otherwise the global cursor is mapped into canvas
// coordinates.
QPoint CPaintDlg::CursorCanvasPoint() const
{
    if (m_cursorPoint)
        return m_cursorPoint();
    return m_canvas->mapFromGlobal(QCursor::pos());
}

// Keeps the scroll origin that the visible-area source reports to the canvas.
void CPaintDlg::OnScrolled()
{
    m_nScrollX = axis(Qt::Horizontal).position();
    m_nScrollY = axis(Qt::Vertical).position();
}

// An item whose edge lies within the first page scrolls that axis to 0 rather than to the item.
// With a page of 800, a left edge of 500 scrolls to 0 and a left edge of 1200 scrolls to 1200.
void CPaintDlg::ScrollToItem(const CellKey &key)
{
    const CCell *cell = m_canvas->model().Find(key);
    if (!cell)
        return;
    const EdgeRect r = cell->m_rcCanvas;
    ScrollToPosition(Qt::Horizontal, r.left < axis(Qt::Horizontal).page() ? 0 : r.left);
    ScrollToPosition(Qt::Vertical, r.top < axis(Qt::Vertical).page() ? 0 : r.top);
}

// Ctrl+wheel changes only the zoom of the current layout mode, and only while the canvas has
// items. It then scrolls to the first item. A mode outside 0–2 changes no zoom but still scrolls.
// Without Ctrl, the base class scrolls as usual.
void CPaintDlg::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier) {
        const CanvasModel &model = m_canvas->model();
        const int delta = event->angleDelta().y();
        if (!model.items().empty()) {
            if (m_nLayoutMode == 0 || m_nLayoutMode == 2)
                SetZoom(m_dZoomDifferent, NextWheelZoom(m_dZoomUniform, delta));
            else if (m_nLayoutMode == 1)
                SetZoom(NextWheelZoom(m_dZoomDifferent, delta), m_dZoomUniform);
            ScrollToItem(model.items().front()->key());
        } else {
            // With no items, the view moves toward half the pointer's canvas position: x 1600 with
            // a page of 1000 scrolls to 800, and x 600 scrolls to 0.
            const QPoint p = m_canvas->mapFrom(this, event->position().toPoint());
            const int half[2] = {p.x() / 2, p.y() / 2};
            ScrollToPosition(Qt::Horizontal, p.x() < axis(Qt::Horizontal).page() ? 0 : half[0]);
            ScrollToPosition(Qt::Vertical, p.y() < axis(Qt::Vertical).page() ? 0 : half[1]);
        }
        event->accept();
        return;
    }
    CScrollDialog::wheelEvent(event);
}

void CPaintDlg::mousePressEvent(QMouseEvent *event)
{
    // The focus policy is click focus, so this makes the following arrow, copy, paste and delete
    // keys reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    CScrollDialog::mousePressEvent(event);
}

// --- items from records

void CPaintDlg::SetSeams(CCell &cell, const _SCREEN_INFO &screen)
{
    // The output seams are stored in the order left, top, right, bottom. The canvas seams are then
    // converted with the zoom that applies to this cell.
    cell.m_rcSeamOutput = {screen.leftSeam, screen.topSeam, screen.rightSeam, screen.bottomSeam};
    cell.m_rcSeamCanvas = SeamsToCanvas(cell.m_rcSeamOutput, m_canvas->model().ZoomFor(cell));
}

_SCREEN_INFO *CPaintDlg::ScreenOf(const CellKey &key)
{
    // Only screen keys have a record: their value holds the output port id. The result is null
    // when no entry has that port or the entry has no screen.
    if (!key.screen)
        return nullptr;
    _OUTPUT_INFO *output = m_outputs.FindOutputByPortId(PortId(key.value));
    return output && output->screen ? &*output->screen : nullptr;
}

void CPaintDlg::OnScreenAdded(const _SCREEN_INFO &record)
{
    // screenShown is sent only for a screen that is on and was placed. The canvas then hides the
    // layer surfaces and draws screens without their picture look.
    if (PlaceScreen(record))
        emit screenShown(record.outputPortId());
    m_canvas->ShowAllLayerSurfaces(false);
    m_canvas->update();
    RefreshScreenViews(false);
}

bool CPaintDlg::PlaceScreen(_SCREEN_INFO record)
{
    // The output entry is looked up only for a screen that is on. An off screen has its cell
    // removed either way.
    _OUTPUT_INFO *output = record.onOff ? m_outputs.FindOutputByPortId(record.outputPortId()) : nullptr;
    return PlaceScreen(std::move(record), output);
}

bool CPaintDlg::PlaceScreen(_SCREEN_INFO record, _OUTPUT_INFO *output)
{
    CanvasModel &model = m_canvas->model();
    const PortId port = record.outputPortId();
    // An on screen reuses its cell, moved and relabelled, or else gets a new one. Either way the
    // cell is unhidden and takes the record's split type and seams. The output entry, when one was
    // given, takes the record. An off screen has its cell removed and returns false.
    if (record.onOff) {
        CellLabelText label;
        // The label depends on whether the output table has any entries.
        ScreenCellLabel(label, record, !m_outputs.empty());
        CCell *cell = model.FindScreen(port);
        if (cell) {
            model.PlaceCell(MosaicRect(record), *cell);
            label.AssignTo(cell->m_strLabel);
        } else {
            cell = model.AddScreenCell(record.mosaicWidth, record.mosaicHeight, label.view(), record.mosaicLeft,
                                       record.mosaicTop, port);
        }
        cell->setHidden(false);
        cell->m_nSplitType = record.splitType;
        SetSeams(*cell, record);
        if (output)
            output->SetOutputScreenInfo(record);
        return true;
    }
    model.RemoveCell(CellKey::Screen(port));
    return false;
}

void CPaintDlg::OnScreenChanged(const _SCREEN_INFO &record)
{
    // Only the cell and its label, seams and place change here; the output entry is not written.
    CCell *cell = m_canvas->model().FindScreen(record.outputPortId());
    if (!cell)
        return;
    cell->m_strLabel = ScreenCellLabel(record, !m_outputs.empty());
    SetSeams(*cell, record);
    m_canvas->model().PlaceCell(MosaicRect(record), *cell);
    emit screenShown(record.outputPortId());
}

void CPaintDlg::OnScreenRemoved(PortId port)
{
    DeleteScreen(CellKey::Screen(port));
}

void CPaintDlg::DeleteScreen(const CellKey &key)
{
    // A layer key, an unknown port, or an entry without a screen leaves everything as it is.
    _OUTPUT_INFO *output = key.screen ? m_outputs.FindOutputByPortId(PortId(key.value)) : nullptr;
    if (!output || !output->screen)
        return;
    // The port the entry stands for: a screen moved by "Modify" already
    // names its new port, which must stay taken.
    const PortId port = output->port ? output->port->id : PortId(key.value);
    // Sent before the entry is cleared, so listeners can still read the screen.
    emit screenPortFreed(port);
    output->screen.reset();
    m_canvas->model().RemoveCell(key);
    // Clearing the context key keeps a later menu command or key from acting on a removed cell.
    if (m_contextCell == key)
        m_contextCell.reset();
}

void CPaintDlg::DeleteAllScreens()
{
    // Every entry loses its screen and every layer is closed. RemoveAllCells then clears layer
    // cells as well as screens. No screenPortFreed is sent per port; allScreensDeleted stands for
    // all of them.
    for (_OUTPUT_INFO &output : m_outputs.entries())
        output.screen.reset();
    if (m_layers)
        m_layers->CloseAllLayers();
    m_canvas->model().RemoveAllCells();
    m_contextCell.reset();
    m_copiedLayer.reset();
    m_copiedScreen.reset();
    emit allScreensDeleted();
    m_canvas->update();
}

void CPaintDlg::PasteScreen(const _SCREEN_INFO &source, int newId)
{
    // The copy goes to the cursor, converted to output pixels: cursor x 200 at zoom 2.5 gives
    // mosaicLeft 500. It takes the new id and that id's default name.
    _SCREEN_INFO copy = source;
    const QPoint p = CursorCanvasPoint();
    const CanvasZoom zoom = CurrentZoom();
    copy.mosaicLeft = int(std::trunc(p.x() * zoom.x));
    copy.mosaicTop = int(std::trunc(p.y() * zoom.y));
    copy.id = std::uint16_t(newId);
    copy.name = DefaultScreenName(newId);
    std::optional<PortId> free;
    // A free port comes from the hook, or else from the first entry that has a port and no screen.
    // With no free port, a message is shown and nothing is placed.
    if (m_freePort) {
        free = m_freePort();
    } else {
        for (const _OUTPUT_INFO &output : m_outputs.entries())
            if (output.port && !output.screen) {
                free = output.port->id;
                break;
            }
    }
    if (!free) {
        Ask(ByLanguage(QStringLiteral("The Output Port Been Used,Please Select Another Port!"),
                         QStringLiteral("输出端口已被使用，请选择其他端口！"),
                         QStringLiteral("Выходной порт занят, выберите другой порт!")),
            ByLanguage(QStringLiteral("Tips"), QStringLiteral("提示"), QStringLiteral("Подсказка")),
            QMessageBox::Ok);
        return;
    }
    // A copy of an off screen places nothing, but the output tab is still requested.
    if (copy.onOff) {
        copy.outputPort = *free;
        // The copy must not share the source's canvas item; OnScreenAdded makes it a cell of its
        // own.
        copy.canvasItem = nullptr;
        LoadOutputLevels(copy, m_outputs);
        emit screenPortUsed(copy.outputPortId());
        OnScreenAdded(copy);
    }
    emit outputTabRequested();
}

void CPaintDlg::SelectScreen(std::optional<PortId> port)
{
    CanvasModel &model = m_canvas->model();
    // An empty port clears the selection. A port without a cell changes nothing and requests no
    // tab.
    if (!port) {
        model.SelectCell(nullptr);
        return;
    }
    CCell *cell = model.FindScreen(*port);
    if (!cell)
        return;
    model.SelectCell(cell);
    ScrollToItem(cell->key());
    emit outputTabRequested();
}

void CPaintDlg::RefreshScreenViews(bool show)
{
    CanvasModel &model = m_canvas->model();
    // The batch makes every screen restack and repaint once rather than once per screen.
    const CanvasModel::Batch batch(model);
    for (const _OUTPUT_INFO &output : m_outputs.entries()) {
        if (!output.screen)
            continue;
        CCell *cell = model.FindScreen(output.screen->outputPortId());
        if (!cell)
            continue;
        // `show` sets both the picture look and the preview mode on every screen cell, and each
        // cell is placed again from its record.
        cell->m_bPictureLook = show;
        cell->m_bPreviewMode = show;
        model.PlaceCell(MosaicRect(*output.screen), *cell);
    }
    m_canvas->update();
}

void CPaintDlg::SetSplitType(int type, const QString &projectFile)
{
    std::vector<PortId> ports;
    // Applies to every selected screen cell and its record. The ports are collected in canvas
    // order.
    for (const auto &cell : m_canvas->model().items()) {
        if (!cell->isScreen() || !cell->isSelected())
            continue;
        cell->m_nSplitType = type;
        if (_SCREEN_INFO *screen = ScreenOf(cell->key()))
            screen->splitType = type;
        ports.push_back(cell->m_nPortId);
    }
    m_canvas->update();
    // The writer runs only when at least one screen was selected and a project file was given.
    if (ports.empty() || projectFile.isEmpty())
        return;
    if (m_splitTypeWriter)
        m_splitTypeWriter(projectFile, std::move(ports), type);
}

std::vector<std::pair<PortId, int>> CPaintDlg::SplitTypesInCanvasOrder() const
{
    // One pair per screen cell, in the canvas's item order, so the result follows the stacking
    // rather than the table.
    std::vector<std::pair<PortId, int>> types;
    for (const auto &cell : m_canvas->model().items())
        if (cell->isScreen())
            types.emplace_back(cell->m_nPortId, cell->m_nSplitType);
    return types;
}

namespace {

// The output entries by port, the first of each port as the table's lookup
// finds it: a load's screens find theirs without a scan of the table each
// (an entry is a few cache lines, and a wall has as many as screens).
class OutputsByPort {
public:
    // Entries without a port are skipped. The stable sort keeps table order among equal masked
    // identities, so lower_bound finds the same entry the table's own lookup would. Building costs
    // n log n, and each Find costs log n.
    explicit OutputsByPort(OutputTable &outputs)
    {
        const std::span<_OUTPUT_INFO> entries = outputs.entries();
        m_entries.reserve(entries.size());
        for (_OUTPUT_INFO &entry : entries)
            if (entry.port)
                m_entries.push_back({std::uint16_t(entry.port->id & kPortIdentityMask), &entry});
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry &a, const Entry &b) { return a.identity < b.identity; });
    }
    _OUTPUT_INFO *Find(PortId port) const
    {
        // Masked the same way as the entries, so port ids that differ only outside
        // kPortIdentityMask find the same entry.
        const std::uint16_t identity = port & kPortIdentityMask;
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), identity,
                                         [](const Entry &e, std::uint16_t id) { return e.identity < id; });
        return it != m_entries.end() && it->identity == identity ? it->output : nullptr;
    }

private:
    struct Entry {
        std::uint16_t identity;
        _OUTPUT_INFO *output;
    };
    std::vector<Entry> m_entries;
};

} // namespace

void CPaintDlg::LoadProjectScreens(const ProjectScreens &loaded, const std::function<void()> &portsStored)
{
    // The table is built from the file only when it is empty and the file gives a positive count.
    // Port indexes outside 0..count-1 are dropped. portsStored runs only in this branch.
    if (m_outputs.empty() && loaded.outputCount && *loaded.outputCount > 0) {
        const int count = *loaded.outputCount;
        m_outputs.AllocOutputTable(count);
        for (const auto &[n, port] : loaded.ports)
            if (n >= 0 && n < count)
                m_outputs.SetOutputPortInfo(_PORT_INFO{port, std::uint32_t(n), std::uint32_t(count), QString()});
        if (portsStored)
            portsStored();
    }
    // The screens placed one by one, the views refreshed once: the screen
    // panel shows the last screen shown, as it would after each in turn.
    // The canvas is repainted once, not once per screen.
    const CanvasModel::Batch batch(m_canvas->model());
    const OutputsByPort outputs(m_outputs);
    std::optional<PortId> lastShown;
    // Every screen is reported as using its port, even an off one. Only screens that were placed
    // count for lastShown.
    for (const _SCREEN_INFO &record : loaded.screens) {
        _SCREEN_INFO screen = record;
        screen.canvasItem = nullptr;
        const PortId port = screen.outputPortId();
        if (PlaceScreen(std::move(screen), outputs.Find(port)))
            lastShown = port;
        emit screenPortUsed(port);
    }
    // With no screens, the screenShown signal, the repaint and the view refresh are all skipped.
    // The batch still ends as it goes out of scope.
    if (loaded.screens.empty())
        return;
    if (lastShown)
        emit screenShown(*lastShown);
    m_canvas->ShowAllLayerSurfaces(false);
    m_canvas->update();
    RefreshScreenViews(false);
}

OutputDownloadPlan CPaintDlg::TakeOutputDownload() const
{
    // Without the hook, the plan is built as if there were not many outputs.
    return BuildOutputDownloadPlan(m_outputs, m_manyOutputs && m_manyOutputs());
}

void CPaintDlg::DownloadOutputSettings()
{
    // Spaced by timers on this thread: the link queues and paces each send.
    // The data exchange that ends it (or opens the packaged form) goes to
    // the exchange's owner, which sends it once the queued frames are out.
    OutputDownloadSend send = [this](std::uint16_t id, const CommandFrame::Params &params) {
        // A data-exchange frame goes to the exchange's owner with its first parameter when that
        // hook is set. Every other frame, and that frame without the hook, goes through Send.
        if (id == CMD_DATA_EXCHANGE && m_openExchange)
            m_openExchange(params[0]);
        else
            Send(id, params);
    };
    RunOutputDownloadPlan(TakeOutputDownload(), std::move(send), TimerWaitOn(this), [this] {
        update();
        emit outputDownloadSent();
    });
    // Repaints once now; the completion callback repaints again when the plan has run.
    m_canvas->update();
    update();
}

void CPaintDlg::ShowLayerPreviews(bool show)
{
    // In the scene views every layer cell shows as a preview. Elsewhere each cell follows the lock
    // flag that SetLayersLocked keeps.
    const bool sceneView = m_nViewMode == kViewScenes || m_nViewMode == kViewSceneSwitch;
    if (show) {
        RefreshScreenViews(true);
        m_canvas->ShowAllLayerSurfaces(true);
        for (const auto &cell : m_canvas->model().items())
            if (cell->isLayer())
                cell->m_bPreviewMode = sceneView ? true : m_bLayerPreview;
    } else {
        // Hiding reverses the order of showing: the layer surfaces go first, then the screens lose
        // their picture look.
        m_canvas->ShowAllLayerSurfaces(false);
        RefreshScreenViews(false);
    }
    m_canvas->update();
}

void CPaintDlg::SetLayersLocked(bool locked)
{
    // Stored so that cells made later by MakeLayerCell start with the same preview mode.
    m_bLayerPreview = locked;
    for (const auto &cell : m_canvas->model().items())
        if (cell->isLayer())
            cell->m_bPreviewMode = locked;
    m_canvas->update();
}

CCell *CPaintDlg::MakeLayerCell(const _LAYER_INFO &layer, bool withAreaEnding)
{
    // Placed as it is made: its window converted to the canvas once. The
    // label is made only when the item does not show it already (made again
    // from the same record at a load).
    struct RecordLabel final : KeyedLabel {
        // The label holds references to the layer argument and the input table, so it is valid
        // only during the AddPlacedLayerCell call. The temporary lasts exactly that long.
        RecordLabel(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs)
            : KeyedLabel(LayerCellLabelKey(layer, withAreaEnding, inputs)), layer(layer),
              withAreaEnding(withAreaEnding), inputs(inputs)
        {
        }
        // Runs only when the cell does not already show the text for this key.
        void Make(CellLabelText &text) const override { LayerCellLabel(text, layer, withAreaEnding, inputs); }
        const _LAYER_INFO &layer;
        bool withAreaEnding;
        const InputTable &inputs;
    };
    CCell *cell = m_canvas->model().AddPlacedLayerCell(LayerWindow(layer), RecordLabel(layer, withAreaEnding, m_inputs),
                                                       layer.id, layer.sourcePort(), layer.area4k);
    cell->m_bPreviewMode = m_bLayerPreview;
    cell->m_bBorder = layer.borderOn != 0;
    // The colour comes from the record only when the border is on. Otherwise the default colour is
    // used, even if the record holds another one.
    cell->m_crBorder = layer.borderOn ? RGBRef(layer.borderRed, layer.borderGreen, layer.borderBlue)
                                      : kDefaultBorderColor;
    // The decorating hook runs last, so it sees the finished cell.
    if (m_decorateLayerCell)
        m_decorateLayerCell(*cell);
    return cell;
}

bool CPaintDlg::PlaceLayerAt(_LAYER_INFO layer, QPoint canvasPoint)
{
    // In layout mode 1 no layer is placed, and the caller gets false.
    if (!UniformLayout(m_nLayoutMode))
        return false;
    // A point inside a split area gives the layer that area's whole output rectangle. Otherwise
    // only the origin moves: point (120, 40) at zoom 4 gives HS 480 and VS 160, and the size is
    // kept.
    if (const auto area = m_canvas->model().GetSplitAreaAt(canvasPoint)) {
        layer.HS = area->output.left;
        layer.VS = area->output.top;
        layer.HACTIVE = area->output.width();
        layer.VACTIVE = area->output.height();
    } else {
        layer.HS = int(std::trunc(canvasPoint.x() * m_dZoomUniform));
        layer.VS = int(std::trunc(canvasPoint.y() * m_dZoomUniform));
    }
    // The layer is marked opened before the cell is made, so the item and the stored record agree.
    MarkLayerOpened(layer);
    CCell *cell = MakeLayerCell(layer, true);
    m_canvas->model().SelectCell(cell);
    if (m_layers)
        m_layers->ApplyLayer(layer);
    emit layerTabRequested();
    return true;
}

void CPaintDlg::OpenLayerWindow(const _LAYER_INFO &record)
{
    if (!UniformLayout(m_nLayoutMode))
        return;
    _LAYER_INFO layer = record;
    // An open record gets a cell, which is selected, and is stored. A closed one has its cell
    // removed and is sent and stored with onOff 0. Layout mode 1 does neither.
    if (layer.isOpen()) {
        MarkLayerOpened(layer);
        m_canvas->model().SelectCell(MakeLayerCell(layer, true));
        if (m_layers)
            m_layers->ApplyLayer(layer);
    } else {
        m_canvas->model().RemoveCell(CellKey::Layer(layer.id));
        layer.onOff = 0;
        if (m_layers) {
            m_layers->SendLayerWindow(layer);
            m_layers->ApplyLayer(layer);
        }
    }
}

void CPaintDlg::ReopenLayerWindows()
{
    // Cleared first, so a reopen also ends any pending deferral. All layer cells go, even when
    // there is no list or the layout has no layer windows; in that case none come back.
    m_bDeferredLayerWindows = false;
    CanvasModel &model = m_canvas->model();
    model.RemoveAllLayerCells();
    if (!m_layers)
        return;
    if (!UniformLayout(m_nLayoutMode))
        return;
    // Restacked and repainted once, not once per layer. Each item made
    // current in turn leaves the last one current and selected: only that
    // one is. A record that already reads as its item makes it is not
    // stored again (nothing would change but a report of it).
    // The item reads only the window, source, area and border of its
    // record, which marking leaves alone: it is made from the stored record.
    const CanvasModel::Batch batch(model);
    int last = -1;
    // Read in place when the list has them in one table: a reset at every
    // load reopens with none open, and a load with all of them.
    const std::span<const _LAYER_INFO> records = m_layers->Records();
    for (int id = 0; id < kLayerCount; ++id) {
        // Ids beyond the span fall back to the list's own lookup, which may give null.
        const _LAYER_INFO *stored =
            std::size_t(id) < records.size() ? &records[std::size_t(id)] : m_layers->Layer(id);
        if (!stored || !stored->isOpen())
            continue;
        // Stored again only when the record does not already read as opened or its 4K area
        // normalises to another value. The cell itself is made from the record as it is stored.
        const bool store = !ReadsAsOpened(*stored)
                           || NormalisedLayerArea(stored->source, stored->area4k) != stored->area4k;
        MakeLayerCell(*stored, true);
        last = id;
        if (store)
            m_layers->ApplyOpenedLayer(*stored);
    }
    // Only the last opened layer ends up selected. If none is open, the selection stays as it was.
    if (last >= 0)
        model.SelectCell(model.FindLayer(last));
}

// While set, RestoreLayerWindows makes no cells for open layers and only notes that some were
// skipped.
void CPaintDlg::DeferLayerWindows() { m_bDeferLayerWindows = true; }

void CPaintDlg::EndLayerWindowDeferral()
{
    m_bDeferLayerWindows = false;
    // The exchange reads and clears the deferred flag in one step, so a second call makes nothing.
    // Cells are made only with a list present and a layout that carries layer windows.
    if (!std::exchange(m_bDeferredLayerWindows, false) || !m_layers || !UniformLayout(m_nLayoutMode))
        return;
    const CanvasModel::Batch batch(m_canvas->model());
    for (int id = 0; id < kLayerCount; ++id)
        if (const _LAYER_INFO *stored = m_layers->Layer(id); stored && stored->isOpen()) {
            // The cell comes from a marked copy, and the record is not stored again:
            // RestoreLayerWindows already stored it marked.
            _LAYER_INFO layer = *stored;
            MarkLayerOpened(layer);
            MakeLayerCell(layer, true);
        }
}

void CPaintDlg::RestoreLayerWindows(std::span<const _LAYER_INFO> layers)
{
    // Every layer window in one pass: restacked and repainted once.
    const CanvasModel::Batch batch(m_canvas->model());
    // Closed layers lose their cells even during a deferral. Open ones are either skipped and
    // noted, or made from a marked copy in the two layer-window modes.
    for (const _LAYER_INFO &record : layers) {
        if (!record.isOpen()) {
            m_canvas->model().RemoveCell(CellKey::Layer(record.id));
            continue;
        }
        if (m_bDeferLayerWindows) {
            m_bDeferredLayerWindows = true;
            continue;
        }
        if (UniformLayout(m_nLayoutMode)) {
            _LAYER_INFO layer = record;
            MarkLayerOpened(layer);
            MakeLayerCell(layer, true);
        }
    }
    if (!m_layers)
        return;
    // Deferred open windows are stored as their items will be made (marked
    // opened), so the reopening at the end finds nothing to store again.
    const bool markDeferred = m_bDeferLayerWindows && UniformLayout(m_nLayoutMode);
    for (const _LAYER_INFO &record : layers) {
        // Closed records go through ApplyClosedLayer. Deferred open records that do not read as
        // opened go through ApplyOpenedLayer. All others are stored through ApplyLayer as given.
        if (!record.isOpen())
            m_layers->ApplyClosedLayer(record); // a closed layer as the records hold it, its transparency too
        else if (markDeferred && !ReadsAsOpened(record))
            m_layers->ApplyOpenedLayer(record);
        else
            m_layers->ApplyLayer(record);
    }
}

void CPaintDlg::RestoreLayerWindow(const _LAYER_INFO &record)
{
    // One record, with no deferral check. Its label leaves out the area ending, and the record is
    // stored as it came, not marked.
    if (!record.isOpen()) {
        m_canvas->model().RemoveCell(CellKey::Layer(record.id));
    } else if (UniformLayout(m_nLayoutMode)) {
        _LAYER_INFO layer = record;
        MarkLayerOpened(layer);
        MakeLayerCell(layer, false);
    }
    if (m_layers)
        m_layers->ApplyLayer(record);
}

// Without a point from the menu, the layer goes where the cursor is.
void CPaintDlg::PasteLayer() { PasteLayer(CursorCanvasPoint()); }

void CPaintDlg::PasteLayer(QPoint canvasPoint)
{
    // Needs a copied key that still names a layer cell, that cell's record, and a closed slot. If
    // any is missing, nothing happens.
    if (!m_copiedLayer || !m_layers)
        return;
    const CCell *copied = m_canvas->model().Find(*m_copiedLayer);
    const _LAYER_INFO *source = copied ? m_layers->Layer(copied->m_nLayerId) : nullptr;
    const int freeId = m_layers->FirstClosedLayer();
    if (!source || freeId < 0)
        return;
    // The copy takes the first closed id. In a layer-window mode it goes to the point converted to
    // output pixels: (50, 30) at zoom 2 gives HS 100 and VS 60. It is stored, then sent. In mode 1
    // nothing further happens.
    _LAYER_INFO layer = *source;
    layer.id = freeId;
    if (UniformLayout(m_nLayoutMode)) {
        const CanvasZoom zoom = CurrentZoom();
        layer.HS = int(std::trunc(canvasPoint.x() * zoom.x));
        layer.VS = int(std::trunc(canvasPoint.y() * zoom.y));
        MarkLayerOpened(layer);
        m_canvas->model().SelectCell(MakeLayerCell(layer, false));
        m_layers->ApplyLayer(layer);
        m_layers->SendLayerWindow(layer);
    }
}

void CPaintDlg::DeleteLayer()
{
    // Acts on the right-clicked or last selected cell, not the model's current one. A screen key
    // does nothing here.
    const CCell *cell = m_contextCell ? m_canvas->model().Find(*m_contextCell) : nullptr;
    if (!cell || !cell->isLayer())
        return;
    const int id = cell->m_nLayerId;
    m_canvas->model().RemoveCell(cell->key());
    if (m_layers) {
        if (const _LAYER_INFO *stored = m_layers->Layer(id)) {
            _LAYER_INFO layer = *stored;
            layer.onOff = 0;
            // The layer is sent closed (onOff 0) and stored that way, so the processor and the
            // list agree.
            m_layers->SendLayerWindow(layer);
            m_layers->ApplyLayer(layer);
        }
    }
    m_contextCell.reset();
    // The copied layer is cleared even when it was a different layer.
    m_copiedLayer.reset();
}

void CPaintDlg::DeleteAllLayers()
{
    // All layers are closed in the list and their cells removed, then one data-exchange frame with
    // first parameter 3 goes out through Send.
    if (m_layers)
        m_layers->CloseAllLayers();
    m_canvas->model().RemoveAllLayerCells();
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = 3;
    Send(CMD_DATA_EXCHANGE, params);
    m_contextCell.reset();
    m_copiedLayer.reset();
    m_canvas->update();
}

void CPaintDlg::DeleteAllLayerBorders()
{
    // One clear frame goes to the processor first. Then each stored layer's border flag is cleared
    // in the list. Without a list, only the frame is sent.
    Send(CMD_CLEAR_LAYER_BORDERS, CommandFrame::blankParams());
    for (int id = 0; id < kLayerCount && m_layers; ++id) {
        const _LAYER_INFO *stored = m_layers->Layer(id);
        if (!stored)
            continue;
        _LAYER_INFO layer = *stored;
        layer.borderOn = 0;
        if (CCell *cell = m_canvas->model().FindLayer(id)) {
            cell->m_bBorder = false;
            // The cell keeps the record's colour rather than the default while its border is
            // hidden.
            cell->m_crBorder = RGBRef(layer.borderRed, layer.borderGreen, layer.borderBlue);
        }
        m_layers->ApplyLayer(layer);
    }
    m_canvas->update();
}

void CPaintDlg::OnLayerRecordsMoved(int from, int to)
{
    const auto newId = [from, to](int id) { return LayerIdAfterMove(id, from, to); };
    CanvasModel &model = m_canvas->model();
    // Cells are renumbered with the same mapping the records use, so cells and records keep
    // matching ids.
    model.RenumberLayerCells(newId);
    // Screen keys hold ports, not layer ids, so only layer keys are renumbered.
    for (std::optional<CellKey> *key : {&m_contextCell, &m_copiedLayer})
        if (*key && !(*key)->screen)
            (*key)->value = newId((*key)->value);
    // Every layer cell's label is rebuilt from its record at the new id.
    for (const auto &cell : model.items()) {
        const _LAYER_INFO *record = cell->isLayer() && m_layers ? m_layers->Layer(cell->m_nLayerId) : nullptr;
        if (!record)
            continue;
        // Only a four-area source's ending is rebuilt here; a half's comes back
        // with the layer's next refresh.
        const bool fourAreaEnding = PortTypeMaskOf(record->sourcePort()) == PortType::FourK;
        cell->m_strLabel = LayerCellLabel(*record, fourAreaEnding, m_inputs);
    }
    m_canvas->update();
}

void CPaintDlg::PlaceLayerItem(const _LAYER_INFO &layer)
{
    // A layer without a cell is left alone.
    if (CCell *cell = m_canvas->model().FindLayer(layer.id))
        m_canvas->model().PlaceCell(LayerWindow(layer), *cell);
}

void CPaintDlg::ShowLayerItemBorder(const _LAYER_INFO &layer)
{
    // Uses the same colour rule as MakeLayerCell: the default colour when the border is off.
    if (CCell *cell = m_canvas->model().FindLayer(layer.id)) {
        cell->m_bBorder = layer.borderOn != 0;
        cell->m_crBorder = layer.borderOn ? RGBRef(layer.borderRed, layer.borderGreen, layer.borderBlue)
                                          : kDefaultBorderColor;
    }
    m_canvas->update();
}

void CPaintDlg::RefreshLayersOfInput(PortId source, const EdgeRect &full, const EdgeRect &part, int area)
{
    CanvasModel &model = m_canvas->model();
    // Each layer fed by this source is fitted to the output slices again. Only windows that
    // changed are stored and have their cells moved.
    for (int id = 0; id < kLayerCount && m_layers; ++id) {
        const _LAYER_INFO *stored = m_layers->Layer(id);
        if (!stored || !SamePort(stored->sourcePort(), source))
            continue;
        _LAYER_INFO layer = *stored;
        m_layers->AdjustToOutputSlices(layer);
        if (LayerWindow(layer) == LayerWindow(*stored))
            continue;
        m_layers->ApplyLayer(layer);
        if (CCell *cell = model.FindLayer(id))
            model.PlaceCell(LayerWindow(layer), *cell);
    }
    // For 4K and DP-half sources, a cell takes the new crop only when its quarter is the reported
    // area. For other sources, every cell of that port takes it.
    const std::uint16_t type = PortTypeMaskOf(source);
    const bool byArea = type == PortType::FourK || type == PortType::DpHalves;
    for (const auto &cell : model.items()) {
        if (!cell->isLayer() || !cell->m_sink || !SamePort(cell->m_nPortId, source))
            continue;
        if (byArea && cell->m_nQuarter != area)
            continue;
        cell->SetSourceCrop(full, part);
    }
    m_canvas->update();
}

// --- messages of the canvas control

void CPaintDlg::OnItemSelected(const CellKey &key)
{
    // The key becomes the context cell for the menu and the keys. A layer selects its row in the
    // list and asks for the layer view; a screen reports its port, taken from the key's value.
    const CCell *cell = m_canvas->model().Find(key);
    if (!cell)
        return; // deleted before the message arrived
    m_contextCell = key;
    if (cell->isLayer()) {
        if (m_layers)
            m_layers->SelectLayer(cell->m_nLayerId);
        emit viewModeRequested(kViewLayers);
    } else {
        emit screenShown(PortId(key.value));
    }
}

void CPaintDlg::OnItemChanged(const CanvasItemChange &change)
{
    // A screen move writes only the mosaic origin, then takes the focus back so the arrow and copy
    // keys keep reaching this dialog.
    CanvasModel &model = m_canvas->model();
    CCell *cell = model.Find(change.key);
    if (!cell)
        return; // deleted before the message arrived
    if (change.isScreen()) {
        if (_SCREEN_INFO *screen = ScreenOf(change.key)) {
            screen->mosaicLeft = change.mosaicLeft;
            screen->mosaicTop = change.mosaicTop;
            emit screenShown(screen->outputPortId());
        }
        setFocus(Qt::OtherFocusReason);
        return;
    }
    const _LAYER_INFO *stored = m_layers ? m_layers->Layer(change.layer.id) : nullptr;
    if (!stored)
        return;
    // The window comes from the canvas. The zoom, transparency, remark fields and 4K area are
    // taken from the stored record, so a drag never changes them.
    _LAYER_INFO layer = change.layer;
    if (UniformLayout(m_nLayoutMode)) {
        // In a layer-window mode the previous window is recorded: stored HS 100 with HACTIVE 640
        // gives lastLeft 100 and lastRight 740.
        layer.lastLeft = stored->HS;
        layer.lastTop = stored->VS;
        layer.lastRight = stored->HS + stored->HACTIVE;
        layer.lastBottom = stored->VS + stored->VACTIVE;
    }
    layer.ZOOMHACTIVE = stored->ZOOMHACTIVE;
    layer.ZOOMVACTIVE = stored->ZOOMVACTIVE;
    layer.ZOOMHS = stored->ZOOMHS;
    layer.ZOOMVS = stored->ZOOMVS;
    layer.transparency = stored->transparency;
    layer.remark = stored->remark;
    layer.remarkLeft = stored->remarkLeft;
    layer.remarkTop = stored->remarkTop;
    layer.remarkWidth = stored->remarkWidth;
    layer.remarkHeight = stored->remarkHeight;
    layer.remarkTextColor = stored->remarkTextColor;
    layer.remarkBackColor = stored->remarkBackColor;
    layer.area4k = stored->area4k;
    // The layer is fitted to the slices before the cell is placed, so the cell shows the window
    // that gets stored and sent.
    m_layers->AdjustToOutputSlices(layer);
    model.PlaceCell(LayerWindow(layer), *cell);
    m_layers->ApplyLayer(layer);
    m_layers->SendLayerWindow(layer);
    m_layers->SelectLayer(layer.id);
}

// --- context menu and commands

QMenu *CPaintDlg::BuildContextMenu(QPoint canvasPoint)
{
    // Only the layer and output views have a menu. Any other view returns null and no menu opens.
    std::span<const MenuItem> items;
    if (m_nViewMode == kViewLayers)
        items = kLayerMenu;
    else if (m_nViewMode == kViewOutputs)
        items = kScreenMenu;
    else
        return nullptr;

    CanvasModel &model = m_canvas->model();
    // The hit cell is selected and becomes the context, even a screen hit in the layer view. Only
    // a layer hit in the layer view selects a row in the list.
    CCell *hit = model.FindCellAt(canvasPoint);
    model.SelectCell(hit);
    // Kept so Paste places the layer where the right click was, not where the menu item was
    // clicked.
    m_menuPoint = canvasPoint;
    m_contextCell = hit ? std::optional(hit->key()) : std::nullopt;
    if (hit && hit->isLayer() && m_nViewMode == kViewLayers && m_layers)
        m_layers->SelectLayer(hit->m_nLayerId);

    auto *menu = new QMenu(this);
    // The menu deletes itself when it closes, so the caller does not keep it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(DarkMenuStyleSheet());
    for (const MenuItem &item : items) {
        QString text = LoadLangString(QString::fromLatin1(item.key));
        if (text.isEmpty())
            text = QString::fromLatin1(item.text);
        QAction *action = menu->addAction(text);
        action->setData(item.id);
        action->setEnabled(hit || !NeedsItem(item.id));
        // The id is captured by value, so each action sends its own command.
        connect(action, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
    }
    return menu;
}

void CPaintDlg::contextMenuEvent(QContextMenuEvent *event)
{
    // Mapped to canvas coordinates so the hit test matches the cells' rectangles.
    const QPoint canvasPoint = m_canvas->mapFrom(this, event->pos());
    if (QMenu *menu = BuildContextMenu(canvasPoint))
        menu->popup(event->globalPos());
}

void CPaintDlg::OnCommand(int id)
{
    CanvasModel &model = m_canvas->model();
    // `context` is the right-clicked cell, which may have been removed since; `current` is the
    // model's current cell. The Top, Bottom and input commands use `current`.
    const CCell *context = m_contextCell ? model.Find(*m_contextCell) : nullptr;
    const CCell *current = model.current();
    switch (id) {
    case kCmdScreenProperty:
        // kNoPort asks for the properties without a screen, as when the click hit nothing.
        emit screenPropertyRequested(context && context->isScreen() ? context->m_nPortId : kNoPort);
        break;
    case kCmdNewScreen: emit newScreenRequested(); break;
    case kCmdDeleteScreen:
        if (context && context->isScreen())
            DeleteScreen(context->key());
        break;
    case kCmdDeleteAllScreens:
        if (Ask(m_strDeleteScreensText, m_strDeleteScreensCaption, QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok)
            DeleteAllScreens();
        break;
    case kCmdDownloadOutputSettings: emit outputSettingsRequested(); break;
    case kCmdDeleteLayer: DeleteLayer(); break;
    case kCmdDeleteAllLayers: DeleteAllLayers(); break;
    case kCmdDeleteAllBorders: DeleteAllLayerBorders(); break;
    // Only the key is copied. Paste reads the record at paste time, so later edits are pasted too,
    // and a deleted layer pastes nothing.
    case kCmdCopy: m_copiedLayer = m_contextCell; break;
    // Where the operator right-clicked, not where the menu item was.
    case kCmdPaste: PasteLayer(m_menuPoint); break;
    // Layer 0 is the topmost: "Top" takes the lowest open number, "Bottom" the highest.
    case kCmdTop:
        if (current && current->isLayer() && m_layers)
            m_layers->MoveLayerOrder(current->m_nLayerId, model.FirstLayerId());
        break;
    case kCmdBottom:
        if (current && current->isLayer() && m_layers)
            m_layers->MoveLayerOrder(current->m_nLayerId, model.LastLayerId());
        break;
    case kCmdInputSetting:
        if (current && current->isLayer())
            emit inputSettingRequested(current->m_nPortId, current->m_nQuarter);
        break;
    case kCmdSetSourceToAll:
        if (current && current->isLayer())
            emit setSourceToAllRequested(current->m_nPortId, current->m_nQuarter);
        break;
    case kCmdSplitScreen: {
        // Every pattern starts allowed, and each selected screen's output can narrow the set. The
        // picker and the signal both get the same list.
        bool enabled[kSplitPatternCount];
        std::fill(std::begin(enabled), std::end(enabled), true);
        for (const auto &cell : model.items())
            if (cell->isScreen() && cell->isSelected())
                SplitPatternsForOutput(cell->m_nPortId, enabled);
        std::array<bool, kSplitPatternCount> available{};
        std::copy(std::begin(enabled), std::end(enabled), available.begin());
        CSplitScreenDlg *picker = SplitPicker();
        picker->SetAvailable(available);
        picker->show();
        picker->raise();
        emit splitScreenRequested(QList<bool>(std::begin(enabled), std::end(enabled)));
        break;
    }
    default: break;
    }
}

// --- keys

void CPaintDlg::NudgeSelectedLayer(int key)
{
    // Acts only with a list present, in a layer-window mode, and on an open selected layer.
    if (!m_layers || !UniformLayout(m_nLayoutMode))
        return;
    const _LAYER_INFO *stored = m_layers->Layer(m_layers->SelectedLayer());
    if (!stored || !stored->isOpen())
        return;
    _LAYER_INFO layer = *stored;
    // As the list's arrows do: the previous window is kept and every slice
    // on an output stays wide enough.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The old origin is kept in lastLeft or lastTop, and the position is clamped at 0: HS 0
        // with Left stays 0. Up lowers VS.
        layer.lastLeft = layer.HS;
        layer.HS = std::max(0, layer.HS + (key == Qt::Key_Left ? -1 : 1));
        break;
    // Only the four arrow keys call this, so this branch covers Up and Down.
    default:
        layer.lastTop = layer.VS;
        layer.VS = std::max(0, layer.VS + (key == Qt::Key_Up ? -1 : 1));
        break;
    }
    // Stored and placed only. The window is sent when the key is released.
    m_layers->AdjustToOutputSlices(layer);
    m_layers->ApplyLayer(layer);
    if (CCell *cell = m_canvas->model().FindLayer(layer.id))
        m_canvas->model().PlaceCell(LayerWindow(layer), *cell);
}

bool CPaintDlg::Covered() const
{
    // A missing or hidden cover panel covers nothing. The rectangles are compared in global
    // coordinates, so a panel with any parent is measured the same way.
    if (!m_cover || !m_cover->isVisible())
        return false;
    // A panel dragged off the canvas covers nothing.
    const QRect cover(m_cover->mapToGlobal(QPoint(0, 0)), m_cover->size());
    return cover.intersects(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

bool CPaintDlg::event(QEvent *event)
{
    // Every key edit of the canvas starts from a key event here: its
    // control leaves the keys it does not take to it.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && Covered()) {
        event->accept();
        return true;
    }
    return CScrollDialog::event(event);
}

void CPaintDlg::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Escape are accepted with no action and never reach the base class.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    CanvasModel &model = m_canvas->model();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: NudgeSelectedLayer(event->key()); break;
    case Qt::Key_C:
        if (!ctrl)
            return CScrollDialog::keyPressEvent(event);
        // In other views nothing is copied, but the key is still accepted.
        if (m_nViewMode == kViewLayers)
            m_copiedLayer = m_contextCell;
        else if (m_nViewMode == kViewOutputs)
            m_copiedScreen = m_contextCell;
        break;
    case Qt::Key_V:
        if (!ctrl)
            return CScrollDialog::keyPressEvent(event);
        if (m_nViewMode == kViewLayers) {
            PasteLayer();
        } else if (m_nViewMode == kViewOutputs && m_copiedScreen) {
            // The copied screen may have been deleted since: then nothing.
            if (const _SCREEN_INFO *screen = ScreenOf(*m_copiedScreen); screen && model.Find(*m_copiedScreen)) {
                const _SCREEN_INFO copy = *screen;
                // The pasted screen gets a free screen id from the output table; PasteScreen then
                // finds it a port.
                PasteScreen(copy, m_outputs.GetFreeScreenId());
            }
        }
        break;
    case Qt::Key_Delete:
        // Delete acts on the context cell: a screen is deleted directly, and a layer through
        // DeleteLayer.
        if (const CCell *cell = m_contextCell ? model.Find(*m_contextCell) : nullptr) {
            if (cell->isScreen())
                DeleteScreen(cell->key());
            else
                DeleteLayer();
        }
        break;
    default: return CScrollDialog::keyPressEvent(event);
    }
    event->accept();
}

void CPaintDlg::keyReleaseEvent(QKeyEvent *event)
{
    // Arrow releases are always accepted. Only a release that is not auto-repeat sends the
    // selected layer's stored window, which completes the nudges that NudgeSelectedLayer only
    // stored.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A held key sends the layer once, when it is let go.
        if (!event->isAutoRepeat() && m_layers)
            if (const _LAYER_INFO *layer = m_layers->Layer(m_layers->SelectedLayer()))
                m_layers->SendLayerWindow(*layer);
        event->accept();
        return;
    default: CScrollDialog::keyReleaseEvent(event);
    }
}

} // namespace slate
