// .xls files are read by a process of their own: what it writes back is
// parsed as outside input, and whatever the reader does (crash, hang, flood,
// garble, vanish) the read is a refusal with no cell and the caller goes on.
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "platform/XlsCellStream.h"
#include "platform/XlsReaderProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

using namespace slate::platform;

namespace {

// Checks the .xls read from both ends. ParseXlsCellStream is fed hand-made reader output: a head
// line, then records giving kind, row, column and byte count followed by exactly that many bytes,
// closed by an end line counting the cells or cut short by an error line. ReadWorkbook is run on
// this fixture with the real reader, or with shell scripts put in its place through
// setXlsReaderProgram. WorkbookLimits must hold in both the parser and the reader process.
// XlsReaderSwap restores the program's own reader in TearDown, so a fake never outlives its test.
const QString kLegacyXls = QStringLiteral(SLATE_WORKBOOK_FIXTURES "/legacy-camera-list.xls");

TEST(XlsCellStream, WhatTheReaderWritesIsCheckedBeforeItIsKept)
{
    // Every valid stream starts with this line; output without it, such as the empty and
    // crash-message cases, is refused as not a workbook.
    const std::string head = "orrin-slate-xls 1\n";
    struct Case {
        const char *name;
        std::string output;
        WorkbookError expected;
        // Listed in row order, because the loop checks firstRow against the first entry and
        // lastRow against the last.
        std::vector<std::tuple<int, int, QString>> cells = {}; // row, column, text
    };
    // 1025 characters, refused as too long under the default limits even though its row and column
    // are valid.
    const std::string longText(1025, 'x');
    const std::string cyrillic = "операто́р"; // 9 characters in 18 bytes
    // The byte count decides where a text ends, not the line breaks: in the second case 13 bytes
    // take in "a\nt 1 1 1\nb\nz" as one text. A number record comes back in shortest form, so
    // 0.10000000000000001 reads as 0.1. Any fault leaves no cell at all, from a wrong count in the
    // end line to an error line followed by more.
    const Case cases[] = {
        {"texts and numbers",
         head + "t 2 1 12\n192.168.1.10\nn 2 5 5\n12288\nn 3 4 19\n0.10000000000000001\nt 3 2 "
             + std::to_string(cyrillic.size()) + "\n" + cyrillic + "\nend 4\n",
         WorkbookError::None,
         {{2, 1, "192.168.1.10"}, {2, 5, "12288"}, {3, 2, QString::fromStdString(cyrillic)}, {3, 4, "0.1"}}},
        {"a text holding a line break and a record", head + "t 1 1 13\na\nt 1 1 1\nb\nz\nend 1\n",
         WorkbookError::None, {{1, 1, "a\nt 1 1 1\nb\nz"}}},
        {"an empty sheet", head + "end 0\n", WorkbookError::None},
        {"nothing at all", "", WorkbookError::NotAWorkbook},
        {"another program's words", "Segmentation fault\n", WorkbookError::NotAWorkbook},
        {"cut before its end", head + "t 1 1 3\nabc\n", WorkbookError::NotAWorkbook},
        {"cut inside a text", head + "t 1 1 30\nabc", WorkbookError::NotAWorkbook},
        {"a text longer than it says", head + "t 1 1 2\nabc\nend 1\n", WorkbookError::NotAWorkbook},
        {"an end counting other cells", head + "t 1 1 1\na\nend 2\n", WorkbookError::NotAWorkbook},
        {"more after the end", head + "end 0\nt 1 1 1\na\n", WorkbookError::NotAWorkbook},
        {"row 0", head + "t 0 1 1\na\nend 1\n", WorkbookError::NotAWorkbook},
        {"a column not kept", head + "t 1 6 1\na\nend 1\n", WorkbookError::NotAWorkbook},
        {"a count past 32 bits", head + "t 1 1 99999999999\na\nend 1\n", WorkbookError::NotAWorkbook},
        {"a signed row", head + "t -1 1 1\na\nend 1\n", WorkbookError::NotAWorkbook},
        {"two spaces", head + "t 1  1 1\na\nend 1\n", WorkbookError::NotAWorkbook},
        {"an unknown record", head + "x 1 1 1\na\nend 1\n", WorkbookError::NotAWorkbook},
        {"a number that is not one", head + "n 1 1 3\nabc\nend 1\n", WorkbookError::NotAWorkbook},
        {"a line without an end", head + std::string(5000, 't'), WorkbookError::NotAWorkbook},
        {"a row past the last read", head + "t 10001 1 1\na\nend 1\n", WorkbookError::TooLarge},
        {"a cell over the text limit", head + "t 1 1 1025\n" + longText + "\nend 1\n", WorkbookError::TextTooLong},
        {"the reader's refusal", head + "error not-a-workbook\n", WorkbookError::NotAWorkbook},
        {"the reader's file unreadable", head + "error unreadable\n", WorkbookError::Unreadable},
        {"the reader's sheet too large", head + "error too-large\n", WorkbookError::TooLarge},
        {"cells, then a refusal", head + "t 1 1 1\na\nerror too-large\n", WorkbookError::TooLarge},
        {"a refusal and more", head + "error too-large\nend 0\n", WorkbookError::NotAWorkbook},
    };
    // Count is checked even when no cell is expected, so every refused case also proves that cells
    // parsed before the fault were dropped.
    for (const Case &c : cases) {
        const WorkbookRead read = ParseXlsCellStream(QByteArrayView(c.output.data(), qsizetype(c.output.size())));
        EXPECT_EQ(read.error, c.expected) << c.name;
        EXPECT_EQ(read.sheet.cells.Count(), int(c.cells.size())) << c.name;
        for (const auto &[row, column, text] : c.cells)
            EXPECT_EQ(read.sheet.cells.Text(row, column).toString(), text) << c.name << " " << row << "," << column;
        if (!c.cells.empty()) {
            EXPECT_EQ(read.sheet.firstRow, std::get<0>(c.cells.front())) << c.name;
            EXPECT_EQ(read.sheet.lastRow, std::get<0>(c.cells.back())) << c.name;
        }
    }
}

// maxSheetChars bounds the sum over all texts. Here 5 + 5 = 10 fits exactly, but 5 + 6 = 11 fails
// even though each cell alone is short, and the failure drops the first cell too.
TEST(XlsCellStream, TheLimitsOnAllTextsHoldAcrossCells)
{
    WorkbookLimits limits;
    limits.maxSheetChars = 10;
    const std::string fits = "orrin-slate-xls 1\nt 1 1 5\naaaaa\nt 2 1 5\nbbbbb\nend 2\n";
    EXPECT_EQ(ParseXlsCellStream(QByteArrayView(fits.data(), qsizetype(fits.size())), limits).error,
              WorkbookError::None);
    const std::string over = "orrin-slate-xls 1\nt 1 1 5\naaaaa\nt 2 1 6\nbbbbbb\nend 2\n";
    const WorkbookRead read = ParseXlsCellStream(QByteArrayView(over.data(), qsizetype(over.size())), limits);
    EXPECT_EQ(read.error, WorkbookError::TextTooLong);
    EXPECT_TRUE(read.sheet.cells.IsEmpty());
    // Output beyond what a sheet within the limits can take is not parsed.
    const QByteArray flood(XlsCellStreamLimit(limits) + 1, 'a');
    // XlsCellStreamLimit gives the most output a sheet within these limits can need. One byte more
    // is TooLarge before any record is looked at, which is why a run of 'a' with no head line gets
    // TooLarge and not NotAWorkbook.
    EXPECT_EQ(ParseXlsCellStream(flood, limits).error, WorkbookError::TooLarge);
}

// Too many rows refuses the whole sheet, while too many columns only drops the extra ones: two
// columns of three rows keep 6 cells. A cell limit of 5 fails on the 12-character address, and a
// 40-character total fails on the sheet; neither keeps a cell.
TEST(XlsReader, TheLimitsOfTheReadHoldInTheReader)
{
    // The fixture: three rows of five cells, an address of 12 characters first.
    struct Case {
        const char *name;
        std::function<void(WorkbookLimits &)> change;
        WorkbookError expected;
        int cells;
    };
    const Case cases[] = {
        {"within them", [](WorkbookLimits &) {}, WorkbookError::None, 15},
        {"two rows", [](WorkbookLimits &l) { l.maxRows = 2; }, WorkbookError::TooLarge, 0},
        {"two columns", [](WorkbookLimits &l) { l.maxColumns = 2; }, WorkbookError::None, 6},
        {"texts of 5 characters", [](WorkbookLimits &l) { l.maxCellChars = 5; }, WorkbookError::TextTooLong, 0},
        {"40 characters in all", [](WorkbookLimits &l) { l.maxSheetChars = 40; }, WorkbookError::TextTooLong, 0},
    };
    for (const Case &c : cases) {
        WorkbookLimits limits;
        c.change(limits);
        const WorkbookRead read = ReadWorkbook(kLegacyXls, limits);
        EXPECT_EQ(read.error, c.expected) << c.name;
        EXPECT_EQ(read.sheet.cells.Count(), c.cells) << c.name;
        EXPECT_LE(read.sheet.cells.Columns(), limits.maxColumns) << c.name;
    }
}

// The test puts a reader of its own in place of the program's, and the
// program's back after.
struct XlsReaderSwap : testing::Test {
    // Holds the fake readers. It is removed with the fixture, after TearDown has pointed the
    // program back at its own reader.
    QTemporaryDir dir;

