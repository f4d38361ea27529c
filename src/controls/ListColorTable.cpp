/*
 * Keeps per-column and per-cell colours in four maps that painting reads back. A cell's own entry
 * beats its column's, which beats the default the caller passes. FreeColors empties all four maps
 * together.
 */
#include "controls/ListColorTable.h"

namespace slate {

void ListColorTable::SetColColor(int column, COLORREF colour)
{
    m_columnBackgrounds[column] = colour;
}

void ListColorTable::SetColTextColor(int column, COLORREF colour)
{
    m_columnText[column] = colour;
}

void ListColorTable::SetItemTextColor(int row, int column, COLORREF colour)
{
    m_cellText[CellKey(row, column)] = colour;
}

void ListColorTable::SetItemBkColor(int row, COLORREF colour)
{
    // A row background is stored under the colour column only, so Background returns it only for
    // cells in that column; other columns fall back to the column colour or the list's.
    m_cellBackgrounds[CellKey(row, kColourColumn)] = colour;
}

void ListColorTable::FreeColors()
{
    m_columnBackgrounds.clear();
    m_cellBackgrounds.clear();
    m_columnText.clear();
    m_cellText.clear();
}

COLORREF ListColorTable::Background(int row, int column, COLORREF listBackground) const
{
    if (const auto cell = m_cellBackgrounds.find(CellKey(row, column)); cell != m_cellBackgrounds.end())
        return cell->second;
    if (const auto col = m_columnBackgrounds.find(column); col != m_columnBackgrounds.end())
        return col->second;
    return listBackground;
}

COLORREF ListColorTable::TextColor(int row, int column, COLORREF defaultText) const
{
    if (const auto cell = m_cellText.find(CellKey(row, column)); cell != m_cellText.end())
        return cell->second;
    if (const auto col = m_columnText.find(column); col != m_columnText.end())
        return col->second;
    return defaultText;
}

} // namespace slate
