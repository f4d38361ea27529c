#include "layers/CLayerDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "layers/LayerCellEdit.h"
#include "device/protocol/LayerWindowCommand.h"
#include "layers/LayerField.h"
#include "layers/LayerPreviewArea.h"
#include "layers/LayerRowTexts.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CanvasLabels.h"
#include "workarea/CanvasLayerSends.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace slate {
namespace {

constexpr int kColumnWidths[kLayerColumnCount] = {60, 110, 150, 150, 100, 100, 100, 70, 100};
constexpr COLORREF kLayerListBackground = 0x101010;
constexpr COLORREF kLayerListText = 0xD5D5D5;
constexpr int kHeaderFontHeight = 18; // the list header's bold font

QColor BorderColour(const _LAYER_INFO &layer)
{
    return QColor(layer.borderRed & 0xFF, layer.borderGreen & 0xFF, layer.borderBlue & 0xFF);
}

} // namespace

CLayerDlg::CLayerDlg(LayerTable &table, CPaintDlg *canvas, const InputTable &inputs, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_layers(table), m_canvas(canvas), m_inputs(inputs)
{
    setObjectName(QStringLiteral("CLayerDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_list = new CListCtrlCl(this);
    m_list->setObjectName(QStringLiteral("LayerList"));
    m_list->SetInputTable(&inputs);
    m_list->SetRowSourceData([this](int row) {
        const _LAYER_INFO *layer = m_layers.Layer(row);
        return layer ? LayerPickerData(*layer) : std::uint32_t(kNoPort);
    });
    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });

    connect(m_list, &CListCtrlCl::listCellEdited, this, [this](int row, int column) { OnListCellEdited(row, column); });
    connect(m_list, &CListCtrlCl::listSourceSelected, this,
            [this](int data, int row) { OnListSourceSelect(std::uint32_t(data), row); });
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { OnListClick(row); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { OnListDblClk(row, column); });
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && !m_bSelecting)
            OnListClick(row);
    });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    m_ask = [](QWidget *owner, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons) {
        return QMessageBox::information(owner, caption, text, buttons);
    };
    m_chooseColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this);
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    };
    // Until the owner gives the login check, nothing may change.
    m_mayChange = [] { return false; };
    // The outputs are the canvas's, unless the owner says otherwise.
    m_outputs = canvas ? &canvas->Outputs() : nullptr;

    m_layers.table().setSlotListener([this](int id) {
        RefreshRow(id);
        if (m_rowHolds > 0 && id >= 0 && id < kLayerCount)
            m_changedWhileHeld.set(std::size_t(id));
        else
            emit layerChanged(id);
    });
    // A cell written by anyone but WriteRow (an edit, the picker, a new
    // list) makes its row's last writing unknown.
    QAbstractItemModel *rows = m_list->model();
    connect(rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int row = std::max(0, from.row()); row <= to.row() && row < int(m_shownRows.size()); ++row)
            m_shownRows[std::size_t(row)].reset();
    });
    const auto forgetAll = [this] { m_shownRows.clear(); };
    connect(rows, &QAbstractItemModel::modelReset, this, forgetAll);
    connect(rows, &QAbstractItemModel::layoutChanged, this, forgetAll);
    connect(rows, &QAbstractItemModel::rowsInserted, this, forgetAll);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, forgetAll);
    connect(rows, &QAbstractItemModel::columnsInserted, this, forgetAll);
    connect(rows, &QAbstractItemModel::columnsRemoved, this, forgetAll);
    m_layers.SetSelectionListener([this](int id) {
        SelectLayerRow(id);
        if (id >= 0)
            emit layerSelected(id);
        if (const _LAYER_INFO *layer = m_layers.Layer(id))
            emit sourceMarkRequested(layer->sourcePort(), layer->area4k, true);
    });
    resize(1371, 160);
    InitList();
    ApplyLanguage();
}

CLayerDlg::~CLayerDlg()
{
    m_layers.table().setSlotListener({});
    // The list goes after this panel's members: its model's last signals find no one.
    disconnect(m_list->model(), nullptr, this, nullptr);
}

void CLayerDlg::AttachToCanvas(std::function<CFXSocket *()> link, std::function<bool()> scenePreviewShown)
{
    if (!m_canvas)
        return;
    ConnectCanvasLayerSends(m_layers, *m_canvas, std::move(link), std::move(scenePreviewShown), m_inputs,
                            m_canvas->Outputs());
    m_layers.SetMoveListener([this](int from, int to) {
        m_canvas->OnLayerRecordsMoved(from, to);
        for (int id = 0; id < kLayerCount; ++id) {
            ShowRow(id);
            UpdateMpipPortText(id);
        }
        m_list->scrollToItem(m_list->item(to, 0));
    });
    m_canvas->SetLayerList(&m_layers);
    m_canvas->SetLayerCellDecorator([this](CCell &cell) { ShowMpipPortText(cell); });
    connect(m_canvas, &CPaintDlg::setSourceToAllRequested, this,
            [this](PortId source, int quarter) { SetSourceForAllLayers(source, quarter); });
}

