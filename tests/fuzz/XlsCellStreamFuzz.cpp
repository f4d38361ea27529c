// Random bytes as what the .xls reader process wrote: whatever they are, the
// parse ends within the limits, a refusal keeps no cell and a read keeps only
// cells of the kept rows and columns with texts within the bounds.
#include "platform/XlsCellStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace slate::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Small limits, so that the fuzzer reaches them.
    WorkbookLimits limits;
    limits.maxRows = 20;
    limits.maxColumns = 3;
    limits.maxCellChars = 16;
    limits.maxSheetChars = 64;
    const WorkbookRead read =
        ParseXlsCellStream(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), limits);
    if (read.error != WorkbookError::None) {
        if (!read.sheet.cells.IsEmpty() || read.sheet.lastRow != 0)
            std::abort();
        return 0;
    }
    const WorkbookCells &cells = read.sheet.cells;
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
    return 0;
}
