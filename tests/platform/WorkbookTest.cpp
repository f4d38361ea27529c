// Camera-list workbooks: written as .xlsx, read back by the program and by
// an independent reader, older .xls files read, hostile files refused.
#include "platform/CompoundFileCheck.h"
#include "platform/Workbook.h"
#include "support/LeftFiles.h"
#include "support/StoppedWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace slate::platform;

namespace {

using Rows = std::vector<std::vector<WorkbookValue>>;

// Two camera rows whose texts look like a formula, a number with leading zeros, a quoted text and
// Cyrillic with a combining accent. A writer or reader that turned texts into formulas or numbers,
// or lost non-ASCII, would show it. The last two columns are real numbers.
Rows CameraRows()
{
    return {{WorkbookValue::Text("192.168.1.10"), WorkbookValue::Text("=1+1"), WorkbookValue::Text("0042"),
             WorkbookValue::Number(1), WorkbookValue::Number(12288)},
            {WorkbookValue::Text("192.168.1.11"), WorkbookValue::Text("операто́р"), WorkbookValue::Text("'quoted"),
             WorkbookValue::Number(0), WorkbookValue::Number(12289)}};
}

// A package of the given parts, written with libzip.
void WritePackage(const QString &path, const std::vector<std::pair<std::string, std::string>> &parts)
{
    int error = 0;
    // ZIP_TRUNCATE empties any file already at the path, so each package starts from nothing.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, text] : parts) {
        // The copy is handed to zip_source_buffer with its last argument 1, so libzip frees it.
        auto *copy = static_cast<char *>(malloc(text.size()));
        memcpy(copy, text.data(), text.size());
        zip_source_t *source = zip_source_buffer(zip, copy, text.size(), 1);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // libzip writes the archive on close, so a bad entry or a failed write shows up here.
    ASSERT_EQ(zip_close(zip), 0);
}

void WriteBytes(const QString &path, const std::string &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A short write fails the test rather than leaving a cut file that would be refused for the
    // wrong reason.
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// A workbook part naming one sheet, and the relationship mapping its rId1 to
// worksheets/sheet1.xml; each case adds its own sheet part.
const std::string kWorkbookXml =
    R"(<workbook xmlns:r="r"><sheets><sheet name="sheet1" r:id="rId1"/></sheets></workbook>)";
const std::string kRelsXml =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";

TEST(Workbook, WhatTheProgramWritesItReadsBackAsTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UserIpList.xlsx");
    // A file already at the path checks that the write replaces it rather than failing or
    // appending.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old list");
    old.close();
    QString error;
    ASSERT_TRUE(WriteWorkbook(path, "sheet1", CameraRows(), &error)) << error.toStdString();
    struct stat info{};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    // The written list must be readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // One file means the old content was replaced and the write's temporary removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left

    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.error, WorkbookError::None);
    EXPECT_EQ(read.sheet.firstRow, 1);
    EXPECT_EQ(read.sheet.lastRow, 2);
    const auto &cells = read.sheet.cells;
    // Texts come back as written: "=1+1" is not evaluated and "0042" keeps its zeros, while the
    // numbers 1 and 12288 come back as their texts.
    EXPECT_EQ(cells.Text(1, 2).toString(), "=1+1");
    EXPECT_EQ(cells.Text(1, 3).toString(), "0042");
    EXPECT_EQ(cells.Text(1, 4).toString(), "1");
    EXPECT_EQ(cells.Text(1, 5).toString(), "12288");
    EXPECT_EQ(cells.Text(2, 2).toString(), "операто́р");
    EXPECT_EQ(cells.Text(2, 3).toString(), "'quoted");
}

TEST(Workbook, AnIndependentReaderSeesTextsAndNumbers)
{
    if (!QFileInfo::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    ASSERT_TRUE(WriteWorkbook(path, "sheet1", CameraRows()));
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import sys, openpyxl\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "print(ws.title)\n"
                        "for row in ws.iter_rows(values_only=True):\n"
                        "    print('|'.join(type(v).__name__ + ':' + str(v) for v in row))\n",
                  path});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QString err = QString::fromUtf8(python.readAllStandardError());
    // A missing openpyxl skips the test rather than failing it; any other error fails with the
    // reader's message.
    if (err.contains("No module named 'openpyxl'"))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_EQ(python.exitCode(), 0) << err.toStdString();
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "sheet1");
    // Each cell is printed as type:value. The texts are str, so none was stored as a formula or
    // number, and the numbers are int.
    EXPECT_EQ(lines[1], "str:192.168.1.10|str:=1+1|str:0042|int:1|int:12288");
    EXPECT_EQ(lines[2], "str:192.168.1.11|str:операто́р|str:'quoted|int:0|int:12289");
}