// --- list

void CLayerDlg::SetLayoutMode(int mode)
{
    if (mode == m_nLayoutMode)
        return;
    m_nLayoutMode = mode;
    InitList();
    ApplyLanguage();
}

void CLayerDlg::InitList()
{
    m_list->DeleteAllItems();
    m_list->setColumnCount(0);
    m_list->FreeColors();
    m_shownRows.clear();
    if (!UniformLayout())
        return;
    for (int column = 0; column < kLayerColumnCount; ++column)
        m_list->InsertColumn(column, QString(), CListCtrlCl::LVCFMT_CENTER, kColumnWidths[column]);
    m_list->SetBkColor(kLayerListBackground);
    m_list->SetTextColor(kLayerListText);
    m_list->SetHeaderBkColor(83, 83, 83, 6);
    m_list->SetHeaderTextColor(kLayerListText);
    for (int column = kLayerColLeft; column <= kLayerColHeight; ++column)
        m_list->SetColTextColor(column, kLayerWindowText);
    m_list->AddDropListColumn(kLayerColSource);
    for (int column = kLayerColLeft; column <= kLayerColTransparency; ++column)
        m_list->AddEditColumn(column);
    m_list->SetNoHighlightColumn(kLayerColBorder);
    InitLayers();
}

void CLayerDlg::InitLayers()
{
    m_list->setUpdatesEnabled(false);
    for (int id = 0; id < kLayerCount; ++id) {
        m_list->InsertItem(id, QString::number(id + 1));
        m_list->SetItemData(id, quintptr(id));
    }
    m_layers.table().InitLayers(); // every slot reports, every row is filled
    m_list->setUpdatesEnabled(true);
}

void CLayerDlg::ApplyLanguage()
{
    if (!UniformLayout())
        return;
    const int columns = std::min(int(kLayerColumnCount), m_list->columnCount());
    QStringList headings;
    for (int column = 0; column < columns; ++column)
        headings.append(LoadLangString(QStringLiteral("IDS_LAYERLIST_COL%1").arg(column)));
    m_list->SetColumnHeadings(headings);
    // A longer heading (a translation) widens its column rather than being cut.
    const QFontMetrics metrics(SkinFont(kHeaderFontHeight, QFont::Bold));
    for (int column = 0; column < columns; ++column) {
        const QString &heading = headings[column];
        if (!heading.isEmpty())
            m_list->setColumnWidth(column,
                                   std::max(kColumnWidths[column], metrics.horizontalAdvance(heading) + 12));
    }
    // The list repaints its own header; here only the caption may change.
    if (const QString title = LoadLangString(u"IDS_LAYERLIST_TITLE"); !title.isEmpty() && title != m_strTitle) {
        m_strTitle = title;
        update(0, 0, width(), kPanelCaptionHeight);
    }
}

void CLayerDlg::RefreshRow(int id)
{
    if (!UniformLayout() || id < 0 || id >= m_list->rowCount())
        return;
    ShowRow(id);
}

void CLayerDlg::ShowRow(int id)
{
    const _LAYER_INFO *layer = m_layers.Layer(id);
    if (!layer || id >= m_list->rowCount())
        return;
    if (m_rowHolds > 0) {
        // Its texts are made at the release, from the record as shown now.
        if (HasLayerRow(*layer, m_inputs)) {
            if (m_heldRows.size() <= std::size_t(id))
                m_heldRows.resize(std::size_t(kLayerCount));
            m_heldRows[std::size_t(id)] = HeldRow{*layer, LayerSourceText(*layer, m_inputs)};
        }
        return;
    }
    if (HasLayerRow(*layer, m_inputs))
        WriteRow(id, *layer, LayerSourceText(*layer, m_inputs));
}

