// Reading the cells of an .xlsx workbook's sheet through libzip and pugixml.
#include "workbook/XlsxReader.h"

#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace slate::workbook {

using platform::WorkbookCells;
using platform::WorkbookError;
using platform::WorkbookLimits;
using platform::WorkbookNumberText;
using platform::WorkbookRead;
using platform::WorkbookSheet;

namespace {

constexpr int kSheetRowLimit = 1048576;
constexpr int kSheetColumnLimit = 16384;

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

enum class PartRead { Ok, Missing, Damaged, TooLarge };

// One XML part of the package, parsed in place: the document's names and
// texts point into bytes, which therefore live as long as it.
struct XmlPart {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    pugi::xml_document document;
};

// The bytes of word equal to the byte of `spread` (that byte in all eight).
int BytesEqual(std::uint64_t word, std::uint64_t spread)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = word ^ spread;
    // The top bit of each byte that is zero in x, and no other bit.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    return int(((zero >> 7) * 0x0101010101010101ULL) >> 56);
}

// What parsing xml costs at most: pugixml makes a node of 64 bytes for each
// element and each text between tags (at most one per '<', plus one for the
// part), and an attribute of 40 bytes for each '='. Counted sixteen bytes at
// a time where the processor has the instructions, else eight: it runs over
// every byte unpacked.
qint64 XmlParseCost(const char *xml, std::size_t size)
{
    constexpr std::uint64_t kTags = 0x3C3C3C3C3C3C3C3CULL; // '<'
    constexpr std::uint64_t kEquals = 0x3D3D3D3D3D3D3D3DULL; // '='
    qint64 tags = 0;
    qint64 equals = 0;
    std::size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Each of the sixteen byte places counts its matches in a byte of its own
    // (a match is -1, taken away), summed before 255 blocks can overflow it.
    const __m128i tag = _mm_set1_epi8('<');
    const __m128i equal = _mm_set1_epi8('=');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size) {
        const std::size_t blocks = std::min<std::size_t>((size - i) / 16, 255);
        __m128i tagCounts = zero;
        __m128i equalCounts = zero;
        for (std::size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(xml + i));
            tagCounts = _mm_sub_epi8(tagCounts, _mm_cmpeq_epi8(bytes, tag));
            equalCounts = _mm_sub_epi8(equalCounts, _mm_cmpeq_epi8(bytes, equal));
        }
        const __m128i tagSums = _mm_sad_epu8(tagCounts, zero);
        const __m128i equalSums = _mm_sad_epu8(equalCounts, zero);
        tags += _mm_cvtsi128_si64(tagSums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(tagSums, tagSums));
        equals += _mm_cvtsi128_si64(equalSums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(equalSums, equalSums));
    }
#endif
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, xml + i, 8);
        tags += BytesEqual(word, kTags);
        equals += BytesEqual(word, kEquals);
    }
    for (; i < size; ++i) {
        tags += xml[i] == '<';
        equals += xml[i] == '=';
    }
    return tags * 2 * 64 + equals * 40;
}

// Reads a part whole but never beyond the limit, the sizes the archive claims
// not trusted; what parsing it will cost is counted as it comes and taken
// from budget, so that a part too costly is refused before it is all unpacked.
PartRead ReadPart(zip_t *zip, const char *name, qint64 limit, qint64 &budget, XmlPart &part)
{
    const zip_int64_t index = zip_name_locate(zip, name, ZIP_FL_NOCASE);
    if (index < 0)
        return PartRead::Missing;
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::size_t capacity = 64 * 1024;
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (stat.size > zip_uint64_t(limit))
            return PartRead::TooLarge;
        capacity = std::size_t(stat.size) + 1; // one more: a part longer than it claims is seen
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip, zip_uint64_t(index), 0));
    if (!file)
        return PartRead::Damaged;
    part.bytes = std::make_unique_for_overwrite<char[]>(capacity);
    part.size = 0;
    budget -= 64;
    constexpr std::size_t kChunk = 256 * 1024;
    for (;;) {
        if (part.size == capacity) {
            if (qint64(capacity) > limit)
                return PartRead::TooLarge;
            const std::size_t grown = std::size_t(std::min<qint64>(qint64(capacity) * 2, limit + 1));
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(bigger.get(), part.bytes.get(), part.size);
            part.bytes = std::move(bigger);
            capacity = grown;
        }
        char *at = part.bytes.get() + part.size;
        const zip_int64_t got = zip_fread(file.get(), at, std::min(capacity - part.size, kChunk));
        if (got < 0)
            return PartRead::Damaged;
        if (got == 0)
            break;
        part.size += std::size_t(got);
        budget -= XmlParseCost(at, std::size_t(got));
        if (budget < 0 || qint64(part.size) > limit)
            return PartRead::TooLarge;
    }
    return PartRead::Ok;
}