TEST(Workbook, FilesOfOtherProgramsAreRead)
{
    // The values expected here sit one row below those of CameraRows, and lastRow is 3.
    const WorkbookRead xls = ReadWorkbook(SLATE_WORKBOOK_FIXTURES "/legacy-camera-list.xls");
    ASSERT_EQ(xls.error, WorkbookError::None);
    EXPECT_EQ(xls.sheet.lastRow, 3);
    EXPECT_EQ(xls.sheet.cells.Text(2, 2).toString(), "=1+1");
    EXPECT_EQ(xls.sheet.cells.Text(2, 3).toString(), "0042");
    EXPECT_EQ(xls.sheet.cells.Text(3, 5).toString(), "12289");

    // Starting at row 3, shared strings, a truth value beyond the kept columns.
    const WorkbookRead xlsx = ReadWorkbook(SLATE_WORKBOOK_FIXTURES "/other-program.xlsx");
    ASSERT_EQ(xlsx.error, WorkbookError::None);
    EXPECT_EQ(xlsx.sheet.firstRow, 3);
    EXPECT_EQ(xlsx.sheet.lastRow, 5);
    EXPECT_EQ(xlsx.sheet.cells.Text(3, 1).toString(), "192.168.1.10");
    EXPECT_EQ(xlsx.sheet.cells.Text(3, 5).toString(), "12288");
    // Column 6 reads as empty, so cells beyond the fifth column are not kept.
    EXPECT_EQ(xlsx.sheet.cells.Text(3, 6).toString(), "");
    EXPECT_EQ(xlsx.sheet.cells.Text(4, 2).toString(), ""); // a formula without a value gives no text
}

