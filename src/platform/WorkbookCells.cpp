#include "platform/WorkbookCells.h"

namespace slate::platform {

const QString &WorkbookCells::Text(int row, int column) const
{
    static const QString kNone;
    if (row < 1 || column < 1 || column > m_columns)
        return kNone;
    const std::size_t at = std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column - 1);
    return at < m_texts.size() ? m_texts[at] : kNone;
}

bool WorkbookCells::Set(int row, int column, QString text)
{
    if (row < 1 || column < 1 || column > m_columns)
        return false;
    const std::size_t at = std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column - 1);
    if (at >= m_texts.size()) {
        if (text.isEmpty())
            return true;
        // Grown a row at a time; the vector doubles its room as rows come.
        m_texts.resize(std::size_t(row) * std::size_t(m_columns));
    }
    QString &cell = m_texts[at];
    m_count += int(!text.isEmpty()) - int(!cell.isEmpty());
    cell = std::move(text);
    return true;
}

} // namespace slate::platform