WorkbookError ErrorOf(PartRead read)
{
    return read == PartRead::TooLarge ? WorkbookError::TooLarge : WorkbookError::NotAWorkbook;
}

// Reads and parses a part within what is left of the parse budget.
WorkbookError LoadPart(zip_t *zip, const char *name, const WorkbookLimits &limits, qint64 &budget, XmlPart &part,
                       bool required)
{
    const PartRead read = ReadPart(zip, name, limits.maxPartBytes, budget, part);
    if (read == PartRead::Missing && !required)
        return WorkbookError::None;
    if (read != PartRead::Ok)
        return ErrorOf(read);
    if (!part.document.load_buffer_inplace(part.bytes.get(), part.size))
        return WorkbookError::NotAWorkbook;
    return WorkbookError::None;
}

// Appends at most what makes text one byte longer than longest.
void AppendCapped(std::string &text, const char *more, std::size_t longest)
{
    if (text.size() <= longest)
        text.append(more, strnlen(more, longest + 1 - text.size()));
}

// The text of a string item: its <t> elements in order, phonetic runs left
// out; cut one byte past longest, so that a longer one is seen as such.
std::string ItemText(const pugi::xml_node &item, std::size_t longest)
{
    std::string text;
    for (const pugi::xml_node &child : item.children()) {
        if (std::strcmp(child.name(), "t") == 0)
            AppendCapped(text, child.text().get(), longest);
        else if (std::strcmp(child.name(), "r") == 0)
            AppendCapped(text, child.child("t").text().get(), longest);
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
        if (c > kSheetColumnLimit)
            return false;
    }
    if (p == ref)
        return false;
    const char *digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + (*p - '0');
        if (r > kSheetRowLimit)
            return false;
    }
    if (p == digits || *p != '\0' || r == 0)
        return false;
    row = r;
    column = c;
    return true;
}

// Whether name is the short name wanted; it reads no further than the end
// of either.
template <std::size_t N>
bool NameIs(const char *name, const char (&wanted)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (name[i] != wanted[i])
            return false;
    return true;
}

// The number of a row: its r attribute, or the one after the previous row;
// 0 for a row outside the sheet, found before any arithmetic can overflow.
int RowNumberOf(const pugi::xml_node &row, int previous)
{
    const pugi::xml_attribute attribute = row.attribute("r");
    if (!attribute)
        return previous < kSheetRowLimit ? previous + 1 : 0;
    int r = 0;
    const char *p = attribute.value();
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + (*p - '0');
        if (r > kSheetRowLimit)
            return 0;
    }
    return *p == '\0' ? r : 0;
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
    const char *id = chosen.attribute("r:id").value();
    for (const pugi::xml_node &rel : rels.child("Relationships").children("Relationship")) {
        if (std::strcmp(id, rel.attribute("Id").value()) != 0)
            continue;
        std::string target = rel.attribute("Target").value();
        if (!target.empty() && target.front() == '/')
            return target.substr(1);
        return "xl/" + target;
    }
    return {};
}

// The workbook's shared strings, each decoded at its first use into the
// cell table's texts and then shared by every cell that uses it.
class SharedStrings {
public:
    WorkbookError Load(zip_t *zip, const WorkbookLimits &limits, qint64 &budget)
    {
        if (const WorkbookError error = LoadPart(zip, "xl/sharedStrings.xml", limits, budget, m_part, false);
            error != WorkbookError::None)
            return error;
        for (const pugi::xml_node &item : m_part.document.child("sst").children("si")) {
            if (int(m_items.size()) >= limits.maxSharedStrings)
                return WorkbookError::TooLarge;
            m_items.push_back(item);
        }
        m_pieces.resize(m_items.size());
        m_decoded.resize(m_items.size(), false);
        return WorkbookError::None;
    }

    // The text of item index in cells (an empty one for no such item);
    // false when its UTF-8 form is so long that its text must be longer than
    // longest characters (three bytes at most make one): it is not decoded.
    bool Text(long long index, int longest, WorkbookCells &cells, WorkbookCells::Piece &piece)
    {
        if (index < 0 || index >= (long long)m_items.size()) {
            piece = {};
            return true;
        }
        const std::size_t i = std::size_t(index);
        if (!m_decoded[i]) {
            const std::size_t longestBytes = std::size_t(longest) * 3;
            const pugi::xml_node item = m_items[i];
            const pugi::xml_node only = item.first_child();
            if (only == item.last_child() && std::strcmp(only.name(), "t") == 0) {
                const char *bytes = only.text().get();
                const std::size_t size = strnlen(bytes, longestBytes + 1);
                if (size > longestBytes || !cells.Add(QByteArrayView(bytes, qsizetype(size)), m_pieces[i]))
                    return false;
            } else {
                const std::string joined = ItemText(item, longestBytes);
                if (joined.size() > longestBytes || !cells.Add(QByteArrayView(joined), m_pieces[i]))
                    return false;
            }
            m_decoded[i] = true;
        }
        piece = m_pieces[i];
        return true;
    }

private:
    XmlPart m_part;
    std::vector<pugi::xml_node> m_items;
    std::vector<WorkbookCells::Piece> m_pieces;
    std::vector<bool> m_decoded;
};

