// Random bytes as what the .xls reader process wrote: whatever they are, the
// parse ends within the limits, a refusal keeps no cell and a read keeps only
// cells of the kept rows and columns with texts within the bounds.
#include "platform/XlsCellStream.h"
#include "CellTableChecks.h"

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
    if (read.error != WorkbookError::None && read.sheet.lastRow != 0)
        std::abort();
    slate::fuzz::CheckCellTable(read, limits);
    return 0;
}
