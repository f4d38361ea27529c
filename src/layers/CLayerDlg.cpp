/*
 * This panel shows the layer list as a table with one row per layer slot. It follows LayerList's
 * signals and passes every cell edit, source pick, click, arrow key and row drag back to
 * LayerList. Rows are written only through WriteRow, which remembers each row's record and source
 * text in m_shownRows so that an identical rewrite is skipped. Any model change made elsewhere
 * forgets that memory. While LayerList holds rows, ShowRow keeps snapshots in m_heldRows instead,
 * and WriteHeldRows writes them when rowsReleased arrives. The on/off and border cells share
 * m_stateWords, so a language switch relabels them without a write.
 */
#include "layers/CLayerDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "layers/LayerRowTexts.h"
#include "workarea/CanvasLabels.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>

#include <utility>

namespace slate {
namespace {

// These are the starting width of each column. ApplyLanguage may widen a column for its heading
// but never makes it narrower than this.
constexpr int kColumnWidths[kLayerColumnCount] = {60, 110, 150, 150, 100, 100, 100, 70, 100};
constexpr COLORREF kLayerListBackground = 0x101010;
constexpr COLORREF kLayerListText = 0xD5D5D5;
constexpr int kHeaderFontHeight = 18; // the list header's bold font

// Each channel keeps only its low eight bits, so the colour dialog always starts from a valid 0 to
// 255 colour.
QColor BorderColour(const _LAYER_INFO &layer)
{
    return QColor(layer.borderRed & 0xFF, layer.borderGreen & 0xFF, layer.borderBlue & 0xFF);
}

// An on/off or border cell: it keeps which state word it shows, not the
// word, so a language switch relabels it without writing it. Any other text
// written into it is kept as written. Whoever reads its text (the view,
// copying, the tests) gets the word of the language now.
class LayerStateCell : public QTableWidgetItem {
public:
    // onWord is true only for the on/off cell. A border cell never takes the "on" word as a state,
    // so that word written into it is kept as plain text.
    LayerStateCell(std::shared_ptr<const LayerStateWords> words, bool onWord)
        : m_words(std::move(words)), m_onWord(onWord)
    {
    }
    QTableWidgetItem *clone() const override { return new LayerStateCell(*this); }
    QVariant data(int role) const override
    {
        // For display and edit, a cell in a state returns the word from the shared words as they
        // are now. So after RelabelStateCells swaps the words, the same cell reads in the new
        // language. Free text and every other role come from the base item.
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && m_shown != Shown::Text)
            return m_shown == Shown::On ? m_words->on : m_words->off;
        return QTableWidgetItem::data(role);
    }
    void setData(int role, const QVariant &value) override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            QTableWidgetItem::setData(role, value);
            return;
        }
        const QString text = value.toString();
        // On a border cell (m_onWord false), the on word becomes Text and the off word becomes
        // Off. On the on/off cell, either word becomes its state.
        m_shown = m_onWord && text == m_words->on ? Shown::On : text == m_words->off ? Shown::Off : Shown::Text;
        // A word is stored as its state, so that the same state written in
        // another language is no change and a text equal to a word of another
        // language still is one.
        QTableWidgetItem::setData(role, m_shown == Shown::Text ? value : QVariant(int(m_shown)));
    }

private:
    enum class Shown { Text, On, Off };
    std::shared_ptr<const LayerStateWords> m_words;
    bool m_onWord = false; // the border cell shows no "on"
    Shown m_shown = Shown::Text;
};

} // namespace