// A shared string's index: a cell's value of digits alone read here, any
// other as pugixml reads it (-1 for none).
long long SharedIndexOf(const pugi::xml_node &v)
{
    const char *value = v.text().get();
    long long index = 0;
    const char *p = value;
    for (; *p >= '0' && *p <= '9' && p - value < 18; ++p)
        index = index * 10 + (*p - '0');
    return *p == '\0' && p != value ? index : v.text().as_llong(-1);
}

// The text of a number cell's value in cells: what WorkbookNumberText gives,
// without formatting again a whole number already written that way.
bool AddNumberText(const char *value, WorkbookCells &cells, WorkbookCells::Piece &piece)
{
    const char *p = value + (*value == '-');
    const char *digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    const std::ptrdiff_t count = p - digits;
    if (*p == '\0' && count >= 1 && count <= 15 && (*digits != '0' || (count == 1 && digits == value)))
        return cells.Add(QByteArrayView(value, p - value), piece);
    bool ok = false;
    const double number = QString::fromUtf8(value).toDouble(&ok);
    return cells.Add(ok ? QStringView(WorkbookNumberText(number)) : QStringView(), piece);
}

// The kept cells of a sheet, with the limits on their texts.
class SheetCells {
public:
    explicit SheetCells(const WorkbookLimits &limits) : m_limits(limits)
    {
        m_sheet.cells = WorkbookCells(limits.maxColumns);
    }

    // Where texts go before they are kept.
    WorkbookCells &Cells() { return m_sheet.cells; }

    // False when the text is over a limit.
    bool Keep(int row, int column, QStringView text)
    {
        if (text.isEmpty())
            return true;
        if (!Counted(text.size()))
            return false;
        if (!m_sheet.cells.Set(row, column, text))
            return false;
        KeptRow(row);
        return true;
    }

    // The same for a text already in Cells().
    bool Keep(int row, int column, WorkbookCells::Piece piece)
    {
        if (piece.length == 0)
            return true;
        if (!Counted(piece.length) || !m_sheet.cells.Place(row, column, piece))
            return false;
        KeptRow(row);
        return true;
    }

    // The rows a sheet says it has, within the limit: the table is made once.
    void Expect(int rows) { m_sheet.cells.Reserve(std::min(rows, m_limits.maxRows)); }

    WorkbookSheet Take() { return std::move(m_sheet); }

private:
    bool Counted(qint64 chars)
    {
        m_chars += chars;
        return chars <= m_limits.maxCellChars && m_chars <= m_limits.maxSheetChars;
    }

    void KeptRow(int row)
    {
        if (m_sheet.firstRow == 0 || row < m_sheet.firstRow)
            m_sheet.firstRow = row;
        m_sheet.lastRow = std::max(m_sheet.lastRow, row);
    }

    const WorkbookLimits &m_limits;
    WorkbookSheet m_sheet;
    qint64 m_chars = 0;
};

// A number of the same bytes as one of the last few in the same column gives
// that number's text again, not a new one (a port's id down column E, the
// on/off flags of column D).
class NumberMemo {
public:
    bool Text(int column, const char *value, WorkbookCells &cells, WorkbookCells::Piece &piece)
    {
        Column &memo = m_columns[std::size_t(column - 1)];
        for (const Entry &entry : memo.entries)
            if (entry.value != nullptr && std::strcmp(entry.value, value) == 0) {
                piece = entry.piece;
                return true;
            }
        Entry &entry = memo.entries[memo.next];
        if (!AddNumberText(value, cells, entry.piece))
            return false;
        memo.next = (memo.next + 1) % kRemembered;
        entry.value = value;
        piece = entry.piece;
        return true;
    }
    void Resize(int columns) { m_columns.resize(std::size_t(columns)); }

private:
    static constexpr std::size_t kRemembered = 4;
    struct Entry {
        const char *value = nullptr; // into the parsed sheet, which outlives the memo
        WorkbookCells::Piece piece;
    };
    struct Column {
        std::array<Entry, kRemembered> entries;
        std::size_t next = 0;
    };
    std::vector<Column> m_columns;
};

WorkbookRead XlsxRefused(WorkbookError error)
{
    WorkbookRead result;
    result.error = error;
    return result;
}

} // namespace