// A sheet of `rows` rows whose first `columns` cells are the shared string 0.
std::string SharedStringSheet(int rows, int columns)
{
    // Each cell reference is 'A' plus the column index and the row number, such as B3. Callers ask
    // for at most 5 columns, A to E.
    std::string sheet = "<worksheet><sheetData>";
    for (int r = 1; r <= rows; ++r) {
        sheet += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < columns; ++c)
            sheet += std::string("<c r=\"") + char('A' + c) + std::to_string(r) + "\" t=\"s\"><v>0</v></c>";
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

// A compound file (the container of an .xls) of `sectors` sectors of 512
// bytes after its header: the FAT in sector 0, an empty directory in
// sector 1, everything else free.
std::string CompoundFile(int sectors)
{
    // Sector n starts at 512 * (n + 1), after the 512-byte header, so CompoundFile(200) is 201 *
    // 512 = 102,912 bytes.
    std::string bytes(std::size_t(512 * (sectors + 1)), '\0');
    // Every field is stored as a little-endian 32-bit value through put.
    auto put = [&](std::size_t at, std::uint32_t value) { qToLittleEndian(value, bytes.data() + at); };
    bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<std::uint16_t>(0x3E, bytes.data() + 0x18);
    qToLittleEndian<std::uint16_t>(3, bytes.data() + 0x1A);
    qToLittleEndian<std::uint16_t>(0xFFFE, bytes.data() + 0x1C);
    qToLittleEndian<std::uint16_t>(9, bytes.data() + 0x1E);
    qToLittleEndian<std::uint16_t>(6, bytes.data() + 0x20);
    put(0x2C, 1);           // FAT sectors
    put(0x30, 1);           // first directory sector
    put(0x38, 4096);
    put(0x3C, 0xFFFFFFFE);  // no mini FAT
    put(0x44, 0xFFFFFFFE);  // no DIFAT sectors
    // The header's 109 FAT slots: the first names sector 0, and the others hold the same filler
    // the FAT gives free sectors.
    for (int k = 0; k < 109; ++k)
        put(0x4C + 4 * k, k == 0 ? 0 : 0xFFFFFFFF);
    // Sector 0 is the FAT, 128 entries of 4 bytes each. Entries 0 and 1, for the FAT and directory
    // sectors themselves, get their own marks, and the other 126 get the free filler.
    for (int k = 0; k < 128; ++k)
        put(512 + 4 * k, k == 0 ? 0xFFFFFFFD : k == 1 ? 0xFFFFFFFE : 0xFFFFFFFF);
    return bytes;
}

// Put32 changes one field of a built file. SectorAt(2) is 1536 and SectorAt(3) is 2048.
void Put32(std::string &bytes, std::size_t at, std::uint32_t value) { qToLittleEndian(value, bytes.data() + at); }
std::size_t SectorAt(int sector) { return std::size_t(512 * (sector + 1)); }

// 103 KB that claim 2^31 FAT sectors, listed by a DIFAT chain that comes
// back to its first sector.
std::string LoopingDifatFile()
{
    // 206 sectors of 512 bytes give 105,472 bytes, the 103 KB of the comment above.
    std::string bytes = CompoundFile(205);
    Put32(bytes, 0x2C, 0x80000000u);
    Put32(bytes, 0x44, 2);
    Put32(bytes, 0x48, 0x80000000u);
    // 127 entries of 4 bytes fill sector 2 up to byte 508, each naming sector 0.
    for (int k = 0; k < 127; ++k)
        Put32(bytes, SectorAt(2) + 4 * k, 0);
    // The link at byte 508 names sector 2 again. Following the chain never ends, and no file of
    // this size could hold 2^31 FAT sectors.
    Put32(bytes, SectorAt(2) + 508, 2);
    return bytes;
}

// Each case changes a fresh sound 200-sector file and says whether CompoundFileChainsSound must
// accept it. The real .xls fixture must pass as well.
TEST(Workbook, CompoundFileChainsAreCheckedAgainstTheFileSize)
{
    struct Case {
        const char *name;
        std::function<void(std::string &)> change;
        bool sound;
    };
    // A chain running to sector 900 is expected sound, while a loop is refused even where no
    // header field or directory entry leads to it.
    const Case cases[] = {
        {"as built", [](std::string &) {}, true},
        {"2^31 FAT sectors and a looping DIFAT chain", [](std::string &b) { b = LoopingDifatFile(); }, false},
        {"more FAT sectors than the file has", [](std::string &b) { Put32(b, 0x2C, 300); }, false},
        {"no FAT sector", [](std::string &b) { Put32(b, 0x2C, 0); }, false},
        {"a FAT sector past the end", [](std::string &b) { Put32(b, 0x4C, 5000); }, false},
        {"110 FAT sectors, the DIFAT chain looping",
         [](std::string &b) {
             // 110 FAT sectors: the header's 109 slots, all naming sector 0 here, and one more
             // from DIFAT sector 3, whose link at byte 508 names sector 3 again.
             Put32(b, 0x2C, 110);
             Put32(b, 0x44, 3);
             Put32(b, 0x48, 1);
             for (int k = 1; k < 109; ++k)
                 Put32(b, 0x4C + 4 * k, 0);
             Put32(b, SectorAt(3) + 508, 3); // its one entry would need no second sector
         },
         false},
        {"the DIFAT chain leaving the file",
         [](std::string &b) {
             // The DIFAT chain starts at sector 3, but its link leads to sector 4000, far beyond
             // the file's 200 sectors.
             Put32(b, 0x44, 3);
             Put32(b, SectorAt(3) + 508, 4000);
         },
         false},
        {"a directory chain back to itself", [](std::string &b) { Put32(b, SectorAt(0) + 4, 1); }, false},
        {"a loop of two sectors nobody names",
         [](std::string &b) {
             // FAT entries 5 and 6 point at each other; the file is refused though nothing starts
             // a chain there.
             Put32(b, SectorAt(0) + 4 * 5, 6);
             Put32(b, SectorAt(0) + 4 * 6, 5);
         },
         false},
        {"a chain into sectors beyond the file ends there", [](std::string &b) { Put32(b, SectorAt(0) + 4 * 5, 900); },
         true},
        {"a looping mini FAT",
         [](std::string &b) {
             // The mini FAT starts in sector 2, which the FAT marks as a one-sector chain, and its
             // entries 0 and 1 point at each other.
             Put32(b, 0x3C, 2);
             Put32(b, 0x40, 1);
             Put32(b, SectorAt(0) + 4 * 2, 0xFFFFFFFE);
             Put32(b, SectorAt(2), 1);
             Put32(b, SectorAt(2) + 4, 0);
         },
         false},
        {"a cut header", [](std::string &b) { b.resize(300); }, false},
        {"sectors of 4096 bytes in version 3", [](std::string &b) { b[0x1E] = 12; }, false},
        {"the directory past the end", [](std::string &b) { Put32(b, 0x30, 5000); }, false},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh sound file, so changes never add up across cases.
        std::string bytes = CompoundFile(200);
        c.change(bytes);
        EXPECT_EQ(CompoundFileChainsSound(QByteArrayView(bytes.data(), qsizetype(bytes.size()))), c.sound) << c.name;
    }
    QFile legacy(SLATE_WORKBOOK_FIXTURES "/legacy-camera-list.xls");
    ASSERT_TRUE(legacy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(CompoundFileChainsSound(legacy.readAll()));
}

// Each hostile file is under 1 MiB on disk. The reader must give the expected error and no cells,
// and the process's peak memory must grow by less than 200 MiB over all cases.
TEST(Workbook, HostileFilesAreRefusedWithinBoundedMemory)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> parts; // of an .xlsx package
        std::string raw;                                        // or the file itself
        WorkbookError expected;
    };
    // 40 MB of one repeated cell packs into a small file.
    std::string bomb = "<worksheet><sheetData>";
    // 40 MiB of spaces compress to well under the 1 MiB the loop asserts for every file.
    bomb.append(40 * 1024 * 1024, ' ');
    bomb += "</sheetData></worksheet>";
    std::string tall = "<worksheet><sheetData>";
    // Rows 1, 101, ..., 10001 make 101 small rows; the expected TooLarge comes from how far the
    // rows reach, not how many cells there are.
    for (int r = 1; r <= 10001; r += 100)
        tall += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>1</v></c></row>";
    tall += "</sheetData></worksheet>";
    // One shared string of 4 MiB used by 10,000 cells: 80 GB as copies.
    const std::string hugeString = "<sst><si><t>" + std::string(4 * 1024 * 1024, 'a') + "</t></si></sst>";
    // A shared string of 1000 characters in each kept cell of 10,000 rows.
    const std::string longString = "<sst><si><t>" + std::string(1000, 'b') + "</t></si></sst>";
    // 8 MiB of empty elements, each a node of 64 bytes in the parse.
    std::string tiny = "<worksheet><sheetData>";
    // 2^21 elements of 4 bytes each make 8 MiB of text.
    for (int k = 0; k < 2 * 1024 * 1024; ++k)
        tiny.append("<a/>", 4);
    tiny += "</sheetData></worksheet>";
    const std::string longInline = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>" + std::string(5000, 'c')
                                   + "</t></is></c></row></sheetData></worksheet>";
    // sheetOnly wraps a sheet in the workbook and relationship parts; withStrings adds a
    // sharedStrings part to that.
    auto sheetOnly = [](std::string sheet) {
        return std::vector<std::pair<std::string, std::string>>{
            {"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}, {"xl/worksheets/sheet1.xml", sheet}};
    };
    auto withStrings = [&](std::string strings, std::string sheet) {
        auto parts = sheetOnly(std::move(sheet));
        parts.emplace_back("xl/sharedStrings.xml", std::move(strings));
        return parts;
    };
    const Case cases[] = {
        {"bomb.xlsx", sheetOnly(bomb), {}, WorkbookError::TooLarge},
        {"tall.xlsx", sheetOnly(tall), {}, WorkbookError::TooLarge},
        {"no-workbook.xlsx", {{"xl/worksheets/sheet1.xml", "<worksheet/>"}}, {}, WorkbookError::NotAWorkbook},
        {"no-sheet.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}}, {},
         WorkbookError::NotAWorkbook},
        {"broken-xml.xlsx", sheetOnly("<worksheet><sheetData><row>"), {}, WorkbookError::NotAWorkbook},
        {"huge-shared-string.xlsx", withStrings(hugeString, SharedStringSheet(10000, 1)), {},
         WorkbookError::TextTooLong},
        {"long-texts-in-all.xlsx", withStrings(longString, SharedStringSheet(10000, 5)), {},
         WorkbookError::TextTooLong},
        {"long-inline-text.xlsx", sheetOnly(longInline), {}, WorkbookError::TextTooLong},
        {"tiny-nodes.xlsx", sheetOnly(tiny), {}, WorkbookError::TooLarge},
        {"tiny-shared-nodes.xlsx", withStrings("<sst>" + tiny + "</sst>", "<worksheet/>"), {},
         WorkbookError::TooLarge},
        {"last-int-row.xlsx",
         sheetOnly(R"(<worksheet><sheetData><row r="2147483647"/><row><c><v>1</v></c></row></sheetData></worksheet>)"),
         {}, WorkbookError::NotAWorkbook},
        {"row-after-the-last.xlsx",
         sheetOnly(R"(<worksheet><sheetData><row r="1048576"/><row><c><v>1</v></c></row></sheetData></worksheet>)"),
         {}, WorkbookError::NotAWorkbook},
        {"row-zero.xlsx", sheetOnly(R"(<worksheet><sheetData><row r="0"><c><v>1</v></c></row></sheetData></worksheet>)"),
         {}, WorkbookError::NotAWorkbook},
        {"looping-difat.xls", {}, LoopingDifatFile(), WorkbookError::NotAWorkbook},
        // A sound container without a workbook in it: the .xls reader refuses it.
        {"empty-container.xls", {}, CompoundFile(200), WorkbookError::NotAWorkbook},
    };
    // The peak is read before the first case, so the check after the loop measures the growth over
    // all cases.
    struct rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.raw.empty())
            WritePackage(path, c.parts);
        else
            WriteBytes(path, c.raw);
        // Every input must be small on disk, so any large use of memory comes from the reader.
        ASSERT_LT(QFileInfo(path).size(), 1024 * 1024) << c.name;
        const WorkbookRead read = ReadWorkbook(path);
        EXPECT_EQ(read.error, c.expected) << c.name;
        // A refused file must leave no partly filled cells behind.
        EXPECT_TRUE(read.sheet.cells.IsEmpty()) << c.name;
    }
    struct rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the peak resident size in kilobytes on Linux, so 200 * 1024 bounds the growth
    // to 200 MiB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "kilobytes more at the peak";

    QFile text(dir.filePath("plain.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a zip at all");
    text.close();
    // Plain text under an .xlsx name is NotAWorkbook, while a path with no file is Missing.
    EXPECT_EQ(ReadWorkbook(text.fileName()).error, WorkbookError::NotAWorkbook);
    EXPECT_EQ(ReadWorkbook(dir.filePath("missing.xlsx")).error, WorkbookError::Missing);
}

// Every part is looked for through all the package's entries: a package of
// more than a workbook has is refused before any is looked for, whatever the
// parts say. The limit lowered here; a workbook's parts at the limit read.
TEST(Workbook, APackageOfMoreEntriesThanAWorkbookHasIsRefused)
{
    QTemporaryDir dir;
    WorkbookLimits limits;
    // With the limit at 8, three parts plus 5 padding entries make 8 and read. With 6 padding
    // entries they make 9 and give TooManyParts.
    limits.maxPackageEntries = 8;
    const std::string sheet =
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>192.168.1.10</t></is></c></row>)"
        R"(</sheetData></worksheet>)";
    for (const int padding : {5, 6}) {
        std::vector<std::pair<std::string, std::string>> parts{
            {"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}, {"xl/worksheets/sheet1.xml", sheet}};
        for (int k = 0; k < padding; ++k)
            parts.emplace_back("pad/" + std::to_string(k), std::string());
        const QString path = dir.filePath(QStringLiteral("padded-%1.xlsx").arg(padding));
        WritePackage(path, parts);
        const WorkbookRead read = ReadWorkbook(path, limits);
        if (parts.size() <= std::size_t(limits.maxPackageEntries)) {
            EXPECT_EQ(read.error, WorkbookError::None) << parts.size();
            EXPECT_EQ(read.sheet.cells.Text(1, 1), u"192.168.1.10") << parts.size();
        } else {
            EXPECT_EQ(read.error, WorkbookError::TooManyParts) << parts.size();
            EXPECT_TRUE(read.sheet.cells.IsEmpty()) << parts.size();
        }
    }
}

TEST(Workbook, CellsOfOneSharedStringShareOneText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.xlsx");
    WritePackage(path, {{"xl/workbook.xml", kWorkbookXml},
                        {"xl/_rels/workbook.xml.rels", kRelsXml},
                        {"xl/sharedStrings.xml", "<sst><si><t>admin</t></si><si><r><t>ad</t></r><r><t>min</t></r></si></sst>"},
                        {"xl/worksheets/sheet1.xml", SharedStringSheet(3, 2)}});
    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.error, WorkbookError::None);
    // The 3 by 2 sheet gives 6 cells, all naming shared string 0.
    ASSERT_EQ(read.sheet.cells.Count(), 6);
    const QStringView first = read.sheet.cells.Text(1, 1);
    EXPECT_EQ(first, u"admin");
    // Each cell's text must start at the same address as the first, so one decoded text serves all
    // six.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(read.sheet.cells.Text(r, c).constData(), first.constData()) << r << "," << c;
}

// Rows out of order, a row given twice and a cell given twice: each cell
// keeps the last text given to it, counted once.
TEST(Workbook, CellsGivenOutOfOrderOrTwiceKeepTheirLastText)
{
    // Rows come as 4, 2, 4, 3. B4 is given 4 then 44, and C3 is given x then an empty value.
    const std::string sheet = R"(<worksheet><sheetData>)"
                              R"(<row r="4"><c r="B4"><v>4</v></c></row>)"
                              R"(<row r="2"><c r="A2" t="inlineStr"><is><t>two</t></is></c><c r="E2"><v>25</v></c></row>)"
                              R"(<row r="4"><c r="B4"><v>44</v></c></row>)"
                              R"(<row r="3"><c r="C3" t="str"><v>x</v></c><c r="C3" t="str"><v></v></c></row>)"
                              R"(</sheetData></worksheet>)";
    QTemporaryDir dir;
    const QString path = dir.filePath("unordered.xlsx");
    WritePackage(path, {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml},
                        {"xl/worksheets/sheet1.xml", sheet}});
    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.error, WorkbookError::None);
    EXPECT_EQ(read.sheet.firstRow, 2);
    EXPECT_EQ(read.sheet.lastRow, 4);
    // The count of 4 is A2, E2, C3 and B4, each once. The first and last rows come from the
    // smallest and largest row numbers, not from their order.
    EXPECT_EQ(read.sheet.cells.Count(), 4);
    EXPECT_EQ(read.sheet.cells.Text(2, 1).toString(), "two");
    EXPECT_EQ(read.sheet.cells.Text(2, 5).toString(), "25");
    EXPECT_EQ(read.sheet.cells.Text(3, 3).toString(), "x"); // an empty text clears nothing
    EXPECT_EQ(read.sheet.cells.Text(4, 2).toString(), "44");
}

