/*
 * Implements the skinned list on a table widget. A custom header draws the columns, and one
 * delegate sends every cell's painting to PaintCell. Each row's data word lives on its column-0
 * item under a private role. Cells in edit columns are edited in place by one CMyEdit laid over
 * the cell. Cells in picker columns use one CDropButton whose list is refilled from the input
 * table. Both share m_editRow/m_editColumn, which are -1 when nothing is open. A commit writes the
 * cell and emits listCellEdited; a picker choice emits listSourceSelected. Heading changes
 * relayout once, with model signals held back.
 */
#include "controls/CListCtrlCl.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CHeaderCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/ControlIdMap.h"
#include "controls/DropItemData.h"
#include "controls/InputPickerEntries.h"
#include "controls/SkinFonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace slate {

namespace {
// The role under which SetItemData stores a row's data word on its column-0 item.
constexpr int kRowDataRole = Qt::UserRole + 7;

class ListCellDelegate : public QStyledItemDelegate
{
public:
    explicit ListCellDelegate(CListCtrlCl *list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style option's state is ignored; PaintCell works out selection itself from the
        // selection model.
        m_list->PaintCell(p, option.rect, index.row(), index.column());
    }

private:
    CListCtrlCl *m_list;
};
} // namespace

CListCtrlCl::CListCtrlCl(QWidget *parent) : QTableWidget(parent), m_header(new CHeaderCtrlCl(this))
{
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setItemDelegate(new ListCellDelegate(this));
    // Applies the default background through SetBkColor so the palette's Base matches it from the
    // start.
    SetBkColor(m_background);
}

CListCtrlCl::~CListCtrlCl() = default;

int CListCtrlCl::InsertColumn(int column, const QString &heading, int format, int width)
{
    // Columns are appended; the format string gets one character per column.
    m_header->AddColumn(heading, format == LVCFMT_LEFT ? QLatin1Char('0') : QLatin1Char('1'));
    // An out-of-range position is clamped: column 99 in a 3-column list lands at 3.
    const int at = std::clamp(column, 0, columnCount());
    insertColumn(at);
    setHorizontalHeaderItem(at, new QTableWidgetItem(heading));
    setColumnWidth(at, width);
    return at;
}

void CListCtrlCl::SetColumnHeading(int column, const QString &heading)
{
    // Columns that do not exist are ignored.
    if (column < 0 || column >= columnCount())
        return;
    m_header->SetHeading(column, heading);
    if (QTableWidgetItem *item = horizontalHeaderItem(column))
        item->setText(heading);
    updateGeometries(); // another script may need another header height
}

// Headings changed with the model's signals held back (each item's change
// would queue a layout of the whole table that measures it all again), then
// the header told once and the table laid out at once. `change(column)` sets
// one heading and says whether it changed.
template <class Change>
static bool ChangeHeadingsQuietly(QTableWidget &table, int columns, Change change)
{
    // first and last bound the changed columns, so changes to columns 1 and 3 report 1..3 in a
    // single headerDataChanged.
    int first = -1;
    int last = -1;
    {
        const QSignalBlocker quiet(table.model());
        for (int column = 0; column < columns; ++column) {
            if (!change(column))
                continue;
            first = first < 0 ? column : first;
            last = column;
        }
    }
    // When nothing changed, there is no header notice and no relayout.
    if (first < 0)
        return false;
    table.horizontalHeader()->headerDataChanged(Qt::Horizontal, first, last);
    // Protected in the view; a slot, so the table's own override runs.
    QMetaObject::invokeMethod(&table, "updateGeometries", Qt::DirectConnection);
    return true;
}

void CListCtrlCl::SetColumnHeadings(const QStringList &headings)
{
    // The header's height is measured over every title: once for all of
    // them, not once per column.
    ChangeHeadingsQuietly(*this, std::min(int(headings.size()), columnCount()), [&](int column) {
        // Empty entries keep the old title, and unchanged ones cost nothing.
        const QString &heading = headings[column];
        if (heading.isEmpty() || heading == m_header->Heading(column))
            return false;
        m_header->SetHeading(column, heading);
        if (QTableWidgetItem *item = horizontalHeaderItem(column))
            item->setText(heading);
        return true;
    });
}

