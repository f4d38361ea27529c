#pragma once

#include "controls/SkinColors.h"

#include <cstdint>
#include <unordered_map>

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
    // A cell's key: row and column in one number, looked up per painted cell.
    static std::uint64_t CellKey(int row, int column)
    {
        return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(column);
    }

    std::unordered_map<int, COLORREF> m_columnBackgrounds;
    std::unordered_map<std::uint64_t, COLORREF> m_cellBackgrounds;
    std::unordered_map<int, COLORREF> m_columnText;
    std::unordered_map<std::uint64_t, COLORREF> m_cellText;
};

} // namespace slate