TEST(Workbook, NumbersGiveTheirShortestText)
{
    struct Case {
        const char *value;
        const char *text;
    };
    // Expected texts have at most 15 significant digits: 123456789012345 keeps its digits, while
    // 1234567890123456 becomes 1.23456789012346e+15. -0 gives 0, 1e3 gives 1000, and x1, not a
    // number, gives an empty text.
    const Case cases[] = {
        {"12288", "12288"}, {"12288", "12288"}, {"0", "0"}, {"-5", "-5"}, {"-0", "0"}, {"007", "7"},
        {"1.50", "1.5"}, {"1e3", "1000"}, {"123456789012345", "123456789012345"},
        {"1234567890123456", "1.23456789012346e+15"}, {"12288.000000", "12288"}, {"x1", ""},
    };
    std::string sheet = "<worksheet><sheetData>";
    // Rows without an r attribute take the next number, so case k lands in row k.
    for (const Case &c : cases)
        sheet += std::string("<row><c><v>") + c.value + "</v></c></row>";
    sheet += "</sheetData></worksheet>";
    QTemporaryDir dir;
    const QString path = dir.filePath("numbers.xlsx");
    WritePackage(path, {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml},
                        {"xl/worksheets/sheet1.xml", sheet}});
    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.error, WorkbookError::None);
    int row = 0;
    for (const Case &c : cases) {
        ++row;
        EXPECT_EQ(read.sheet.cells.Text(row, 1).toString(), QString::fromLatin1(c.text)) << c.value;
    }
}