WorkbookRead ReadXlsx(const QString &path, const WorkbookLimits &limits)
{
    int zipError = 0;
    Zip zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
    if (!zip)
        return XlsxRefused(zipError == ZIP_ER_OPEN || zipError == ZIP_ER_READ ? WorkbookError::Unreadable
                                                                          : WorkbookError::NotAWorkbook);
    if (zip_get_num_entries(zip.get(), 0) > limits.maxPackageEntries)
        return XlsxRefused(WorkbookError::TooManyParts);
    qint64 budget = limits.maxParseBytes;
    std::string sheetPart;
    {
        XmlPart workbook;
        XmlPart rels;
        if (const WorkbookError error = LoadPart(zip.get(), "xl/workbook.xml", limits, budget, workbook, true);
            error != WorkbookError::None)
            return XlsxRefused(error);
        // Damaged relationships leave the first sheet's usual name.
        const PartRead read = ReadPart(zip.get(), "xl/_rels/workbook.xml.rels", limits.maxPartBytes, budget, rels);
        if (read == PartRead::TooLarge)
            return XlsxRefused(WorkbookError::TooLarge);
        if (read == PartRead::Ok)
            rels.document.load_buffer_inplace(rels.bytes.get(), rels.size);
        sheetPart = ActiveSheetPart(workbook.document, rels.document);
        // Their documents go with this scope.
        budget = limits.maxParseBytes;
    }
    if (sheetPart.empty())
        sheetPart = "xl/worksheets/sheet1.xml";

    SharedStrings shared;
    if (const WorkbookError error = shared.Load(zip.get(), limits, budget); error != WorkbookError::None)
        return XlsxRefused(error);
    XmlPart sheet;
    if (const WorkbookError error = LoadPart(zip.get(), sheetPart.c_str(), limits, budget, sheet, true);
        error != WorkbookError::None)
        return XlsxRefused(error);
    zip.reset();

    SheetCells kept(limits);
    NumberMemo numbers;
    numbers.Resize(limits.maxColumns);
    const pugi::xml_node data = sheet.document.child("worksheet").child("sheetData");
    kept.Expect(RowNumberOf(data.last_child(), 0));
    int rowNumber = 0;
    // The sheet's many cells are walked by hand: each node's and attribute's
    // name looked at once.
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (!NameIs(row.name(), "row"))
            continue;
        rowNumber = RowNumberOf(row, rowNumber);
        if (rowNumber == 0)
            return XlsxRefused(WorkbookError::NotAWorkbook);
        int column = 0;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            if (!NameIs(cell.name(), "c"))
                continue;
            const char *ref = nullptr;
            const char *type = nullptr;
            for (pugi::xml_attribute a = cell.first_attribute(); a; a = a.next_attribute()) {
                if (!ref && NameIs(a.name(), "r"))
                    ref = a.value();
                else if (!type && NameIs(a.name(), "t"))
                    type = a.value();
            }
            int r = rowNumber;
            int c = std::min(column, kSheetColumnLimit - 1) + 1;
            if (ref && *ref && !ParseCellRef(ref, r, c))
                continue;
            column = c;
            if (c < 1 || c > limits.maxColumns)
                continue;
            pugi::xml_node v;
            for (pugi::xml_node child = cell.first_child(); child && !v; child = child.next_sibling())
                if (NameIs(child.name(), "v"))
                    v = child;
            if (!type)
                type = "";
            WorkbookCells &cells = kept.Cells();
            const std::size_t longestBytes = std::size_t(limits.maxCellChars) * 3;
            WorkbookCells::Piece piece;
            bool added = true;
            if (NameIs(type, "s")) {
                added = shared.Text(SharedIndexOf(v), limits.maxCellChars, cells, piece);
            } else if (NameIs(type, "inlineStr")) {
                const std::string inlineText = ItemText(cell.child("is"), longestBytes);
                added = inlineText.size() <= longestBytes && cells.Add(QByteArrayView(inlineText), piece);
            } else if (NameIs(type, "str") || NameIs(type, "d")) {
                const char *value = v.text().get();
                const std::size_t size = strnlen(value, longestBytes + 1);
                added = size <= longestBytes && cells.Add(QByteArrayView(value, qsizetype(size)), piece);
            } else if (NameIs(type, "b")) {
                if (v)
                    added = cells.Add(v.text().as_int() ? QStringView(u"TRUE") : QStringView(u"FALSE"), piece);
            } else if (NameIs(type, "e")) {
                // an error value gives no text
            } else if (v) {
                added = numbers.Text(c, v.text().get(), cells, piece);
            }
            if (!added)
                return XlsxRefused(WorkbookError::TextTooLong);
            if (piece.length == 0)
                continue;
            if (r > limits.maxRows)
                return XlsxRefused(WorkbookError::TooLarge);
            if (!kept.Keep(r, c, piece))
                return XlsxRefused(WorkbookError::TextTooLong);
        }
    }
    WorkbookRead result;
    result.sheet = kept.Take();
    return result;
}

} // namespace slate::workbook