bool SetTableHeadings(QTableWidget &table, const QStringList &headings)
{
    // Works on any QTableWidget. It creates missing header items and, unlike the list's own
    // version, applies empty strings too.
    return ChangeHeadingsQuietly(table, std::min(int(headings.size()), table.columnCount()), [&](int column) {
        QTableWidgetItem *item = table.horizontalHeaderItem(column);
        if (item && item->text() == headings[column])
            return false;
        if (!item) {
            item = new QTableWidgetItem;
            table.setHorizontalHeaderItem(column, item);
        }
        item->setText(headings[column]);
        return true;
    });
}

QTableWidgetItem *CListCtrlCl::cell(int row, int column)
{
    // Outside the table this gives nullptr. Inside, it makes the item on demand, so setters work
    // on cells that were never filled.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    return it;
}

int CListCtrlCl::InsertItem(int row, const QString &text)
{
    // The row height is applied only after SetRowHeight set a positive value; otherwise the
    // default section size stands.
    const int at = std::clamp(row, 0, rowCount());
    insertRow(at);
    if (m_rowHeight > 0)
        setRowHeight(at, m_rowHeight);
    if (QTableWidgetItem *it = cell(at, 0))
        it->setText(text);
    return at;
}

bool CListCtrlCl::SetItemText(int row, int column, const QString &text)
{
    QTableWidgetItem *it = cell(row, column);
    if (!it)
        return false;
    it->setText(text);
    return true;
}