void CLayerDlg::WriteRow(int id, const _LAYER_INFO &layer, const QString &source)
{
    if (id < 0)
        return;
    const std::size_t at = std::size_t(id);
    if (at < m_shownRows.size() && m_shownRows[at] && m_shownRows[at]->source == source
        && SameLayerRow(m_shownRows[at]->layer, layer))
        return; // the row shows this already (a load stores every record, most as they were)
    const LayerRowView row = LayerRowWith(layer, source);
    for (int column = 0; column < kLayerColumnCount; ++column)
        m_list->SetItemText(id, column, row.texts[std::size_t(column)]);
    const COLORREF state = row.open ? kLayerOpenText : kLayerClosedText;
    m_list->SetItemTextColor(id, kLayerColNumber, state);
    m_list->SetItemTextColor(id, kLayerColOnOff, state);
    m_list->SetItemBkColor(id, row.borderColour);
    if (id < m_list->rowCount() && m_list->columnCount() >= kLayerColumnCount) {
        if (m_shownRows.size() != std::size_t(m_list->rowCount()))
            m_shownRows.resize(std::size_t(m_list->rowCount()));
        m_shownRows[at] = HeldRow{layer, source};
    }
}

void CLayerDlg::ReleaseRows()
{
    if (m_rowHolds == 0 || --m_rowHolds > 0)
        return;
    std::vector<std::optional<HeldRow>> rows = std::exchange(m_heldRows, {});
    for (std::size_t id = 0; id < rows.size(); ++id)
        if (rows[id] && int(id) < m_list->rowCount())
            WriteRow(int(id), rows[id]->layer, rows[id]->source);
    // Each stored record told once, after its row shows it.
    const std::bitset<kLayerCount> changed = std::exchange(m_changedWhileHeld, {});
    for (int id = 0; id < kLayerCount; ++id)
        if (changed.test(std::size_t(id)))
            emit layerChanged(id);
}

int CLayerDlg::CurrentLayoutMode() const
{
    return m_canvas ? m_canvas->LayoutMode() : m_nLayoutMode;
}

_LAYER_INFO *CLayerDlg::Record(int row)
{
    return m_layers.table().FindLayer(row);
}

void CLayerDlg::SelectLayerRow(int id)
{
    if (id < 0 || id >= m_list->rowCount())
        return;
    m_bSelecting = true;
    if (m_list->currentRow() != id)
        m_list->setCurrentCell(id, 0);
    m_list->selectRow(id);
    m_list->scrollToItem(m_list->item(id, 0));
    m_bSelecting = false;
}

