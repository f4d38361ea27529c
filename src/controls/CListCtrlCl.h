#pragma once

#include "controls/ListColorTable.h"
#include "controls/SkinColors.h"

#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace slate {

class CDropButton;
class InputTable;
class CHeaderCtrlCl;
class CMyEdit;

// The report list of the dark windows: every cell drawn in bold Arial with
// colours per column and per cell, a light yellow selected row, the gradient
// header, and in-place editing of chosen columns that reports
// listCellEdited(row, column) once the edit is committed (Enter, or leaving the
// edit); Escape drops it. Source columns get a drop-down input picker instead,
// which reports listSourceSelected(data, row) for the chosen input.
class CListCtrlCl : public QTableWidget
{
    Q_OBJECT
public:
    enum ColumnFormat { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
    static constexpr int kEditControlId = 0xFFFF;
    static constexpr int kPickerControlId = 0x7FFF;
    static constexpr int kMaxSpecialColumns = 100;

    explicit CListCtrlCl(QWidget *parent = nullptr);
    ~CListCtrlCl() override;

    CHeaderCtrlCl *Header() const { return m_header; }

    int InsertColumn(int column, const QString &heading, int format = LVCFMT_LEFT, int width = 80);
    // Relabels a column: the header paints the new title.
    void SetColumnHeading(int column, const QString &heading);
    // Relabels the first columns at once; an empty title leaves its column's as it was.
    void SetColumnHeadings(const QStringList &headings);
    int InsertItem(int row, const QString &text);
    bool SetItemText(int row, int column, const QString &text);
    QString GetItemText(int row, int column) const;
    void SetItemData(int row, quintptr data);
    quintptr GetItemData(int row) const;
    int GetItemCount() const { return rowCount(); }
    void DeleteAllItems() { setRowCount(0); }
    bool DeleteItem(int row);
    int GetSelectionMark() const;
    void SetSelectionMark(int row);

    void SetHeaderBkColor(int r, int g, int b, int step);
    void SetHeaderBkColor(int r, int g, int b);
    void SetHeaderTextColor(COLORREF colour);
    void SetHeaderHeight(float scale);
    void SetHeaderFontHW(int height, int width);
    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    void SetFontHW(int height, int width);
    // The font the rows are painted in, for fitting columns to them.
    QFont RowFont() const;
    void SetRowHeight(int pixels);
    void SetColColor(int column, COLORREF colour) { m_colors.SetColColor(column, colour); viewport()->update(); }
    void SetColTextColor(int column, COLORREF colour) { m_colors.SetColTextColor(column, colour); viewport()->update(); }
    void SetItemTextColor(int row, int column, COLORREF colour)
    {
        m_colors.SetItemTextColor(row, column, colour);
        viewport()->update();
    }
    void SetItemBkColor(int row, COLORREF colour) { m_colors.SetItemBkColor(row, colour); viewport()->update(); }
    void FreeColors() { m_colors.FreeColors(); viewport()->update(); }
    void SetNoHighlightColumn(int column) { m_noHighlightColumn = column; viewport()->update(); }
    void SetSelectionColors(COLORREF background, COLORREF text);
    void AddEditColumn(int column);
    void AddDropListColumn(int column);
    // Tells the input picker which entry a row's source is: the source's
    // PortId * 10 + area, or 0xFFFF for none. Read each time the picker opens.
    void SetRowSourceData(std::function<std::uint32_t(int row)> rowSource) { m_rowSource = std::move(rowSource); }
    // The inputs the picker offers (the program's input table); none without.
    void SetInputTable(const InputTable *inputs) { m_inputs = inputs; }
    void SetOnlyEditColumn(int column) { m_onlyEditColumn = column; }
    void EnableOnlyEditColumn(bool enable) { m_onlyEditEnabled = enable; }

    // The in-place edit, created on first use; null before.
    CMyEdit *InPlaceEdit() const { return m_edit; }
    // The input picker, created on first use; null before.
    CDropButton *InputPicker() const { return m_picker; }
    int EditRow() const { return m_editRow; }
    int EditColumn() const { return m_editColumn; }
    // Opens the input picker or the in-place edit over a cell, as a double-click
    // does; false when the cell is not editable.
    bool BeginEdit(int row, int column);

    // Draws one cell; the item delegate calls it.
    void PaintCell(QPainter *painter, const QRect &rect, int row, int column) const;

signals:
    // WM_LIST_CELL_EDITED
    void listCellEdited(int row, int column);
    // WM_LIST_SOURCE_SELECT: data of the chosen picker entry (PortId * 10 + area, 0xFFFF for "N/A").
    void listSourceSelected(int data, int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isEditColumn(int column) const;
    bool isPickerColumn(int column) const;
    void openPicker(int row, int column);
    void refillPicker();
    void onPickerChoice(int controlId, int index);
    void commitEdit();
    void cancelEdit();
    QTableWidgetItem *cell(int row, int column);

    CHeaderCtrlCl *m_header;
    ListColorTable m_colors;
    int m_rowHeight = 0;
    int m_rowFontHeight = 15;
    int m_rowFontWidth = 0;
    COLORREF m_textColour = 0;
    COLORREF m_background = skin::kBackground;
    COLORREF m_selectionColour = skin::kSelection;
    COLORREF m_selectedTextColour = skin::kFrame;
    int m_noHighlightColumn = -1;
    CMyEdit *m_edit = nullptr;
    int m_editRow = -1;
    int m_editColumn = -1;
    std::vector<int> m_editColumns;
    CDropButton *m_picker = nullptr;
    std::vector<int> m_pickerColumns;
    std::function<std::uint32_t(int row)> m_rowSource;
    const InputTable *m_inputs = nullptr;
    int m_onlyEditColumn = -1;
    bool m_onlyEditEnabled = true;
};

// Gives a plain table new column headings (the items are made when missing)
// and lays it out once, at once: each heading item's own change signal would
// queue a layout of the whole table that measures its header again and
// repaints every row. False when every heading was already shown.
bool SetTableHeadings(QTableWidget &table, const QStringList &headings);

} // namespace slate
