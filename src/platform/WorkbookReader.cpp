// Reading the cells of a workbook's sheet: .xlsx through libzip and pugixml,
// .xls through freexl.
#include "platform/Workbook.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>
#include <pugixml.hpp>
#include <zip.h>

#include <cmath>
#include <memory>
#include <string>

namespace slate::platform {

namespace {

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

enum class PartRead { Ok, Missing, Damaged, TooLarge };

// One part of the package, read whole but never beyond the limit: the sizes
// the archive claims are not trusted.
PartRead ReadPart(zip_t *zip, const std::string &name, qint64 limit, std::string &out)
{
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return PartRead::Missing;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(limit))
        return PartRead::TooLarge;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip, zip_uint64_t(index), 0));
    if (!file)
        return PartRead::Damaged;
    out.clear();
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0)
            return PartRead::Damaged;
        if (got == 0)
            break;
        if (qint64(out.size()) + got > limit)
            return PartRead::TooLarge;
        out.append(buffer, std::size_t(got));
    }
    return PartRead::Ok;
}

WorkbookError ErrorOf(PartRead read)
{
    return read == PartRead::TooLarge ? WorkbookError::TooLarge : WorkbookError::NotAWorkbook;
}

// The text of a string item: its <t> elements in order, phonetic runs left out.
std::string ItemText(const pugi::xml_node &item)
{
    std::string text;
    for (const pugi::xml_node &child : item.children()) {
        const std::string name = child.name();
        if (name == "t")
            text += child.text().get();
        else if (name == "r")
            text += child.child("t").text().get();
    }
    return text;
}

// "BC12" -> column 55, row 12; false for anything else.
bool ParseCellRef(const char *ref, int &row, int &column)
{
    int c = 0;
    int r = 0;
    const char *p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        c = c * 26 + (*p - 'A' + 1);
        if (c > 16384)
            return false;
    }
    if (p == ref)
        return false;
    const char *digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + (*p - '0');
        if (r > 1048576)
            return false;
    }
    if (p == digits || *p != '\0' || r == 0)
        return false;
    row = r;
    column = c;
    return true;
}

// The sheet part the workbook shows first (its active tab), as a path in the package.
std::string ActiveSheetPart(const pugi::xml_document &workbook, const pugi::xml_document &rels)
{
    const pugi::xml_node root = workbook.child("workbook");
    const int active = root.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
    pugi::xml_node chosen;
    int index = 0;
    for (const pugi::xml_node &sheet : root.child("sheets").children("sheet")) {
        if (index == active || !chosen)
            chosen = sheet;
        if (index++ == active)
            break;
    }
    if (!chosen)
        return {};
    const std::string id = chosen.attribute("r:id").value();
    for (const pugi::xml_node &rel : rels.child("Relationships").children("Relationship")) {
        if (id != rel.attribute("Id").value())
            continue;
        std::string target = rel.attribute("Target").value();
        if (!target.empty() && target.front() == '/')
            return target.substr(1);
        return "xl/" + target;
    }
    return {};
}

void Keep(WorkbookSheet &sheet, int row, int column, QString text)
{
    if (text.isEmpty())
        return;
    sheet.cells[{row, column}] = std::move(text);
    if (sheet.firstRow == 0 || row < sheet.firstRow)
        sheet.firstRow = row;
    sheet.lastRow = std::max(sheet.lastRow, row);
}