    // Writes body as a shell script in dir and returns its path. Permissions are set after close,
    // to owner read and execute, so the file can be run.
    QString Script(const QString &name, const QByteArray &body)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        return path;
    }

    // An empty path restores the program's own reader; TearDown also runs after a failed
    // assertion.
    void TearDown() override { setXlsReaderProgram({}); }
};

// executableFolder ends with a slash, hence the one added to absolutePath.
TEST_F(XlsReaderSwap, TheProgramsReaderIsBesideItsExecutable)
{
    const QFileInfo reader(XlsReaderProgram());
    EXPECT_EQ(reader.fileName(), "orrin-slate-xls");
    EXPECT_EQ(reader.absolutePath() + "/", executableFolder());
    EXPECT_TRUE(reader.isExecutable());
}

TEST_F(XlsReaderSwap, AFaultyReaderIsARefusalAndTheNextReadWorks)
{
    struct Case {
        const char *name;
        QByteArray script; // empty: no reader there at all
        WorkbookError expected;
        // Time given to the reader. The 300 ms given to the two that never end keeps the test
        // short while still showing the reader is stopped.
        int milliseconds = 10000;
    };
    // A whole, valid stream followed by an abort or a non-zero exit is still refused, so the exit
    // status counts. Closing stdout without exiting does not end the read early; the time limit
    // stops it. Endless zero bytes hit the output limit as TooLarge.
    const Case cases[] = {
        {"crashes", "printf 'orrin-slate-xls 1\\nt 1 1 1\\na\\n'; kill -SEGV $$", WorkbookError::NotAWorkbook},
        {"aborts after a whole output", "printf 'orrin-slate-xls 1\\nend 0\\n'; kill -ABRT $$",
         WorkbookError::NotAWorkbook},
        {"fails after a whole output", "printf 'orrin-slate-xls 1\\nend 0\\n'; exit 3", WorkbookError::NotAWorkbook},
        // Ended this soon, as a reader that takes the whole limit would be.
        {"never ends", "exec sleep 60", WorkbookError::NotAWorkbook, 300},
        {"closes its output and never ends", "exec >&- sleep 60", WorkbookError::NotAWorkbook, 300},
        {"writes without end", "exec cat /dev/zero", WorkbookError::TooLarge},
        {"garbles", "echo 'freexl says hello'", WorkbookError::NotAWorkbook},
        {"is missing", {}, WorkbookError::ReaderUnavailable},
    };
    for (const Case &c : cases) {
        WorkbookLimits limits;
        limits.xlsReaderMilliseconds = c.milliseconds;
        // A small sheet: output beyond it is seen in the first bytes, however
        // slowly a loaded machine passes them on.
        limits.maxRows = 10;
        limits.maxSheetChars = 100;
        setXlsReaderProgram(c.script.isEmpty() ? dir.filePath("missing") : Script(c.name, c.script));
        const WorkbookRead read = ReadWorkbook(kLegacyXls, limits);
        EXPECT_EQ(read.error, c.expected) << c.name;
        EXPECT_TRUE(read.sheet.cells.IsEmpty()) << c.name;
    }
    // The last read uses the real reader on the fixture, showing that no faulty run left state
    // behind; (3, 5) is the last cell of the three-by-five sheet.
    setXlsReaderProgram({});
    const WorkbookRead read = ReadWorkbook(kLegacyXls);
    ASSERT_EQ(read.error, WorkbookError::None);
    EXPECT_EQ(read.sheet.cells.Text(3, 5).toString(), "12289");
}

