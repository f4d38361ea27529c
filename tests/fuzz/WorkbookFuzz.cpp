// Random bytes as a camera-list workbook: the first byte chooses whether
// they are the whole file (an .xlsx package, or the container of an .xls),
// the sheet of a package or its shared strings. Whatever the bytes, the read
// ends within its limits: a refused file keeps no cell, a read one only
// cells of the kept columns and rows with texts within the bounds.
// An .xls container goes through the checks made before the .xls reader
// process, not through the reader: freexl runs there, a process a run each
// (its 1.0.6 reads before a stack buffer in its text conversion on some
// damaged records); what the reader writes back is fuzzed by fuzz_xls_cells.
#include "platform/CompoundFileCheck.h"
#include "platform/Workbook.h"
#include "platform/WorkbookModule.h"
#include "CellTableChecks.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace slate::platform;

namespace {

const char kWorkbook[] = R"(<workbook xmlns:r="r"><sheets><sheet name="sheet1" r:id="rId1"/></sheets></workbook>)";
const char kRels[] = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
const char kStrings[] = "<sst><si><t>192.168.1.10</t></si><si><r><t>ad</t></r><r><t>min</t></r></si></sst>";
const char kSheet[] = R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c t="s"><v>1</v></c>)"
                      R"(<c t="s"><v>2</v></c><c><v>1</v></c><c><v>12288</v></c></row></sheetData></worksheet>)";

bool WritePackage(const QString &path, const std::string &strings, const std::string &sheet)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    const std::pair<const char *, const std::string> parts[] = {
        {"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels},
        {"xl/sharedStrings.xml", strings}, {"xl/worksheets/sheet1.xml", sheet}};
    // The texts outlive zip_close, which reads them.
    for (const auto &[name, text] : parts) {
        zip_source_t *source = zip_source_buffer(zip, text.data(), text.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) : -1;
        // Stored, not packed: a run costs a few file writes, not a compression.
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
            if (index < 0)
                zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

void CheckRead(const WorkbookRead &read)
{
    slate::fuzz::CheckCellTable(read, WorkbookLimits{});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The .xlsx code linked in, not loaded from a module beside the target.
    static const bool linked = (UseLinkedWorkbookModule(slate_workbook_module(kWorkbookModuleVersion)), true);
    (void)linked;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        if (rest.size() >= 8 && std::memcmp(rest.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
            (void)CompoundFileChainsSound(QByteArrayView(rest.data(), qsizetype(rest.size())));
            return 0;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(rest.data(), qint64(rest.size())) != qint64(rest.size()))
            return 0;
        break;
    }
    case 1:
        if (!WritePackage(path, kStrings, rest))
            return 0;
        break;
    default:
        if (!WritePackage(path, rest, kSheet))
            return 0;
        break;
    }
    CheckRead(ReadWorkbook(path));
    return 0;
}
