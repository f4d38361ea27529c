// What the .xls reader process wrote, taken as outside input: every count
// checked before it is used.
#include "platform/XlsCellStream.h"

#include "platform/XlsCellFormat.h"

#include <QByteArray>
#include <QList>

#include <algorithm>

namespace slate::platform {

namespace {

namespace format = xlscells;

// Bounds a record's row field; a row within this but above limits.maxRows is refused later as too
// large, and only for a cell that keeps a text.
constexpr int kStreamRowLimit = 1048576;
// "t 1048576 16384 123456789" and the like: a record's line is short.
constexpr qsizetype kLongestStreamLine = 64;
// "%.17g" of a double, with room to spare.
constexpr qsizetype kLongestStreamNumber = 32;

// The output read front to back.
class StreamCursor {
public:
    explicit StreamCursor(QByteArrayView bytes) : m_rest(bytes) {}

    bool AtEnd() const { return m_rest.isEmpty(); }

    // The next line without its '\n'; false when none ends within kLongestStreamLine.
    bool Line(QByteArrayView &line)
    {
        // Only the first kLongestStreamLine + 1 bytes are searched, so a 64-byte line with its
        // '\n' is found, while a longer or unterminated one fails without scanning the rest of the
        // output.
        const qsizetype end = m_rest.first(std::min(m_rest.size(), kLongestStreamLine + 1)).indexOf('\n');
        if (end < 0)
            return false;
        line = m_rest.first(end);
        m_rest = m_rest.sliced(end + 1);
        return true;
    }