CLayerDlg::CLayerDlg(LayerList &layers, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_layers(layers)
{
    setObjectName(QStringLiteral("CLayerDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The source picker asks for a row's current source data through this. A row with no layer
    // record gives kNoPort.
    m_list = new CListCtrlCl(this);
    m_list->setObjectName(QStringLiteral("LayerList"));
    m_list->SetInputTable(&layers.Inputs());
    m_list->SetRowSourceData([this](int row) {
        const _LAYER_INFO *layer = m_layers.canvasList().Layer(row);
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
    // Moving the current cell by keyboard also chooses the layer. The exception is while
    // SelectLayerRow moves it (m_bSelecting), so a selection that came from LayerList is not sent
    // back to it.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && !m_bSelecting)
            OnListClick(row);
    });
    // Key events arrive at the list itself, while mouse presses and moves arrive at its viewport,
    // so both need the filter.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    // By default the colour comes from a colour dialog, and SetColourChooser can replace it. A
    // cancelled dialog gives an invalid colour, which becomes nullopt and changes nothing.
    m_chooseColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this);
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    };

    // A cell written by anyone but WriteRow (an edit, the picker, a new
    // list) makes its row's last writing unknown.
    QAbstractItemModel *rows = m_list->model();
    connect(rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // The start row is clamped at 0. Rows beyond the remembered range have nothing to forget.
        for (int row = std::max(0, from.row()); row <= to.row() && row < int(m_shownRows.size()); ++row)
            m_shownRows[std::size_t(row)].reset();
    });
    // Any change to rows or columns may shift which row is which, so the whole memory is dropped.
    const auto forgetAll = [this] { m_shownRows.clear(); };
    connect(rows, &QAbstractItemModel::modelReset, this, forgetAll);
    connect(rows, &QAbstractItemModel::layoutChanged, this, forgetAll);
    connect(rows, &QAbstractItemModel::rowsInserted, this, forgetAll);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, forgetAll);
    connect(rows, &QAbstractItemModel::columnsInserted, this, forgetAll);
    connect(rows, &QAbstractItemModel::columnsRemoved, this, forgetAll);

    connect(&layers, &LayerList::rowChanged, this, &CLayerDlg::RefreshRow);
    connect(&layers, &LayerList::rowsReleased, this, &CLayerDlg::WriteHeldRows);
    connect(&layers, &LayerList::rowSelected, this, &CLayerDlg::SelectLayerRow);
    connect(&layers, &LayerList::layersMoved, this, &CLayerDlg::ShowMovedRows);
    // ApplyLanguage must follow InitList, because InitList removes the columns and with them the
    // headings.
    connect(&layers, &LayerList::listRebuilt, this, [this] {
        InitList();
        ApplyLanguage();
    });
    // The row chosen before the panel was made; from now on the list's
    // selection is the one a source picked elsewhere goes to.
    const int chosenRow = layers.SelectedRow();
    // The reader gives nullopt once the list widget is destroyed (through the QPointer), and -1
    // when nothing is selected. Otherwise it gives the lowest selected row: with rows 7 and 3
    // selected it gives 3.
    layers.SetSelectedRowReader([list = QPointer<CListCtrlCl>(m_list)]() -> std::optional<int> {
        if (!list)
            return std::nullopt;
        const QList<QTableWidgetItem *> selected = list->selectedItems();
        if (selected.isEmpty())
            return -1;
        int row = selected.first()->row();
        for (const QTableWidgetItem *item : selected)
            row = std::min(row, item->row());
        return row;
    });
    // The order below matters. SelectLayerRow ignores ids at or beyond the row count, so the rows
    // must exist first. ApplyLanguage needs the columns that InitList inserts.
    layers.SetMessageOwner(this);
    resize(1371, 160);
    InitList();
    SelectLayerRow(chosenRow);
    ApplyLanguage();
}

CLayerDlg::~CLayerDlg()
{
    // The list goes after this panel's members: its model's last signals find no one.
    disconnect(m_list->model(), nullptr, this, nullptr);
}

// --- list

void CLayerDlg::InitList()
{
    // Rows, columns, colours and both row memories are cleared, so no row can be skipped as
    // "already shown" against rows that no longer exist.
    m_list->DeleteAllItems();
    m_list->setColumnCount(0);
    m_list->FreeColors();
    m_shownRows.clear();
    m_heldRows.clear();
    *m_stateWords = CurrentLayerStateWords();
    // If the list is not listed, the table is left with no columns and no rows. RefreshRow and
    // ApplyLanguage then do nothing.
    if (!m_layers.Listed())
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
    // Painting is switched off while kLayerCount rows are inserted and written, and it is switched
    // back on after the last write.
    m_list->setUpdatesEnabled(false);
    for (int id = 0; id < kLayerCount; ++id) {
        // Each row gets its number as text (counting from 1) and its id as item data. The two
        // state cells are replaced by LayerStateCell objects, which read the shared words whenever
        // they are shown.
        m_list->InsertItem(id, QString::number(id + 1));
        m_list->SetItemData(id, quintptr(id));
        m_list->setItem(id, kLayerColOnOff, new LayerStateCell(m_stateWords, true));
        m_list->setItem(id, kLayerColBorder, new LayerStateCell(m_stateWords, false));
    }
    // New rows show the records now, held or not; what is stored during a
    // hold waits for the release.
    const InputTable &inputs = m_layers.Inputs();
    // Only layers for which HasLayerRow holds are written. Any other row keeps only its number.
    for (int id = 0; id < kLayerCount; ++id)
        if (const _LAYER_INFO *layer = m_layers.canvasList().Layer(id); layer && HasLayerRow(*layer, inputs))
            WriteRow(id, *layer, LayerSourceText(*layer, inputs));
    m_list->setUpdatesEnabled(true);
}

