#include "layers/LayerList.h"

#include "device/files/LanguageFile.h"
#include "device/protocol/LayerWindowCommand.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "layers/LayerCellEdit.h"
#include "layers/LayerField.h"
#include "layers/LayerPreviewArea.h"
#include "layers/LayerRowTexts.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CanvasLabels.h"
#include "workarea/CanvasLayerSends.h"
#include "workarea/WindowCover.h"

#include <QMetaMethod>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace slate {

// Connects the layer table to the list view and the canvas. Edits from cells, arrow keys, drops
// and source menus change a record in the table, which is then applied, placed on the canvas and
// sent as a layer window. The table's slot listener turns stored records into rowChanged and
// layerChanged signals; while rows are held these are collected and sent once per row at the last
// ReleaseRows. Selection from the table's selection listener feeds m_selectedRow and the
// layerSelected and sourceMarkRequested signals. Canvas steps are skipped when m_canvas is null,
// and AttachToCanvas wires the canvas-side sends and restack handling.
LayerList::LayerList(LayerTable &table, CPaintDlg *canvas, const InputTable &inputs, QObject *parent)
    : QObject(parent), m_layers(table), m_canvas(canvas), m_inputs(inputs), m_owner(canvas)
{
    // By default the question is shown as a plain information box; Tell calls it with the owner
    // window and a caption.
    m_ask = [](QWidget *owner, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons) {
        return QMessageBox::information(owner, caption, text, buttons);
    };
    // Until the owner gives the login check, nothing may change.
    m_mayChange = [] { return false; };
    // The outputs are the canvas's, unless the owner says otherwise.
    m_outputs = canvas ? &canvas->Outputs() : nullptr;

    // While rows are held, only ids 0..kLayerCount-1 are marked; an id outside that range is still
    // signalled at once.
    m_layers.table().setSlotListener([this](int id) {
        // A load stores most records several times (the clear, its section,
        // the layer windows made again): held, a row is written once, at the
        // release, from the record as it is then.
        if (m_rowHolds > 0 && id >= 0 && id < kLayerCount) {
            m_changedWhileHeld.set(std::size_t(id));
            return;
        }
        emit rowChanged(id);
        emit layerChanged(id);
    });
    // A negative id emits no layerSelected, and sourceMarkRequested follows only when the id names
    // a record.
    m_layers.SetSelectionListener([this](int id) {
        MarkRowSelected(id);
        if (id >= 0)
            emit layerSelected(id);
        if (const _LAYER_INFO *layer = m_layers.Layer(id))
            emit sourceMarkRequested(layer->sourcePort(), layer->area4k, true);
    });
    m_layers.table().InitLayers();
}

LayerList::~LayerList()
{
    // The listener captures this, so it is removed before the list goes away.
    m_layers.table().setSlotListener({});
}

void LayerList::AttachToCanvas(std::function<CFXSocket *()> link, std::function<bool()> scenePreviewShown)
{
    if (!m_canvas)
        return;
    ConnectCanvasLayerSends(m_layers, *m_canvas, std::move(link), std::move(scenePreviewShown), m_inputs,
                            m_canvas->Outputs());
    // A move changes which record sits under each id, so every item's multi-preview text is redone
    // before layersMoved reports the target.
    m_layers.SetMoveListener([this](int from, int to) {
        m_canvas->OnLayerRecordsMoved(from, to);
        for (int id = 0; id < kLayerCount; ++id)
            UpdateMpipPortText(id);
        emit layersMoved(to);
    });
    m_canvas->SetLayerList(&m_layers);
    m_canvas->SetLayerCellDecorator([this](CCell &cell) { ShowMpipPortText(cell); });
    connect(m_canvas, &CPaintDlg::setSourceToAllRequested, this,
            [this](PortId source, int quarter) { SetSourceForAllLayers(source, quarter); });
}

void LayerList::SetLayoutMode(int mode)
{
    // The same mode does nothing. A change drops the selected row and rebuilds the table only
    // while Listed() is true.
    if (mode == m_nLayoutMode)
        return;
    m_nLayoutMode = mode;
    m_selectedRow = -1;
    if (Listed())
        m_layers.table().InitLayers();
    emit listRebuilt();
}

int LayerList::CurrentLayoutMode() const
{
    // Whenever a canvas exists, its mode wins over the stored one.
    return m_canvas ? m_canvas->LayoutMode() : m_nLayoutMode;
}