QString CListCtrlCl::GetItemText(int row, int column) const
{
    // Uses item() rather than cell(), so reading never creates items; a missing cell reads as
    // empty.
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void CListCtrlCl::SetItemData(int row, quintptr data)
{
    // The data goes on column 0. With no columns, cell() gives null and the value is dropped.
    if (QTableWidgetItem *it = cell(row, 0))
        it->setData(kRowDataRole, QVariant::fromValue<quintptr>(data));
}

quintptr CListCtrlCl::GetItemData(int row) const
{
    const QTableWidgetItem *it = item(row, 0);
    // Rows without data, or out of range, give 0.
    return it ? it->data(kRowDataRole).value<quintptr>() : 0;
}

bool CListCtrlCl::DeleteItem(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

int CListCtrlCl::GetSelectionMark() const
{
    const auto rows = selectionModel()->selectedRows();
    // With single selection this is the selected row, or -1 when none is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CListCtrlCl::SetSelectionMark(int row)
{
    // A negative row clears the selection.
    if (row < 0)
        clearSelection();
    else
        selectRow(row);
}

void CListCtrlCl::SetHeaderBkColor(int r, int g, int b, int step)
{
    m_header->SetStartColor(r, g, b);
    m_header->SetStep(step);
}

// This overload leaves the header's step as it was.
void CListCtrlCl::SetHeaderBkColor(int r, int g, int b)
{
    m_header->SetStartColor(r, g, b);
}

void CListCtrlCl::SetHeaderTextColor(COLORREF colour)
{
    m_header->SetTextColor(colour);
}

void CListCtrlCl::SetHeaderHeight(float scale)
{
    m_header->SetHeightScale(scale);
}

void CListCtrlCl::SetHeaderFontHW(int height, int width)
{
    m_header->SetFontHW(height, width);
}

void CListCtrlCl::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    viewport()->update();
}

void CListCtrlCl::SetBkColor(COLORREF colour)
{
    m_background = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorFromRef(colour));
    setPalette(pal);
    viewport()->update();
}

void CListCtrlCl::SetFontHW(int height, int width)
{
    m_rowFontHeight = height;
    m_rowFontWidth = width;
    viewport()->update();
}

QFont CListCtrlCl::RowFont() const { return SkinFont(m_rowFontHeight, QFont::Bold); }

void CListCtrlCl::SetRowHeight(int pixels)
{
    m_rowHeight = pixels;
    if (pixels > 0) {
        // A minimum of 1 lets small heights take effect instead of being raised to the style's
        // minimum section size.
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(pixels);
        for (int r = 0; r < rowCount(); ++r)
            setRowHeight(r, pixels);
    }
}

void CListCtrlCl::SetSelectionColors(COLORREF background, COLORREF text)
{
    m_selectionColour = background;
    m_selectedTextColour = text;
    viewport()->update();
}

void CListCtrlCl::AddEditColumn(int column)
{
    // Once kMaxSpecialColumns are registered, further calls are ignored. Duplicates are not
    // filtered.
    if (int(m_editColumns.size()) < kMaxSpecialColumns)
        m_editColumns.push_back(column);
}

void CListCtrlCl::AddDropListColumn(int column)
{
    if (int(m_pickerColumns.size()) < kMaxSpecialColumns)
        m_pickerColumns.push_back(column);
}

bool CListCtrlCl::isEditColumn(int column) const
{
    return std::find(m_editColumns.begin(), m_editColumns.end(), column) != m_editColumns.end();
}

bool CListCtrlCl::isPickerColumn(int column) const
{
    return std::find(m_pickerColumns.begin(), m_pickerColumns.end(), column) != m_pickerColumns.end();
}

void CListCtrlCl::PaintCell(QPainter *p, const QRect &rect, int row, int column) const
{
    // Selection is by row, so every cell of a selected row takes the highlight.
    const bool selected = selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
    COLORREF text = m_textColour;
    p->save();
    // The m_noHighlightColumn cell keeps its per-cell background even in a selected row. Its text
    // uses the selected colour for columns past 0 and the plain text colour for column 0.
    if (selected && column != m_noHighlightColumn) {
        p->fillRect(rect, ColorFromRef(m_selectionColour));
        text = m_selectedTextColour;
    } else {
        p->fillRect(rect, ColorFromRef(m_colors.Background(row, column, m_background)));
        if (!selected)
            text = m_colors.TextColor(row, column, m_textColour);
        else if (column > 0)
            text = m_selectedTextColour; // the highlighted cell before it left this colour set
    }
    QFont font = RowFont();
    p->setFont(font);
    p->setPen(ColorFromRef(text));
    const Qt::Alignment align = m_header->ColumnAlignment(column);
    QRect textRect = rect;
    if (align & Qt::AlignLeft)
        textRect.setLeft(rect.left() + 2);
    else if (align & Qt::AlignRight)
        textRect.setRight(rect.right() - 2);
    const QString shown = GetItemText(row, column);
    p->drawText(textRect, int(align) | Qt::TextSingleLine,
                QFontMetrics(font).elidedText(shown, Qt::ElideRight, textRect.width()));
    p->restore();
}

bool CListCtrlCl::BeginEdit(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    // Picker columns open whatever the edit rules say, and count as handled.
    if (isPickerColumn(column)) {
        openPicker(row, column);
        return true;
    }
    // With m_onlyEditColumn at -1 any edit column opens. Set to 2, only column 2 opens, and only
    // while m_onlyEditEnabled is true.
    const bool allowed = isEditColumn(column)
                         && (m_onlyEditColumn == -1 || (column == m_onlyEditColumn && m_onlyEditEnabled));
    if (!allowed)
        return false;
    if (m_picker)
        m_picker->hide();
    m_editRow = row;
    m_editColumn = column;
    // The edit is made once, as a child of the viewport. Escape is caught by the event filter,
    // Return commits, and losing focus commits only while it is shown, so the hide inside
    // commitEdit does not commit twice.
    if (!m_edit) {
        m_edit = new CMyEdit(viewport());
        SetControlId(m_edit, kEditControlId);
        m_edit->setAlignment(Qt::AlignCenter);
        m_edit->installEventFilter(this);
        connect(m_edit, &QLineEdit::returnPressed, this, &CListCtrlCl::commitEdit);
        connect(m_edit, &CMyEdit::editKillFocus, this, [this] {
            if (m_edit->isVisible())
                commitEdit();
        });
    }
    m_edit->setFont(SkinFont(m_rowFontHeight, QFont::Bold));
    m_edit->setText(GetItemText(row, column));
    // Laid exactly over the cell's rectangle in viewport coordinates.
    m_edit->setGeometry(visualRect(model()->index(row, column)));
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
    return true;
}

void CListCtrlCl::openPicker(int row, int column)
{
    if (m_edit)
        m_edit->hide();
    m_editRow = row;
    m_editColumn = column;
    const QRect cellRect = visualRect(model()->index(row, column));
    if (!m_picker) {
        // Made once. The N/A entry carries kPickerNoSource so rows without a source can be
        // preselected.
        m_picker = new CDropButton;
        m_picker->Create(QStringLiteral("N/A"), cellRect, viewport(), kPickerControlId);
        CDropList *list = m_picker->List();
        list->SetBkColor(skin::kBackground);
        list->SetHighlightBrush();
        list->SetItemData(list->AddItem(QStringLiteral("N/A")), kPickerNoSource);
        connect(m_picker, &CDropButton::dropListSelect, this, &CListCtrlCl::onPickerChoice);
    }
    refillPicker();
    // Preselects the row's current source from the m_rowSource callback, or N/A when no callback
    // is set.
    SelectDropItemByData(m_picker, m_rowSource ? m_rowSource(row) : kPickerNoSource);
    m_picker->setGeometry(cellRect);
    m_picker->show();
    m_picker->raise();
    m_picker->setFocus(Qt::OtherFocusReason);
}

void CListCtrlCl::refillPicker()
{
    if (!m_inputs)
        return;
    const std::vector<InputPickerEntry> entries = InputPickerEntries(*m_inputs);
    if (entries.empty())
        return; // nothing reported yet: keep what the picker offered before
    CDropList *list = m_picker->List();
    // Once entries exist, the list holds only them; the N/A entry added at creation is cleared
    // here.
    list->ResetContent();
    for (const InputPickerEntry &entry : entries)
        list->SetItemData(list->AddItem(entry.text), entry.data);
}

void CListCtrlCl::onPickerChoice(int controlId, int index)
{
    // Choices from other drop buttons, or arriving when no cell is open, are ignored.
    if (controlId != kPickerControlId || m_editRow < 0 || m_editColumn < 0)
        return;
    const int row = m_editRow;
    if (row >= rowCount() || m_editColumn >= columnCount())
        return; // the row went away while the list was open
    const std::uint32_t data = m_picker->List()->GetItemData(index);
    // An empty table stands in when no inputs are set, so the cell text can still be built.
    static const InputTable noInputs;
    SetItemText(row, m_editColumn, InputPickerCellText(data, m_inputs ? *m_inputs : noInputs));
    // Emitted after the cell text is written, with the entry's data word as the source.
    emit listSourceSelected(int(data), row);
}

void CListCtrlCl::commitEdit()
{
    if (!m_edit || m_editRow < 0 || m_editColumn < 0)
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    // Forget the cell first: hiding the edit moves the focus, which must not commit again.
    m_editRow = m_editColumn = -1;
    const QString text = m_edit->text();
    m_edit->hide();
    // If the row or column went away while editing, the text is dropped and no signal is sent.
    if (row < rowCount() && column < columnCount()) {
        SetItemText(row, column, text);
        emit listCellEdited(row, column);
    }
}

void CListCtrlCl::cancelEdit()
{
    // Clears the open cell before hiding, so the focus loss from the hide finds nothing to commit.
    m_editRow = m_editColumn = -1;
    if (m_edit)
        m_edit->hide();
}

bool CListCtrlCl::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the edit cancels without writing and gives focus back to the list. The key is
    // consumed so the edit never sees it.
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancelEdit();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void CListCtrlCl::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return; // outside any cell: nothing
    // Cells that cannot be edited get the table's normal double-click handling.
    if (!BeginEdit(index.row(), index.column()))
        QTableWidget::mouseDoubleClickEvent(event);
}

void CListCtrlCl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A left press commits any open edit first. It hides the picker when the open cell is a
        // picker column, and then forgets the cell before the base class changes the selection.
        if (m_edit && m_edit->isVisible())
            commitEdit();
        if (m_picker && isPickerColumn(m_editColumn))
            m_picker->hide();
        m_editRow = m_editColumn = -1;
    }
    QTableWidget::mousePressEvent(event);
}

} // namespace slate