// cell writes a text record on row 1 whose byte count is the value's length, which is exact for
// these ASCII values. ulimit -v reports KiB, so 256 MiB gives 262144; the core size is 0; 7500 ms
// becomes 8 processor seconds, rounded up. The reader gets three arguments: the file, then 10000
// and 5 under these limits.
TEST_F(XlsReaderSwap, TheReaderRunsUnderItsLimits)
{
    // The reader tells its limits back as cells: address space (KiB), core
    // size, processor seconds, and its arguments.
    setXlsReaderProgram(Script("limits", "cell() { printf 't 1 %d %d\\n%s\\n' $1 ${#2} \"$2\"; }\n"
                                         "printf 'orrin-slate-xls 1\\n'\n"
                                         "cell 1 \"$(ulimit -v)\"; cell 2 \"$(ulimit -c)\"; cell 3 \"$(ulimit -t)\"\n"
                                         "cell 4 \"$1\"; cell 5 \"$2 $3 $#\"\n"
                                         "printf 'end 5\\n'"));
    WorkbookLimits limits;
    limits.xlsReaderMemoryBytes = 256 * 1024 * 1024;
    limits.xlsReaderMilliseconds = 7500;
    const WorkbookRead read = ReadWorkbook(kLegacyXls, limits);
    ASSERT_EQ(read.error, WorkbookError::None);
    EXPECT_EQ(read.sheet.cells.Text(1, 1).toString(), "262144");
    EXPECT_EQ(read.sheet.cells.Text(1, 2).toString(), "0");
    EXPECT_EQ(read.sheet.cells.Text(1, 3).toString(), "8");
    EXPECT_EQ(read.sheet.cells.Text(1, 4).toString(), kLegacyXls);
    EXPECT_EQ(read.sheet.cells.Text(1, 5).toString(), "10000 5 3");
}

} // namespace