    // size bytes followed by '\n'.
    bool Bytes(qsizetype size, QByteArrayView &bytes)
    {
        // size equal to what remains leaves no room for the '\n' and fails; with "ab\n" remaining,
        // size 2 gives "ab".
        if (size >= m_rest.size() || m_rest[size] != '\n')
            return false;
        bytes = m_rest.first(size);
        m_rest = m_rest.sliced(size + 1);
        return true;
    }

private:
    QByteArrayView m_rest;
};

// Decimal digits, no sign and no leading zero, at most most; false otherwise.
bool ParseStreamCount(QByteArrayView text, qint64 most, qint64 &value)
{
    // Ten digits at most keep value far inside qint64 before it is compared with most; "0" passes,
    // "01" does not.
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= most;
}

// The fields of a line between single spaces.
QList<QByteArrayView> StreamFields(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    qsizetype from = 0;
    // at runs one past the end to close the last field: "end 3" gives "end" and "3", and a
    // doubled, leading or trailing space gives an empty field that no later check accepts.
    for (qsizetype at = 0; at <= line.size(); ++at) {
        if (at == line.size() || line[at] == ' ') {
            fields.append(line.sliced(from, at - from));
            from = at + 1;
        }
    }
    return fields;
}

WorkbookRead StreamRefused(WorkbookError error)
{
    WorkbookRead result;
    result.error = error;
    return result;
}

WorkbookError StreamErrorNamed(QByteArrayView name)
{
    if (name == QByteArrayView(format::kUnreadable))
        return WorkbookError::Unreadable;
    if (name == QByteArrayView(format::kTooLarge))
        return WorkbookError::TooLarge;
    // Any other reason is taken as not a workbook.
    return WorkbookError::NotAWorkbook;
}

} // namespace

qint64 XlsCellStreamLimit(const WorkbookLimits &limits)
{
    // Three UTF-8 bytes at most a character, a record's line and its number.
    constexpr qint64 kPerCell = kLongestStreamLine + kLongestStreamNumber + 2;
    // The header, one closing line, every sheet character as up to three bytes, and for every
    // possible cell a record line, its number and their two '\n'.
    return qint64(sizeof format::kHeader) + kLongestStreamLine + qint64(limits.maxSheetChars) * 3
           + qint64(limits.maxRows) * limits.maxColumns * kPerCell;
}

WorkbookRead ParseXlsCellStream(QByteArrayView output, const WorkbookLimits &limits)
{
    // Oversized output is refused before any of it is parsed.
    if (output.size() > XlsCellStreamLimit(limits))
        return StreamRefused(WorkbookError::TooLarge);
    const QByteArrayView header(format::kHeader, qsizetype(sizeof format::kHeader - 1));
    if (!output.startsWith(header))
        return StreamRefused(WorkbookError::NotAWorkbook);
    StreamCursor cursor(output.sliced(header.size()));
    WorkbookSheet sheet;
    sheet.cells = WorkbookCells(limits.maxColumns);
    qint64 cells = 0;
    qint64 chars = 0;
    QByteArrayView line;
    while (cursor.Line(line)) {
        const QList<QByteArrayView> fields = StreamFields(line);
        if (fields.size() == 2 && fields[0] == QByteArrayView(format::kEnd)) {
            qint64 told = 0;
            // told may not exceed the cells counted, must equal them, and nothing may follow the
            // end line.
            if (!ParseStreamCount(fields[1], cells, told) || told != cells || !cursor.AtEnd())
                return StreamRefused(WorkbookError::NotAWorkbook);
            WorkbookRead result;
            result.sheet = std::move(sheet);
            return result;
        }
        if (fields.size() == 2 && fields[0] == QByteArrayView(format::kError))
            return StreamRefused(cursor.AtEnd() ? StreamErrorNamed(fields[1]) : WorkbookError::NotAWorkbook);
        const bool number = fields.size() == 4 && fields[0] == QByteArrayView(&format::kNumberCell, 1);
        const bool text = fields.size() == 4 && fields[0] == QByteArrayView(&format::kTextCell, 1);
        qint64 row = 0;
        qint64 column = 0;
        qint64 size = 0;
        QByteArrayView bytes;
        // size is first bounded by the whole output, then Bytes checks it against what remains;
        // column is bounded by maxColumns, the table's own column count, so Set's range check
        // holds.
        if (!(number || text) || !ParseStreamCount(fields[1], kStreamRowLimit, row) || row == 0
            || !ParseStreamCount(fields[2], limits.maxColumns, column) || column == 0
            || !ParseStreamCount(fields[3], output.size(), size) || (number && size > kLongestStreamNumber)
            || !cursor.Bytes(size, bytes))
            return StreamRefused(WorkbookError::NotAWorkbook);
        // Counted before the empty-value skip, so the total matches every record the reader wrote.
        ++cells;
        QString value;
        if (number) {
            bool ok = false;
            const double parsed = QByteArray(bytes.data(), bytes.size()).toDouble(&ok);
            if (!ok)
                return StreamRefused(WorkbookError::NotAWorkbook);
            value = WorkbookNumberText(parsed);
        } else {
            // Three bytes at most make one character: longer is too long.
            if (size > qint64(limits.maxCellChars) * 3)
                return StreamRefused(WorkbookError::TextTooLong);
            // Invalid UTF-8 becomes replacement characters rather than a failure.
            value = QString::fromUtf8(bytes);
        }
        // Skipped before the row check, so an empty cell beyond maxRows is not refused.
        if (value.isEmpty())
            continue;
        if (row > limits.maxRows)
            return StreamRefused(WorkbookError::TooLarge);
        // chars sums the UTF-16 units of the cells kept.
        chars += value.size();
        if (value.size() > limits.maxCellChars || chars > limits.maxSheetChars)
            return StreamRefused(WorkbookError::TextTooLong);
        sheet.cells.Set(int(row), int(column), std::move(value));
        // firstRow 0 means no cell has been kept yet.
        if (sheet.firstRow == 0 || row < sheet.firstRow)
            sheet.firstRow = int(row);
        sheet.lastRow = std::max(sheet.lastRow, int(row));
    }
    // Cut short: no end line.
    return StreamRefused(WorkbookError::NotAWorkbook);
}

} // namespace slate::platform