void LayerList::ReleaseRows()
{
    // Holds nest: with two holds, the first release only lowers the count to 1. The last release
    // clears the marks with exchange before emitting, so a change raised by a listener during
    // emission is signalled at once.
    if (m_rowHolds == 0 || --m_rowHolds > 0)
        return;
    emit rowsReleased();
    // Each stored record's row written once, then each told once.
    // A signal nobody listens to (no panel built yet) is not sent 432 times.
    const std::bitset<kLayerCount> changed = std::exchange(m_changedWhileHeld, {});
    if (isSignalConnected(QMetaMethod::fromSignal(&LayerList::rowChanged)))
        for (int id = 0; id < kLayerCount; ++id)
            if (changed.test(std::size_t(id)))
                emit rowChanged(id);
    if (isSignalConnected(QMetaMethod::fromSignal(&LayerList::layerChanged)))
        for (int id = 0; id < kLayerCount; ++id)
            if (changed.test(std::size_t(id)))
                emit layerChanged(id);
}

// --- selection

void LayerList::MarkRowSelected(int id)
{
    if (!Listed() || id < 0 || id >= kLayerCount)
        return;
    m_selectedRow = id;
    emit rowSelected(id);
}

int LayerList::SelectedRow() const
{
    // A reader that returns a row overrides m_selectedRow; an empty optional falls back to it.
    if (m_readSelectedRow)
        if (const std::optional<int> row = m_readSelectedRow())
            return *row;
    return m_selectedRow;
}

void LayerList::ChooseRow(int row)
{
    const _LAYER_INFO *layer = m_layers.Layer(row);
    if (!layer)
        return;
    if (Listed())
        m_selectedRow = row;
    // The table is told first, then the signals go out. The canvas item is scrolled into view only
    // if one exists for the row.
    m_layers.SetSelectedLayer(row);
    emit layerSelected(row);
    emit sourceMarkRequested(layer->sourcePort(), layer->area4k, true);
    if (!m_canvas)
        return;
    CanvasModel &model = m_canvas->canvas().model();
    CCell *cell = model.FindLayer(row);
    model.SelectCell(cell);
    if (cell)
        m_canvas->ScrollToItem(cell->key());
}

// --- fields and cells

bool LayerList::SetLayerField(int value, int id, int type)
{
    _LAYER_INFO *layer = FindLayer(id);
    if (!layer || !SetLayerFieldValue(*layer, value, type, CurrentLayoutMode()))
        return false;
    // Types 0..3 are the window edges and sizes. Only these are fitted to the output slices and
    // move the canvas item, and every accepted type is then refreshed.
    if (type <= kLayerFieldHeight) {
        m_layers.AdjustToOutputSlices(*layer);
        if (m_canvas)
            m_canvas->PlaceLayerItem(*layer);
    }
    RefreshLayer(id);
    return true;
}

void LayerList::SendLayer(int id)
{
    if (const _LAYER_INFO *layer = m_layers.Layer(id))
        m_layers.SendLayerWindow(*layer);
}

bool LayerList::EditCell(int row, int column, const QString &text)
{
    _LAYER_INFO *layer = FindLayer(row);
    if (!layer)
        return false;
    if (FieldsEditable()) {
        const CellEditOutcome outcome = ApplyCellEdit(*layer, column, text);
        // A refused size is not stored, and rowChanged makes the row show the record's value
        // again.
        if (outcome == CellEditOutcome::Refused) {
            emit rowChanged(row);
            return false;
        }
        if (outcome == CellEditOutcome::WindowChanged) {
            m_layers.AdjustToOutputSlices(*layer);
            if (m_canvas)
                m_canvas->PlaceLayerItem(*layer);
        }
    }
    // When fields are not editable, the record is applied and sent unchanged and true is still
    // returned.
    m_layers.ApplyLayer(*layer);
    m_layers.SendLayerWindow(*layer);
    return true;
}

void LayerList::SelectSource(std::uint32_t data, int row)
{
    _LAYER_INFO *layer = FindLayer(row);
    if (!layer)
        return;
    // Menu data is the port times ten plus the area, so 1234 selects port 123, area 4. Data whose
    // port part is beyond kNoPort also counts as no source.
    if (data == kNoPort || data / 10 > kNoPort) {
        // "N/A": the layer shows no source, not a port made from the entry.
        layer->source = kNoPort;
        layer->area4k = 0;
    } else {
        layer->source = std::int32_t(data / 10);
        layer->area4k = std::uint8_t(data % 10);
    }
    RefreshLayer(row);
    m_layers.SendLayerWindow(*layer);
    emit sourceMarkRequested(layer->sourcePort(), layer->area4k, false);
}

void LayerList::SetBorderColour(int row, int red, int green, int blue)
{
    _LAYER_INFO *layer = FindLayer(row);
    if (!layer)
        return;
    // Black (0,0,0) switches the border off and leaves the previous colour in the record.
    const bool black = red == 0 && green == 0 && blue == 0;
    layer->borderOn = black ? 0 : 1;
    if (!black) {
        layer->borderRed = red;
        layer->borderGreen = green;
        layer->borderBlue = blue;
    }
    m_layers.ApplyLayer(*layer);
    m_layers.SendLayerWindow(*layer);
    if (m_canvas)
        m_canvas->ShowLayerItemBorder(*layer);
}