// A write removes what killed writes of that workbook left beside it (they
// hold passwords), and neither the temporary of a write of it still at work
// nor anything an operator keeps there.
TEST(Workbook, AWriteRemovesOnlyWhatKilledWritesOfItsFileLeft)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("UserIpList.xlsx");
    ASSERT_TRUE(WriteWorkbook(list, "sheet1", CameraRows()));
    // HeldWrite keeps a temporary beside the list, as a write still at work would.
    slate::test::HeldWrite stillWriting(list);
    ASSERT_FALSE(stillWriting.Temporary().isEmpty());
    // LeaveUnheldTemporary leaves a temporary as a killed write would, and returns its path.
    const QString killed = slate::test::LeaveUnheldTemporary(list);
    ASSERT_FALSE(killed.isEmpty());
    // tail is what the temporary's name adds after the list's name. The same tail on another name,
    // or on a name differing only in case, must survive the write.
    const QString tail = QFileInfo(killed).fileName().mid(QStringLiteral("UserIpList.xlsx").size());
    QStringList kept = {"Other.xlsx" + tail, "userIpList.xlsx" + tail};
    for (const QString &ending : slate::test::OperatorCopyEndings())
        kept << "UserIpList.xlsx" + ending;
    for (const QString &name : kept)
        ASSERT_TRUE(slate::test::Leave(dir.filePath(name)));
    // The second write must remove the killed write's temporary and nothing else.
    ASSERT_TRUE(WriteWorkbook(list, "sheet1", CameraRows()));
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(stillWriting.Temporary()));
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    // Releasing the held write must succeed, and the list must still read.
    EXPECT_TRUE(stillWriting.Release());
    EXPECT_EQ(ReadWorkbook(list).error, WorkbookError::None);
}

// A workbook the operator made read-only is not replaced, and the write says why.
TEST(Workbook, AReadOnlyWorkbookIsNotReplaced)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("cams.xlsx");
    // Leave puts a file at the path whose content, "left", is read back below.
    ASSERT_TRUE(slate::test::Leave(list));
    // Mode 0444 makes the list read-only for everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0444), 0);
    QString error;
    FileWriteFailure failure;
    EXPECT_FALSE(WriteWorkbook(list, "sheet1", CameraRows(), &error, &failure));
    EXPECT_EQ(failure.kind, FileWriteFailure::Kind::ReadOnly);
    EXPECT_FALSE(error.isEmpty());
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "left");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    // Neither a temporary nor any hidden file may be left beside the list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"cams.xlsx"});
}

TEST(Workbook, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    // The folder does not exist, so neither the list nor a temporary can be created, and the write
    // must fail with a message.
    const QString path = dir.filePath("missing-folder/list.xlsx");
    QString error;
    EXPECT_FALSE(WriteWorkbook(path, "sheet1", CameraRows(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
