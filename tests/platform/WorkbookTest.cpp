// Camera-list workbooks: written as .xlsx, read back by the program and by
// an independent reader, older .xls files read, hostile files refused.
#include "platform/Workbook.h"
#include "support/Sanitizers.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace slate::platform;

namespace {

using Rows = std::vector<std::vector<WorkbookValue>>;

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
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, text] : parts) {
        auto *copy = static_cast<char *>(malloc(text.size()));
        memcpy(copy, text.data(), text.size());
        zip_source_t *source = zip_source_buffer(zip, copy, text.size(), 1);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

const std::string kWorkbookXml =
    R"(<workbook xmlns:r="r"><sheets><sheet name="sheet1" r:id="rId1"/></sheets></workbook>)";
const std::string kRelsXml =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";

TEST(Workbook, WhatTheProgramWritesItReadsBackAsTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UserIpList.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old list");
    old.close();
    QString error;
    ASSERT_TRUE(WriteWorkbook(path, "sheet1", CameraRows(), &error)) << error.toStdString();
    struct stat info{};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left

    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.error, WorkbookError::None);
    EXPECT_EQ(read.sheet.firstRow, 1);
    EXPECT_EQ(read.sheet.lastRow, 2);
    const auto &cells = read.sheet.cells;
    EXPECT_EQ(cells.at({1, 2}), "=1+1");
    EXPECT_EQ(cells.at({1, 3}), "0042");
    EXPECT_EQ(cells.at({1, 4}), "1");
    EXPECT_EQ(cells.at({1, 5}), "12288");
    EXPECT_EQ(cells.at({2, 2}), "операто́р");
    EXPECT_EQ(cells.at({2, 3}), "'quoted");
}

TEST(Workbook, AnIndependentReaderSeesTextsAndNumbers)
{
    if (!QFileInfo::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no python3";
    if (slate::test::kForkBreaksSanitizer)
        GTEST_SKIP() << "the thread checker cannot start a program";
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
    if (err.contains("No module named 'openpyxl'"))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_EQ(python.exitCode(), 0) << err.toStdString();
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "sheet1");
    EXPECT_EQ(lines[1], "str:192.168.1.10|str:=1+1|str:0042|int:1|int:12288");
    EXPECT_EQ(lines[2], "str:192.168.1.11|str:операто́р|str:'quoted|int:0|int:12289");
}

TEST(Workbook, FilesOfOtherProgramsAreRead)
{
    const WorkbookRead xls = ReadWorkbook(SLATE_WORKBOOK_FIXTURES "/legacy-camera-list.xls");
    ASSERT_EQ(xls.error, WorkbookError::None);
    EXPECT_EQ(xls.sheet.lastRow, 3);
    EXPECT_EQ(xls.sheet.cells.at({2, 2}), "=1+1");
    EXPECT_EQ(xls.sheet.cells.at({2, 3}), "0042");
    EXPECT_EQ(xls.sheet.cells.at({3, 5}), "12289");

    // Starting at row 3, shared strings, a truth value beyond the kept columns.
    const WorkbookRead xlsx = ReadWorkbook(SLATE_WORKBOOK_FIXTURES "/other-program.xlsx");
    ASSERT_EQ(xlsx.error, WorkbookError::None);
    EXPECT_EQ(xlsx.sheet.firstRow, 3);
    EXPECT_EQ(xlsx.sheet.lastRow, 5);
    EXPECT_EQ(xlsx.sheet.cells.at({3, 1}), "192.168.1.10");
    EXPECT_EQ(xlsx.sheet.cells.at({3, 5}), "12288");
    EXPECT_EQ(xlsx.sheet.cells.count({3, 6}), 0u);
    EXPECT_EQ(xlsx.sheet.cells.count({4, 2}), 0u); // a formula without a value gives no text
}

TEST(Workbook, HostileFilesAreRefusedWithinBoundedMemory)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> parts;
        WorkbookError expected;
    };
    // 40 MB of one repeated cell packs into a small file.
    std::string bomb = "<worksheet><sheetData>";
    bomb.append(40 * 1024 * 1024, ' ');
    bomb += "</sheetData></worksheet>";
    std::string tall = "<worksheet><sheetData>";
    for (int r = 1; r <= 10001; r += 100)
        tall += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>1</v></c></row>";
    tall += "</sheetData></worksheet>";
    const Case cases[] = {
        {"bomb.xlsx",
         {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}, {"xl/worksheets/sheet1.xml", bomb}},
         WorkbookError::TooLarge},
        {"tall.xlsx",
         {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}, {"xl/worksheets/sheet1.xml", tall}},
         WorkbookError::TooLarge},
        {"no-workbook.xlsx", {{"xl/worksheets/sheet1.xml", "<worksheet/>"}}, WorkbookError::NotAWorkbook},
        {"no-sheet.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}},
         WorkbookError::NotAWorkbook},
        {"broken-xml.xlsx",
         {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml},
          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}},
         WorkbookError::NotAWorkbook},
    };
    struct rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.name);
        WritePackage(path, c.parts);
        ASSERT_LT(QFileInfo(path).size(), 1024 * 1024) << c.name;
        const WorkbookRead read = ReadWorkbook(path);
        EXPECT_EQ(read.error, c.expected) << c.name;
        EXPECT_TRUE(read.sheet.cells.empty()) << c.name;
    }
    struct rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "kilobytes more at the peak";

    QFile text(dir.filePath("plain.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a zip at all");
    text.close();
    EXPECT_EQ(ReadWorkbook(text.fileName()).error, WorkbookError::NotAWorkbook);
    EXPECT_EQ(ReadWorkbook(dir.filePath("missing.xlsx")).error, WorkbookError::Missing);
}

TEST(Workbook, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing-folder/list.xlsx");
    QString error;
    EXPECT_FALSE(WriteWorkbook(path, "sheet1", CameraRows(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