void LayerList::ToggleOpen(int row)
{
    const _LAYER_INFO *layer = m_layers.Layer(row);
    if (!layer)
        return;
    // A copy is flipped so the table still holds the old state. The later send reads the record
    // that the canvas or ApplyLayer stored.
    _LAYER_INFO changed = *layer;
    changed.onOff = layer->isOpen() ? 0 : 1;
    if (m_canvas && FieldsEditable()) {
        m_canvas->OpenLayerWindow(changed); // a closing record is sent by the canvas
        if (changed.isOpen())
            m_layers.SendLayerWindow(*m_layers.Layer(row));
    } else {
        m_layers.ApplyLayer(changed);
        m_layers.SendLayerWindow(*m_layers.Layer(row));
    }
}

void LayerList::NudgeSelected(int key)
{
    _LAYER_INFO *layer = FindLayer(m_layers.SelectedLayer());
    if (!layer || !layer->isOpen() || !FieldsEditable())
        return;
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    const int step = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
    // Left and Up step -1, Right and Down +1. The result is kept at 0 or more because
    // SetLayerFieldValue refuses negatives, so HS 0 with Left stays 0. Nothing is sent here;
    // SendSelected does that.
    const int value = std::max(0, (across ? layer->HS : layer->VS) + step);
    SetLayerFieldValue(*layer, value, across ? kLayerFieldLeft : kLayerFieldTop, CurrentLayoutMode());
    m_layers.AdjustToOutputSlices(*layer);
    m_layers.ApplyLayer(*layer);
    if (m_canvas)
        m_canvas->PlaceLayerItem(*layer);
}

void LayerList::SendSelected()
{
    SendLayer(m_layers.SelectedLayer());
}

// --- showing a layer

void LayerList::RefreshLayer(int id)
{
    _LAYER_INFO *layer = FindLayer(id);
    if (!layer)
        return;
    m_layers.ApplyLayer(*layer);
    if (!m_canvas)
        return;
    if (CCell *cell = m_canvas->canvas().model().FindLayer(id)) {
        m_canvas->canvas().SetCellSource(*cell, layer->sourcePort());
        cell->m_nQuarter = layer->area4k;
        // Crop and label change only when the layer has a preview area, while source and quarter
        // are always set.
        if (const std::optional<LayerPreviewArea> area = PreviewAreaOf(*layer, m_inputs)) {
            cell->SetSourceCrop(area->full, area->part);
            cell->m_strLabel = LayerCellLabel(*layer, true, m_inputs);
        }
    }
    UpdateMpipPortText(id);
    m_canvas->canvas().update();
}

void LayerList::SetSelectedLayerSource(PortId source, int area)
{
    const int row = SelectedRow();
    _LAYER_INFO *layer = FindLayer(row);
    if (!layer)
        return;
    const std::uint16_t type = PortTypeMaskOf(source);
    layer->source = source;
    // The area is kept only for 4K and DP-halves sources; any other type stores 0.
    layer->area4k = type == PortType::FourK || type == PortType::DpHalves ? std::uint8_t(std::clamp(area, 0, 255)) : 0;
    RefreshLayer(row);
    m_layers.SendLayerWindow(*layer);
}

void LayerList::SetSourceForAllLayers(PortId source, int area)
{
    if (IsNoPort(source) || !m_inputs.FindInputByPortId(source))
        return;
    const std::uint8_t stored = std::uint8_t(std::clamp(area, 0, 255));
    // One command sets every layer on the device. Locally, only records with onOff 1 take the new
    // source and are refreshed.
    m_layers.SendCommand(CMD_SET_SOURCE_ALL_LAYERS, SourceAllLayersParams(source, stored));
    for (_LAYER_INFO &layer : m_layers.table().records()) {
        if (layer.onOff != 1)
            continue;
        layer.source = source;
        layer.area4k = stored;
        RefreshLayer(layer.id);
    }
}

void LayerList::SetMpipPort(PortId output, PortId source)
{
    m_mpipSources[output] = source;
    for (int id = 0; id < kLayerCount; ++id)
        UpdateMpipPortText(id);
    if (m_canvas)
        m_canvas->canvas().update();
}

void LayerList::UpdateMpipPortText(int id)
{
    // The conditional applies to the whole &&, so an item is looked up only when the id has a
    // record and a canvas exists.
    if (CCell *cell = m_layers.Layer(id) && m_canvas ? m_canvas->canvas().model().FindLayer(id) : nullptr)
        ShowMpipPortText(*cell);
}

