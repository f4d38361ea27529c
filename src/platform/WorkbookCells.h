#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace slate::platform {

// The texts of a sheet's first columns in one flat table, rows and columns
// counted from 1: row r's cells follow each other from (r - 1) * columns, so
// a cell is found by its index, never by a search. The texts themselves lie
// end to end in one buffer, a text that several cells use once, so that a
// sheet of many cells costs a few allocations, not one a cell. The table
// holds the rows up to the last one given a text: rows × columns slots.
class WorkbookCells {
public:
    // Where a text lies in the buffer; cells given the same piece share it.
    struct Piece {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    WorkbookCells() = default;
    explicit WorkbookCells(int columns) : m_columns(columns > 0 ? columns : 0) {}

    int Columns() const { return m_columns; }
    // The last row with a slot; 0 for an empty table.
    int Rows() const { return m_columns == 0 ? 0 : int(m_slots.size() / std::size_t(m_columns)); }
    // Cells holding a text.
    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // An empty text for a cell without one or outside the table. The view
    // stays valid until the table is changed.
    QStringView Text(int row, int column) const;
    QStringView TextOf(Piece piece) const { return QStringView(m_text).mid(piece.offset, piece.length); }

    // Room for rows, made at once rather than as they come.
    void Reserve(int rows);
    // Puts a text (UTF-8, or already decoded) in the buffer for cells to
    // share; false when the buffer would outgrow what a piece can address.
    bool Add(QByteArrayView utf8, Piece &piece);
    bool Add(QStringView text, Piece &piece);
    // Gives the cell at row (from 1) and column (1 .. Columns()) that piece,
    // an empty one clearing it; false, with nothing changed, outside those.
    bool Place(int row, int column, Piece piece);
    // Add and Place together.
    bool Set(int row, int column, QStringView text);

private:
    std::vector<Piece> m_slots;
    QString m_text;
    int m_columns = 0;
    int m_count = 0;
};

} // namespace slate::platform