void CLayerDlg::OnListClick(int row)
{
    const _LAYER_INFO *layer = m_layers.Layer(row);
    if (!layer)
        return;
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

bool CLayerDlg::OnListCellEdited(int row, int column)
{
    _LAYER_INFO *layer = Record(row);
    if (!layer)
        return false;
    if (FieldsEditable()) {
        const CellEditOutcome outcome = ApplyCellEdit(*layer, column, m_list->GetItemText(row, column));
        if (outcome == CellEditOutcome::Refused) {
            ShowRow(row); // the cell shows the record again
            return false;
        }
        if (outcome == CellEditOutcome::WindowChanged) {
            m_layers.AdjustToOutputSlices(*layer);
            if (m_canvas)
                m_canvas->PlaceLayerItem(*layer);
        }
    }
    m_layers.ApplyLayer(*layer);
    m_layers.SendLayerWindow(*layer);
    return true;
}

void CLayerDlg::OnListSourceSelect(std::uint32_t data, int row)
{
    _LAYER_INFO *layer = Record(row);
    if (!layer)
        return;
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

void CLayerDlg::RefreshLayer(int id)
{
    _LAYER_INFO *layer = Record(id);
    if (!layer)
        return;
    m_layers.ApplyLayer(*layer);
    if (!m_canvas)
        return;
    if (CCell *cell = m_canvas->canvas().model().FindLayer(id)) {
        m_canvas->canvas().SetCellSource(*cell, layer->sourcePort());
        cell->m_nQuarter = layer->area4k;
        if (const std::optional<LayerPreviewArea> area = PreviewAreaOf(*layer, m_inputs)) {
            cell->SetSourceCrop(area->full, area->part);
            cell->m_strLabel = LayerCellLabel(*layer, true, m_inputs);
        }
    }
    UpdateMpipPortText(id);
    m_canvas->canvas().update();
}

bool CLayerDlg::SetLayerField(int value, int id, int type)
{
    _LAYER_INFO *layer = Record(id);
    if (!layer || !SetLayerFieldValue(*layer, value, type, CurrentLayoutMode()))
        return false;
    if (type <= kLayerFieldHeight) {
        m_layers.AdjustToOutputSlices(*layer);
        if (m_canvas)
            m_canvas->PlaceLayerItem(*layer);
    }
    RefreshLayer(id);
    return true;
}

void CLayerDlg::SendLayer(int id)
{
    if (const _LAYER_INFO *layer = m_layers.Layer(id))
        m_layers.SendLayerWindow(*layer);
}

void CLayerDlg::SetMpipPort(PortId output, PortId source)
{
    m_mpipSources[output] = source;
    for (int id = 0; id < kLayerCount; ++id)
        UpdateMpipPortText(id);
    if (m_canvas)
        m_canvas->canvas().update();
}

void CLayerDlg::UpdateMpipPortText(int id)
{
    if (CCell *cell = m_layers.Layer(id) && m_canvas ? m_canvas->canvas().model().FindLayer(id) : nullptr)
        ShowMpipPortText(*cell);
}

void CLayerDlg::ShowMpipPortText(CCell &cell)
{
    // The item's own source: a new item is made before its record is stored.
    cell.m_bShowExtra = false;
    if (!m_layers.Layer(cell.m_nLayerId) || IsNoPort(cell.m_nPortId))
        return; // a layer without a source is previewed by no output, not by every empty one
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

void CLayerDlg::SetSelectedLayerSource(PortId source, int area)
{
    const QList<QTableWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    int row = selected.first()->row();
    for (const QTableWidgetItem *item : selected)
        row = std::min(row, item->row());
    _LAYER_INFO *layer = Record(row);
    if (!layer)
        return;
    const std::uint16_t type = PortTypeMaskOf(source);
    layer->source = source;
    layer->area4k = type == PortType::FourK || type == PortType::DpHalves ? std::uint8_t(std::clamp(area, 0, 255)) : 0;
    RefreshLayer(row);
    m_layers.SendLayerWindow(*layer);
}

void CLayerDlg::SetSourceForAllLayers(PortId source, int area)
{
    if (IsNoPort(source) || !m_inputs.FindInputByPortId(source))
        return;
    const std::uint8_t stored = std::uint8_t(std::clamp(area, 0, 255));
    m_layers.SendCommand(CMD_SET_SOURCE_ALL_LAYERS, SourceAllLayersParams(source, stored));
    for (_LAYER_INFO &layer : m_layers.table().records()) {
        if (layer.onOff != 1)
            continue;
        layer.source = source;
        layer.area4k = stored;
        RefreshLayer(layer.id);
    }
}

void CLayerDlg::OnListDblClk(int row, int column)
{
    _LAYER_INFO *layer = Record(row);
    if (!layer)
        return;
    if (column == kLayerColBorder) {
        const std::optional<QColor> chosen = m_chooseColour ? m_chooseColour(BorderColour(*layer)) : std::nullopt;
        if (!chosen)
            return;
        const bool black = chosen->red() == 0 && chosen->green() == 0 && chosen->blue() == 0;
        layer->borderOn = black ? 0 : 1;
        if (!black) {
            layer->borderRed = chosen->red();
            layer->borderGreen = chosen->green();
            layer->borderBlue = chosen->blue();
        }
        m_layers.ApplyLayer(*layer);
        m_layers.SendLayerWindow(*layer);
        if (m_canvas)
            m_canvas->ShowLayerItemBorder(*layer);
    } else if (column == kLayerColOnOff) {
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
}

// --- restack

void CLayerDlg::MoveLayerOrder(int from, int to)
{
    m_layers.MoveLayerOrder(from, to);
}

void CLayerDlg::DropRowOnList(int dragRow, int dropRow)
{
    if (dragRow < 0 || dropRow < 0 || dragRow >= m_list->rowCount() || dropRow >= m_list->rowCount())
        return;
    MoveLayerOrder(dragRow, dropRow);
    SelectLayerRow(dropRow);
}

// --- opening by drop

bool CLayerDlg::OverCanvas(QPoint globalPoint, QPoint *canvasPoint) const
{
    if (!m_canvas || !m_canvas->isVisible())
        return false;
    QWidget *view = m_canvas->viewport();
    if (!view->rect().contains(view->mapFromGlobal(globalPoint)))
        return false;
    if (canvasPoint)
        *canvasPoint = m_canvas->canvas().mapFromGlobal(globalPoint);
    return true;
}

Qt::CursorShape CLayerDlg::DropCursorAt(QPoint globalPoint) const
{
    return OverCanvas(globalPoint) ? Qt::ArrowCursor : Qt::ForbiddenCursor;
}

int CLayerDlg::DropSourceOnCanvas(PortId source, QPoint globalPoint, int area)
{
    QPoint at;
    if (!OverCanvas(globalPoint, &at))
        return 0;
    const int id = m_layers.FirstClosedLayer();
    if (id < 0) {
        Tell("IDS_LAYER_LIMIT");
        return 0;
    }
    if (m_mayChange && !m_mayChange())
        return 0;
    _LAYER_INFO layer = *m_layers.Layer(id);
    layer.source = source;
    layer.area4k = std::uint8_t(std::clamp(area, 0, 255));
    if (!m_canvas->PlaceLayerAt(layer, at))
        return 0; // no item placed (layout without layers): nothing opened, nothing sent
    CompleteLayerDrop(id);
    return 1;
}

int CLayerDlg::DropRowOnCanvas(int row, QPoint globalPoint)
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

void CLayerDlg::CompleteLayerDrop(int id)
{
    const _LAYER_INFO *layer = m_layers.Layer(id);
    if (!layer || !layer->isOpen())
        return;
    UpdateMpipPortText(id);
    m_layers.SendLayerWindow(*layer);
    m_layers.SetSelectedLayer(id);
    SelectLayerRow(id);
    emit sourceMarkRequested(layer->sourcePort(), layer->area4k, false);
}

void CLayerDlg::Tell(const char *key)
{
    const QString text = LoadLangString(QString::fromLatin1(key));
    if (!text.isEmpty() && m_ask)
        m_ask(this, text, LoadLangString(u"IDS_TIPS"), QMessageBox::Ok);
}

// --- keys and row drags

void CLayerDlg::NudgeSelected(int key)
{
    _LAYER_INFO *layer = Record(m_layers.SelectedLayer());
    if (!layer || !layer->isOpen() || !FieldsEditable())
        return;
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    const int step = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
    const int value = std::max(0, (across ? layer->HS : layer->VS) + step);
    SetLayerFieldValue(*layer, value, across ? kLayerFieldLeft : kLayerFieldTop, CurrentLayoutMode());
    m_layers.AdjustToOutputSlices(*layer);
    m_layers.ApplyLayer(*layer);
    if (m_canvas)
        m_canvas->PlaceLayerItem(*layer);
}

bool CLayerDlg::HandleListKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return event->type() == QEvent::KeyPress;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->type() == QEvent::KeyPress) {
            NudgeSelected(key->key());
        } else if (!key->isAutoRepeat()) {
            if (const _LAYER_INFO *layer = m_layers.Layer(m_layers.SelectedLayer()))
                m_layers.SendLayerWindow(*layer);
        }
        return true;
    default: return false;
    }
}

bool CLayerDlg::HandleRowDrag(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_bDragging = false;
        m_nPressRow = mouse->button() == Qt::LeftButton ? m_list->rowAt(mouse->position().toPoint().y()) : -1;
        m_pressPoint = global;
        return false;
    case QEvent::MouseMove:
        if (m_nPressRow < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!m_bDragging) {
            if ((global - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
                return false;
            if (m_list->selectionModel()->selectedRows().size() > 1) {
                m_nPressRow = -1;
                return false;
            }
            m_bDragging = true;
            m_layers.SetSelectedLayer(m_nPressRow);
        }
        m_list->viewport()->setCursor(OverCanvas(global) && m_layers.Layer(m_nPressRow)->isOpen()
                                          ? Qt::ForbiddenCursor
                                          : (m_list->viewport()->rect().contains(mouse->position().toPoint())
                                                     || OverCanvas(global)
                                                 ? Qt::ArrowCursor
                                                 : Qt::ForbiddenCursor));
        return true;
    case QEvent::MouseButtonRelease: {
        const int row = m_nPressRow;
        const bool dragged = m_bDragging;
        m_nPressRow = -1;
        m_bDragging = false;
        if (!dragged)
            return false;
        m_list->viewport()->unsetCursor();
        const QPoint onList = m_list->viewport()->mapFromGlobal(global);
        if (m_list->viewport()->rect().contains(onList))
            DropRowOnList(row, m_list->rowAt(onList.y()));
        else
            DropRowOnCanvas(row, global);
        return true;
    }
    default: return false;
    }
}

bool CLayerDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return HandleListKey(event);
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease))
        return HandleRowDrag(event);
    return QWidget::eventFilter(watched, event);
}

// --- frame

void CLayerDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    DrawPanelCaption(painter, width(), m_strTitle);
}

void CLayerDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    m_list->setGeometry(0, kPanelCaptionHeight, width(), std::max(0, height() - kPanelCaptionHeight));
}

void CLayerDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
    emit buttonStateChanged(true);
    emit panelClosed();
}

void CLayerDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

void CLayerDlg::mousePressEvent(QMouseEvent *event)
{
    if (!StartFrameDragAt(this, event->globalPosition().toPoint(), event->button()))
        QWidget::mousePressEvent(event);
}

} // namespace slate
