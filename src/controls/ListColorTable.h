#pragma once

#include "controls/SkinColors.h"

#include <optional>
#include <vector>

namespace slate {

// The colours a skinned list keeps per column and per cell. Entries are keyed
// by row number, so they stay with the row, not with what the row shows.
class ListColorTable
{
public:
    static constexpr int kColourColumn = 8; // the layer table's colour column

    void SetColColor(int column, COLORREF colour);
    void SetColTextColor(int column, COLORREF colour);
    void SetItemTextColor(int row, int column, COLORREF colour);
    // Background of cell (row, kColourColumn).
    void SetItemBkColor(int row, COLORREF colour);
    void FreeColors();

    // The cell's background: the column's, replaced by the cell's when set.
    COLORREF Background(int row, int column, COLORREF listBackground) const;
    // The cell's text colour in a row that is not selected.
    COLORREF TextColor(int row, int column, COLORREF defaultText) const;

private:
    struct ColumnEntry
    {
        int column;
        COLORREF colour;
    };
    struct CellEntry
    {
        int row;
        int column;
        COLORREF colour;
    };
    static std::optional<COLORREF> find(const std::vector<ColumnEntry> &list, int column);
    static std::optional<COLORREF> find(const std::vector<CellEntry> &list, int row, int column);
    static void set(std::vector<ColumnEntry> &list, int column, COLORREF colour);
    static void set(std::vector<CellEntry> &list, int row, int column, COLORREF colour);

    std::vector<ColumnEntry> m_columnBackgrounds;
    std::vector<CellEntry> m_cellBackgrounds;
    std::vector<ColumnEntry> m_columnText;
    std::vector<CellEntry> m_cellText;
};

} // namespace slate