void CLayerDlg::ApplyLanguage()
{
    // The cells are relabelled only when the words differ from those the cells read now.
    if (const LayerStateWords words = CurrentLayerStateWords(); words != *m_stateWords)
        RelabelStateCells(words);
    if (!m_layers.Listed())
        return;
    const int columns = std::min(int(kLayerColumnCount), m_list->columnCount());
    QStringList headings;
    for (int column = 0; column < columns; ++column)
        headings.append(LoadLangString(QStringLiteral("IDS_LAYERLIST_COL%1").arg(column)));
    m_list->SetColumnHeadings(headings);
    // A longer heading (a translation) widens its column rather than being
    // cut; a shorter one keeps the width, so switching back moves no column
    // and the rows below repaint nothing.
    const QFontMetrics metrics(SkinFont(kHeaderFontHeight, QFont::Bold));
    int firstWidened = -1;
    for (int column = 0; column < columns; ++column) {
        const QString &heading = headings[column];
        if (heading.isEmpty())
            continue;
        const int shown = m_list->columnWidth(column);
        // A column takes the largest of its starting width, its current width, and the heading's
        // advance plus 12. For example, a column at 110 with a heading 130 wide becomes 142. A
        // later heading 80 wide leaves it at 142.
        const int wanted = std::max({kColumnWidths[column], shown, metrics.horizontalAdvance(heading) + 12});
        if (wanted != shown) {
            m_list->setColumnWidth(column, wanted);
            if (firstWidened < 0)
                firstWidened = column;
        }
    }
    // The table moves the cells right of a widened column only at a later
    // timer; until then they would show at their old places.
    if (firstWidened >= 0) {
        QWidget *rows = m_list->viewport();
        // The position is clamped at 0 for a column scrolled off to the left. The repaint then
        // covers everything from that column to the viewport's right edge.
        const int left = std::max(0, m_list->columnViewportPosition(firstWidened));
        rows->update(QRect(left, 0, rows->width() - left, rows->height()));
    }
    // The list repaints its own header; here only the caption may change.
    if (const QString title = LoadLangString(u"IDS_LAYERLIST_TITLE"); !title.isEmpty() && title != m_strTitle) {
        // The caption rectangle is worked out from both the old title and the new one, so it is
        // asked for before m_strTitle is replaced.
        update(PanelCaptionTextRect(width(), m_strTitle, title));
        m_strTitle = title;
    }
}

// In place: rows, selection and scroll stay, and a cell keeps the state it
// shows, a held row's included. Each row still shows the record it was
// written from. The cells read the words when shown: nothing is written into
// them, and only the two columns repaint.
void CLayerDlg::RelabelStateCells(const LayerStateWords &words)
{
    *m_stateWords = words;
    // With no rows there is nothing to repaint. Otherwise only the viewport strips of the two
    // state columns are updated.
    if (m_list->rowCount() == 0)
        return;
    QWidget *rows = m_list->viewport();
    for (int column : {kLayerColOnOff, kLayerColBorder})
        rows->update(QRect(m_list->columnViewportPosition(column), 0, m_list->columnWidth(column), rows->height()));
}

void CLayerDlg::RefreshRow(int id)
{
    // Changes that arrive before the list is built, or for ids outside the rows, are ignored.
    if (!m_layers.Listed() || id < 0 || id >= m_list->rowCount())
        return;
    ShowRow(id);
}

void CLayerDlg::ShowRow(int id)
{
    const _LAYER_INFO *layer = m_layers.canvasList().Layer(id);
    if (!layer || id >= m_list->rowCount())
        return;
    const InputTable &inputs = m_layers.Inputs();
    // While rows are held, the latest record and its source text replace any earlier snapshot for
    // that id. The vector grows to kLayerCount the first time it is needed. A layer without a row
    // is neither written now nor held.
    if (m_layers.RowsHeld()) {
        // Its texts are made at the release, from the record as shown now.
        if (HasLayerRow(*layer, inputs)) {
            if (m_heldRows.size() <= std::size_t(id))
                m_heldRows.resize(std::size_t(kLayerCount));
            m_heldRows[std::size_t(id)] = HeldRow{*layer, LayerSourceText(*layer, inputs)};
        }
        return;
    }
    if (HasLayerRow(*layer, inputs))
        WriteRow(id, *layer, LayerSourceText(*layer, inputs));
}

