#pragma once

#include <QString>

#include <vector>

namespace slate::platform {

// The texts of a sheet's first columns in one flat table, rows and columns
// counted from 1: row r's cells follow each other from (r - 1) * columns, so
// a cell is found by its index, never by a search, and the table is one
// allocation rather than one a cell. It holds the rows up to the last one
// given a text, so it takes at most rows × columns slots.
class WorkbookCells {
public:
    WorkbookCells() = default;
    explicit WorkbookCells(int columns) : m_columns(columns > 0 ? columns : 0) {}

    int Columns() const { return m_columns; }
    // The last row with a slot; 0 for an empty table.
    int Rows() const { return m_columns == 0 ? 0 : int(m_texts.size()) / m_columns; }
    // Cells holding a text.
    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // An empty text for a cell without one or outside the table.
    const QString &Text(int row, int column) const;
    // Gives the cell at row (from 1) and column (1 .. Columns()) its text,
    // an empty one clearing it; false, with nothing changed, outside those.
    bool Set(int row, int column, QString text);

private:
    int m_columns = 0;
    int m_count = 0;
    std::vector<QString> m_texts;
};

} // namespace slate::platform
