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
        if (!read.sheet.cells.empty() || read.sheet.lastRow != 0)
            std::abort();
        return 0;
    }
    qint64 chars = 0;
    for (const auto &[where, text] : read.sheet.cells) {
        const auto [row, column] = where;
        if (row < read.sheet.firstRow || row > read.sheet.lastRow || row > limits.maxRows || column < 1
            || column > limits.maxColumns || text.isEmpty() || text.size() > limits.maxCellChars)
            std::abort();
        chars += text.size();
    }
    if (chars > limits.maxSheetChars || read.sheet.cells.empty() != (read.sheet.lastRow == 0))
        std::abort();
    return 0;
}