void CLayerDlg::WriteRow(int id, const _LAYER_INFO &layer, const QString &source)
{
    if (id < 0)
        return;
    const std::size_t at = std::size_t(id);
    // The write is skipped only when both the source text and the record match the last write. A
    // record whose source text changed because the input table changed is still rewritten.
    if (at < m_shownRows.size() && m_shownRows[at] && m_shownRows[at]->source == source
        && SameLayerRow(m_shownRows[at]->layer, layer))
        return; // the row shows this already (a load stores every record, most as they were)
    // The texts, the open colour and the border colour all come from one LayerRowView built from
    // the record, the source text and the words in use now.
    const LayerRowView row = LayerRowWith(layer, source, *m_stateWords);
    for (int column = 0; column < kLayerColumnCount; ++column)
        m_list->SetItemText(id, column, row.texts[std::size_t(column)]);
    const COLORREF state = row.open ? kLayerOpenText : kLayerClosedText;
    m_list->SetItemTextColor(id, kLayerColNumber, state);
    m_list->SetItemTextColor(id, kLayerColOnOff, state);
    m_list->SetItemBkColor(id, row.borderColour);
    // The record is stored after the cells are written, because each cell write emits dataChanged,
    // and that would clear the entry straight away. It is stored only when the row exists and
    // every column is present, so a write made before the columns exist is never skipped later.
    if (id < m_list->rowCount() && m_list->columnCount() >= kLayerColumnCount) {
        // The memory is sized to the current row count, since structural changes clear it.
        if (m_shownRows.size() != std::size_t(m_list->rowCount()))
            m_shownRows.resize(std::size_t(m_list->rowCount()));
        m_shownRows[at] = HeldRow{layer, source};
    }
}

void CLayerDlg::WriteHeldRows()
{
    // m_heldRows is emptied before writing, so a hold that starts during these writes begins with
    // no stale rows. Rows beyond the current row count are skipped.
    std::vector<std::optional<HeldRow>> rows = std::exchange(m_heldRows, {});
    for (std::size_t id = 0; id < rows.size(); ++id)
        if (rows[id] && int(id) < m_list->rowCount())
            WriteRow(int(id), rows[id]->layer, rows[id]->source);
}

void CLayerDlg::ShowMovedRows(int to)
{
    // A move can shift many layers, so every row is shown again. WriteRow skips rows that did not
    // change, and while rows are held the records only become snapshots. The list then scrolls to
    // the row at `to`.
    for (int id = 0; id < kLayerCount; ++id)
        ShowRow(id);
    m_list->scrollToItem(m_list->item(to, 0));
}

void CLayerDlg::SelectLayerRow(int id)
{
    if (id < 0 || id >= m_list->rowCount())
        return;
    // The flag makes the currentCellChanged handler ignore the move, so the selection is not
    // passed back to LayerList as a click.
    m_bSelecting = true;
    if (m_list->currentRow() != id)
        m_list->setCurrentCell(id, 0);
    m_list->selectRow(id);
    m_list->scrollToItem(m_list->item(id, 0));
    m_bSelecting = false;
}

void CLayerDlg::OnListClick(int row)
{
    m_layers.ChooseRow(row);
}

bool CLayerDlg::OnListCellEdited(int row, int column)
{
    // LayerList receives the text as the cell shows it now and decides whether to accept it.
    return m_layers.EditCell(row, column, m_list->GetItemText(row, column));
}

void CLayerDlg::OnListSourceSelect(std::uint32_t data, int row)
{
    m_layers.SelectSource(data, row);
}

void CLayerDlg::OnListDblClk(int row, int column)
{
    const _LAYER_INFO *layer = m_layers.canvasList().Layer(row);
    if (!layer)
        return;
    if (column == kLayerColBorder) {
        // The chooser starts from the layer's border colour. No chooser, or no colour chosen,
        // leaves the layer as it is. A double-click on any other column does nothing.
        const std::optional<QColor> chosen = m_chooseColour ? m_chooseColour(BorderColour(*layer)) : std::nullopt;
        if (chosen)
            m_layers.SetBorderColour(row, chosen->red(), chosen->green(), chosen->blue());
    } else if (column == kLayerColOnOff) {
        m_layers.ToggleOpen(row);
    }
}

