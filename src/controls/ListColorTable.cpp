#include "controls/ListColorTable.h"

namespace slate {

std::optional<COLORREF> ListColorTable::find(const std::vector<ColumnEntry> &list, int column)
{
    for (const auto &e : list)
        if (e.column == column)
            return e.colour;
    return std::nullopt;
}

std::optional<COLORREF> ListColorTable::find(const std::vector<CellEntry> &list, int row, int column)
{
    for (const auto &e : list)
        if (e.row == row && e.column == column)
            return e.colour;
    return std::nullopt;
}

void ListColorTable::set(std::vector<ColumnEntry> &list, int column, COLORREF colour)
{
    for (auto &e : list) {
        if (e.column == column) {
            e.colour = colour;
            return;
        }
    }
    list.push_back({column, colour});
}

void ListColorTable::set(std::vector<CellEntry> &list, int row, int column, COLORREF colour)
{
    for (auto &e : list) {
        if (e.row == row && e.column == column) {
            e.colour = colour;
            return;
        }
    }
    list.push_back({row, column, colour});
}

void ListColorTable::SetColColor(int column, COLORREF colour)
{
    set(m_columnBackgrounds, column, colour);
}

void ListColorTable::SetColTextColor(int column, COLORREF colour)
{
    set(m_columnText, column, colour);
}

void ListColorTable::SetItemTextColor(int row, int column, COLORREF colour)
{
    set(m_cellText, row, column, colour);
}

void ListColorTable::SetItemBkColor(int row, COLORREF colour)
{
    set(m_cellBackgrounds, row, kColourColumn, colour);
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
    if (auto cell = find(m_cellBackgrounds, row, column))
        return *cell;
    if (auto col = find(m_columnBackgrounds, column))
        return *col;
    return listBackground;
}

COLORREF ListColorTable::TextColor(int row, int column, COLORREF defaultText) const
{
    if (auto cell = find(m_cellText, row, column))
        return *cell;
    if (auto col = find(m_columnText, column))
        return *col;
    return defaultText;
}

} // namespace slate
