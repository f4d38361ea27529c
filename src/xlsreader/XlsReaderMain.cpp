// orrin-slate-xls <file> <rows> <columns>: the cells of an .xls workbook's
// first sheet, read by freexl, written to standard output in the form of
// platform/XlsCellFormat.h. The program runs it as a process of its own
// under limits on time, output and memory, so that a fault of the library
// on a damaged file ends this process and not the program.
#include "platform/XlsCellFormat.h"

#include <freexl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

namespace format = slate::platform::xlscells;

struct XlsHandleCloser {
    void operator()(const void *handle) const { freexl_close(handle); }
};
using XlsHandle = std::unique_ptr<const void, XlsHandleCloser>;

// A decimal count from 1 to most; false for anything else.
bool ParseCount(const char *text, long most, long &value)
{
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return errno == 0 && *end == '\0' && value >= 1 && value <= most;
}

int Finish()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

int Refuse(const char *why)
{
    std::printf("%s %s\n", format::kError, why);
    return Finish();
}

int RefusalOfOpen(int opened)
{
    if (opened == FREEXL_FILE_NOT_FOUND)
        return Refuse(format::kUnreadable);
    if (opened == FREEXL_INSUFFICIENT_MEMORY)
        return Refuse(format::kTooLarge);
    return Refuse(format::kNotAWorkbook);
}

void WriteCell(char kind, unsigned int row, unsigned int column, const char *bytes, std::size_t size)
{
    std::printf("%c %u %u %zu\n", kind, row, column, size);
    std::fwrite(bytes, 1, size, stdout);
    std::fputc('\n', stdout);
}

// freexl keeps every cell of a sheet's declared size in memory: the sizes
// are looked at without loading any cell first.
bool SheetsWithinLimits(const char *path, long rows)
{
    const void *raw = nullptr;
    const int opened = freexl_open_info(path, &raw);
    const XlsHandle handle(raw);
    if (opened != FREEXL_OK || !raw)
        return true; // the full open tells what is wrong
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return true;
    long long cells = 0;
    for (unsigned int s = 0; s < sheets; ++s) {
        unsigned int sheetRows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(raw, (unsigned short)s) != FREEXL_OK
            || freexl_worksheet_dimensions(raw, &sheetRows, &columns) != FREEXL_OK)
            continue;
        cells += (long long)sheetRows * columns;
    }
    return cells <= (long long)rows * 256;
}

} // namespace

int main(int argc, char **argv)
{
    long lastRow = 0;
    long keptColumns = 0;
    if (argc != format::kArguments + 1 || !ParseCount(argv[2], 1048576, lastRow)
        || !ParseCount(argv[3], 16384, keptColumns))
        return 2;
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fputs(format::kHeader, stdout);

    const char *path = argv[1];
    if (!SheetsWithinLimits(path, lastRow))
        return Refuse(format::kTooLarge);
    const void *raw = nullptr;
    const int opened = freexl_open(path, &raw);
    const XlsHandle handle(raw);
    if (opened != FREEXL_OK || !raw)
        return RefusalOfOpen(opened);
    unsigned int sheets = 0;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(raw, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        return Refuse(format::kNotAWorkbook);
    const unsigned short kept = columns < keptColumns ? columns : (unsigned short)keptColumns;
    unsigned long written = 0;
    char number[64];
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < kept; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK)
                continue;
            char kind = format::kTextCell;
            const char *text = nullptr;
            switch (value.type) {
            case FREEXL_CELL_INT:
                std::snprintf(number, sizeof number, "%d", value.value.int_value);
                kind = format::kNumberCell;
                text = number;
                break;
            case FREEXL_CELL_DOUBLE:
                std::snprintf(number, sizeof number, "%.17g", value.value.double_value);
                kind = format::kNumberCell;
                text = number;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = value.value.text_value;
                break;
            default:
                break;
            }
            if (!text || !*text)
                continue;
            if (long(r) + 1 > lastRow)
                return Refuse(format::kTooLarge);
            WriteCell(kind, r + 1, unsigned(c) + 1, text, std::strlen(text));
            ++written;
        }
    }
    std::printf("%s %lu\n", format::kEnd, written);
    return Finish();
}