void CLayerDlg::DropRowOnList(int dragRow, int dropRow)
{
    // rowAt gives -1 below the last row, so a drop there, or any out-of-range row, is ignored.
    if (dragRow < 0 || dropRow < 0 || dragRow >= m_list->rowCount() || dropRow >= m_list->rowCount())
        return;
    m_layers.DropRowOnRow(dragRow, dropRow);
}

// --- keys and row drags

bool CLayerDlg::HandleListKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Presses of these keys are consumed so the list does not act on them. Their releases go on to
    // the list.
    case Qt::Key_Escape: return event->type() == QEvent::KeyPress;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Every press, auto-repeated ones included, nudges the selected layer. Only the release
        // that ends the hold sends it. Returning true in both cases keeps the arrows from moving
        // the list's current cell.
        if (event->type() == QEvent::KeyPress) {
            m_layers.NudgeSelected(key->key());
        } else if (!key->isAutoRepeat()) {
            m_layers.SendSelected();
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
        // Only a left press records a row, and the press itself is not consumed, so the list still
        // selects the row as usual.
        m_nPressRow = mouse->button() == Qt::LeftButton ? m_list->rowAt(mouse->position().toPoint().y()) : -1;
        m_pressPoint = global;
        return false;
    case QEvent::MouseMove:
        if (m_nPressRow < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!m_bDragging) {
            // A drag starts only after the pointer travels QApplication::startDragDistance. With
            // more than one row selected, the press is dropped and no drag happens until the next
            // press.
            if ((global - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
                return false;
            if (m_list->selectionModel()->selectedRows().size() > 1) {
                m_nPressRow = -1;
                return false;
            }
            m_bDragging = true;
            // The dragged layer becomes the canvas's selected layer once the drag starts.
            m_layers.canvasList().SetSelectedLayer(m_nPressRow);
        }
        // The cursor is forbidden over the canvas when the dragged layer is already open. It is an
        // arrow over the list or the canvas, and forbidden everywhere else.
        m_list->viewport()->setCursor(m_layers.OverCanvas(global) && m_layers.canvasList().Layer(m_nPressRow)->isOpen()
                                          ? Qt::ForbiddenCursor
                                          : (m_list->viewport()->rect().contains(mouse->position().toPoint())
                                                     || m_layers.OverCanvas(global)
                                                 ? Qt::ArrowCursor
                                                 : Qt::ForbiddenCursor));
        return true;
    case QEvent::MouseButtonRelease: {
        // The drag state is cleared before the drop is handled, so a release without a real drag
        // falls through to the list as a normal click.
        const int row = m_nPressRow;
        const bool dragged = m_bDragging;
        m_nPressRow = -1;
        m_bDragging = false;
        if (!dragged)
            return false;
        m_list->viewport()->unsetCursor();
        const QPoint onList = m_list->viewport()->mapFromGlobal(global);
        // A release over the list drops the row on the row under the pointer. Anywhere else,
        // LayerList gets the global point and decides what a drop on the canvas does.
        if (m_list->viewport()->rect().contains(onList))
            DropRowOnList(row, m_list->rowAt(onList.y()));
        else
            m_layers.DropRowOnCanvas(row, global);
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
    // The panel is marked opaque-painting, so the whole rect is filled before the caption is
    // drawn.
    painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    DrawPanelCaption(painter, width(), m_strTitle);
}

void CLayerDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    // The list fills everything below the caption. Its height is clamped at 0 for a panel shorter
    // than the caption.
    m_list->setGeometry(0, kPanelCaptionHeight, width(), std::max(0, height() - kPanelCaptionHeight));
}

void CLayerDlg::closeEvent(QCloseEvent *event)
{
    // The close is ignored, so the panel is only hidden and can be shown again with its rows
    // intact.
    event->ignore();
    hide();
    emit buttonStateChanged(true);
    emit panelClosed();
}

void CLayerDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The helper gives a state only for changes that affect the navigation button. Other changes
    // emit nothing.
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

void CLayerDlg::mousePressEvent(QMouseEvent *event)
{
    // A press that starts a frame drag is not passed on to the base class.
    if (!StartFrameDragAt(this, event->globalPosition().toPoint(), event->button()))
        QWidget::mousePressEvent(event);
}

} // namespace slate