void LayerList::ShowMpipPortText(CCell &cell)
{
    // The item's own source: a new item is made before its record is stored.
    cell.m_bShowExtra = false;
    if (m_mpipSources.empty())
        return; // no multi-preview output shows a source (every load before a report)
    if (!m_layers.Layer(cell.m_nLayerId) || IsNoPort(cell.m_nPortId))
        return; // a layer without a source is previewed by no output, not by every empty one
    // The first output in m_mpipSources whose source equals the item's port gives the text. With
    // no outputs known, the port name reads N/A.
    for (const auto &[output, source] : m_mpipSources) {
        if (source != cell.m_nPortId)
            continue;
        const bool haveOutputs = m_outputs && !m_outputs->empty();
        cell.m_strExtra = QStringLiteral("Multi-Pre. Port:%1")
                              .arg(haveOutputs ? GetOutputPortName(output) : QStringLiteral("N/A"));
        cell.m_bShowExtra = true;
        return;
    }
}

// --- restack

void LayerList::MoveLayerOrder(int from, int to)
{
    m_layers.MoveLayerOrder(from, to);
}

void LayerList::DropRowOnRow(int dragRow, int dropRow)
{
    // Both rows must lie in 0..kLayerCount-1, and the drop row becomes the selected one after the
    // move.
    if (!Listed() || dragRow < 0 || dropRow < 0 || dragRow >= kLayerCount || dropRow >= kLayerCount)
        return;
    MoveLayerOrder(dragRow, dropRow);
    MarkRowSelected(dropRow);
}

// --- opening by drop

bool LayerList::OverCanvas(QPoint globalPoint, QPoint *canvasPoint) const
{
    if (!m_canvas || !m_canvas->isVisible())
        return false;
    QWidget *view = m_canvas->viewport();
    if (!view->rect().contains(view->mapFromGlobal(globalPoint)))
        return false;
    // Only where the canvas is the topmost window: a layer opened under the
    // navigation bar or a panel would open hidden behind it.
    if (CoveredByOwnWindowAt(view, globalPoint))
        return false;
    if (canvasPoint)
        *canvasPoint = m_canvas->canvas().mapFromGlobal(globalPoint);
    return true;
}

Qt::CursorShape LayerList::DropCursorAt(QPoint globalPoint) const
{
    return OverCanvas(globalPoint) ? Qt::ArrowCursor : Qt::ForbiddenCursor;
}

int LayerList::DropSourceOnCanvas(PortId source, QPoint globalPoint, int area)
{
    QPoint at;
    if (!OverCanvas(globalPoint, &at))
        return 0;
    // The first closed layer takes the source; when none is left, the limit message is shown.
    const int id = m_layers.FirstClosedLayer();
    if (id < 0) {
        Tell("IDS_LAYER_LIMIT");
        return 0;
    }
    // Until a login check is given, m_mayChange returns false, so no drop opens a layer.
    if (m_mayChange && !m_mayChange())
        return 0;
    // Only this copy gets the source and area; the table record is not edited here.
    _LAYER_INFO layer = *m_layers.Layer(id);
    layer.source = source;
    layer.area4k = std::uint8_t(std::clamp(area, 0, 255));
    if (!m_canvas->PlaceLayerAt(layer, at))
        return 0; // no item placed (layout without layers): nothing opened, nothing sent
    CompleteLayerDrop(id);
    return 1;
}

int LayerList::DropRowOnCanvas(int row, QPoint globalPoint)
{
    const _LAYER_INFO *layer = m_layers.Layer(row);
    QPoint at;
    if (!layer || !OverCanvas(globalPoint, &at))
        return 0;
    if (layer->isOpen()) {
        Tell("IDS_LAYER_ALREADY_ON");
        return 0;
    }
    if (m_mayChange && !m_mayChange())
        return 0;
    if (!m_canvas->PlaceLayerAt(*layer, at))
        return 0;
    CompleteLayerDrop(row);
    return 1;
}

void LayerList::CompleteLayerDrop(int id)
{
    const _LAYER_INFO *layer = m_layers.Layer(id);
    // Nothing is sent or selected unless the placed layer is now open.
    if (!layer || !layer->isOpen())
        return;
    UpdateMpipPortText(id);
    m_layers.SendLayerWindow(*layer);
    m_layers.SetSelectedLayer(id);
    MarkRowSelected(id);
    emit sourceMarkRequested(layer->sourcePort(), layer->area4k, false);
}

void LayerList::Tell(const char *key)
{
    const QString text = LoadLangString(QString::fromLatin1(key));
    // A key with no text in the language file shows no box.
    if (!text.isEmpty() && m_ask)
        m_ask(m_owner, text, LoadLangString(u"IDS_TIPS"), QMessageBox::Ok);
}

} // namespace slate
