#pragma once

// What every camera-list read keeps, whatever bytes it was given: a refused
// file no cell, a read one only cells of the kept rows and columns, with
// texts within the bounds.
#include "platform/Workbook.h"

#include <QStringView>

#include <cstdlib>

namespace slate::fuzz {

inline void CheckCellTable(const platform::WorkbookRead &read, const platform::WorkbookLimits &limits)
{
    if (read.error != platform::WorkbookError::None) {
        if (!read.sheet.cells.IsEmpty())
            std::abort();
        return;
    }
    const platform::WorkbookCells &cells = read.sheet.cells;
    if (cells.Columns() > limits.maxColumns || cells.Rows() != read.sheet.lastRow || cells.Rows() > limits.maxRows)
        std::abort();
    qint64 chars = 0;
    int count = 0;
    for (int row = 1; row <= cells.Rows(); ++row)
        for (int column = 1; column <= cells.Columns(); ++column) {
            const QStringView text = cells.Text(row, column);
            if (text.isEmpty())
                continue;
            if (row < read.sheet.firstRow || text.size() > limits.maxCellChars)
                std::abort();
            chars += text.size();
            ++count;
        }
    if (chars > limits.maxSheetChars || count != cells.Count() || (count == 0) != (read.sheet.lastRow == 0))
        std::abort();
}

} // namespace slate::fuzz