WorkbookRead ReadXlsx(const QString &path, const WorkbookLimits &limits)
{
    WorkbookRead result;
    int zipError = 0;
    Zip zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
    if (!zip) {
        result.error = zipError == ZIP_ER_OPEN || zipError == ZIP_ER_READ ? WorkbookError::Unreadable
                                                                          : WorkbookError::NotAWorkbook;
        return result;
    }
    std::string bytes;
    pugi::xml_document workbook;
    pugi::xml_document rels;
    if (const PartRead read = ReadPart(zip.get(), "xl/workbook.xml", limits.maxPartBytes, bytes); read != PartRead::Ok) {
        result.error = ErrorOf(read);
        return result;
    }
    if (!workbook.load_buffer(bytes.data(), bytes.size())) {
        result.error = WorkbookError::NotAWorkbook;
        return result;
    }
    if (const PartRead read = ReadPart(zip.get(), "xl/_rels/workbook.xml.rels", limits.maxPartBytes, bytes);
        read == PartRead::TooLarge) {
        result.error = WorkbookError::TooLarge;
        return result;
    } else if (read == PartRead::Ok) {
        rels.load_buffer(bytes.data(), bytes.size());
    }
    std::string sheetPart = ActiveSheetPart(workbook, rels);
    if (sheetPart.empty())
        sheetPart = "xl/worksheets/sheet1.xml";

    std::vector<std::string> shared;
    if (const PartRead read = ReadPart(zip.get(), "xl/sharedStrings.xml", limits.maxPartBytes, bytes);
        read == PartRead::TooLarge || read == PartRead::Damaged) {
        result.error = ErrorOf(read);
        return result;
    } else if (read == PartRead::Ok) {
        pugi::xml_document strings;
        if (!strings.load_buffer(bytes.data(), bytes.size())) {
            result.error = WorkbookError::NotAWorkbook;
            return result;
        }
        for (const pugi::xml_node &item : strings.child("sst").children("si")) {
            if (int(shared.size()) >= limits.maxSharedStrings) {
                result.error = WorkbookError::TooLarge;
                return result;
            }
            shared.push_back(ItemText(item));
        }
    }

    if (const PartRead read = ReadPart(zip.get(), sheetPart, limits.maxPartBytes, bytes); read != PartRead::Ok) {
        result.error = ErrorOf(read);
        return result;
    }
    zip.reset();
    pugi::xml_document sheet;
    if (!sheet.load_buffer(bytes.data(), bytes.size())) {
        result.error = WorkbookError::NotAWorkbook;
        return result;
    }
    bytes.clear();
    bytes.shrink_to_fit();
    const pugi::xml_node data = sheet.child("worksheet").child("sheetData");
    int rowNumber = 0;
    for (const pugi::xml_node &row : data.children("row")) {
        rowNumber = row.attribute("r").as_int(rowNumber + 1);
        int column = 0;
        for (const pugi::xml_node &cell : row.children("c")) {
            int r = rowNumber;
            int c = column + 1;
            if (const char *ref = cell.attribute("r").value(); *ref && !ParseCellRef(ref, r, c))
                continue;
            column = c;
            if (c < 1 || c > limits.maxColumns)
                continue;
            const std::string type = cell.attribute("t").value();
            QString text;
            if (type == "s") {
                const long long index = cell.child("v").text().as_llong(-1);
                if (index >= 0 && index < (long long)shared.size())
                    text = QString::fromStdString(shared[std::size_t(index)]);
            } else if (type == "inlineStr") {
                text = QString::fromStdString(ItemText(cell.child("is")));
            } else if (type == "str" || type == "d") {
                text = QString::fromUtf8(cell.child("v").text().get());
            } else if (type == "b") {
                if (!cell.child("v").empty())
                    text = cell.child("v").text().as_int() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == "e") {
                // an error value gives no text
            } else if (const pugi::xml_node v = cell.child("v"); !v.empty()) {
                bool ok = false;
                const double number = QString::fromUtf8(v.text().get()).toDouble(&ok);
                if (ok)
                    text = WorkbookNumberText(number);
            }
            if (text.isEmpty())
                continue;
            if (r > limits.maxRows) {
                result.error = WorkbookError::TooLarge;
                result.sheet = {};
                return result;
            }
            Keep(result.sheet, r, c, std::move(text));
        }
    }
    return result;
}

struct XlsCloser {
    void operator()(const void *handle) const { freexl_close(handle); }
};

// freexl keeps every cell of a sheet's declared size in memory: the sizes are
// looked at without loading any cell first.
bool XlsSheetsWithinLimits(const QString &path, const WorkbookLimits &limits)
{
    const void *raw = nullptr;
    const int opened = freexl_open_info(QFile::encodeName(path).constData(), &raw);
    std::unique_ptr<const void, XlsCloser> handle(raw);
    if (opened != FREEXL_OK || !raw)
        return true; // the full open reports what is wrong
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return true;
    qint64 cells = 0;
    for (unsigned int s = 0; s < sheets; ++s) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(raw, (unsigned short)s) != FREEXL_OK
            || freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
            continue;
        cells += qint64(rows) * columns;
    }
    return cells <= qint64(limits.maxRows) * 256;
}

WorkbookRead ReadXls(const QString &path, const WorkbookLimits &limits)
{
    WorkbookRead result;
    if (!XlsSheetsWithinLimits(path, limits)) {
        result.error = WorkbookError::TooLarge;
        return result;
    }
    const void *raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    std::unique_ptr<const void, XlsCloser> handle(raw);
    if (opened != FREEXL_OK || !raw) {
        result.error = opened == FREEXL_FILE_NOT_FOUND ? WorkbookError::Unreadable : WorkbookError::NotAWorkbook;
        return result;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(raw, 0) != FREEXL_OK) {
        result.error = WorkbookError::NotAWorkbook;
        return result;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK) {
        result.error = WorkbookError::NotAWorkbook;
        return result;
    }
    const unsigned short kept = std::min<unsigned short>(columns, (unsigned short)limits.maxColumns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < kept; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK)
                continue;
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = WorkbookNumberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(value.value.text_value);
                break;
            default:
                break;
            }
            if (text.isEmpty())
                continue;
            if (int(r) + 1 > limits.maxRows) {
                result.error = WorkbookError::TooLarge;
                result.sheet = {};
                return result;
            }
            Keep(result.sheet, int(r) + 1, int(c) + 1, std::move(text));
        }
    }
    return result;
}

// An .xls file is an OLE2 compound document.
bool LooksLikeXls(QFile &file)
{
    static const char kCompoundMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    const QByteArray head = file.peek(8);
    return head == QByteArray(kCompoundMagic, 8);
}

} // namespace

QString WorkbookNumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

WorkbookRead ReadWorkbook(const QString &path, const WorkbookLimits &limits)
{
    WorkbookRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = WorkbookError::Missing;
        return result;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.error = WorkbookError::Unreadable;
        return result;
    }
    if (info.size() > limits.maxFileBytes) {
        result.error = WorkbookError::TooLarge;
        return result;
    }
    const bool xls = LooksLikeXls(file);
    file.close();
    return xls ? ReadXls(path, limits) : ReadXlsx(path, limits);
}

} // namespace slate::platform
