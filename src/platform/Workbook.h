#pragma once

#include "platform/FileReplacement.h"
#include "platform/WorkbookCells.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace slate::platform {

// Spreadsheet workbooks without a spreadsheet program: .xlsx files are read
// from their ZIP parts, .xls files through freexl in a process of its own
// (XlsReaderProcess.h), and workbooks are written as .xlsx. The .xlsx code
// and its libraries are a module loaded on first use (WorkbookModule.h). Only the first columns of one sheet matter to the program, so a
// read keeps those and refuses a file beyond the limits instead of growing
// without bound.

struct WorkbookLimits {
    qint64 maxFileBytes = 32 * 1024 * 1024;  // the file on disk
    qint64 maxPartBytes = 32 * 1024 * 1024;  // one unpacked part of an .xlsx
    // What parsing the parts held at once may cost (their nodes and
    // attributes), estimated from their markup before they are parsed.
    qint64 maxParseBytes = 128 * 1024 * 1024;
    // The entries of an .xlsx package (a workbook has a few dozen parts):
    // each part is looked for through all of them.
    int maxPackageEntries = 10000;
    int maxRows = 10000;                     // the last used row
    int maxColumns = 5;                      // columns kept: 1 .. maxColumns (maxRows × maxColumns slots at most)
    int maxSharedStrings = 200000;
    int maxCellChars = 1024;                 // the text of one kept cell
    qint64 maxSheetChars = 4 * 1024 * 1024;  // all kept texts, a shared text counted at each use
    int xlsReaderMilliseconds = 10000;       // the .xls reader's run, from its start to its end
    qint64 xlsReaderMemoryBytes = 512 * 1024 * 1024; // the .xls reader's address space
};

enum class WorkbookError {
    None,
    Missing,       // no such file
    Unreadable,    // the file cannot be opened or read
    NotAWorkbook,  // neither an .xlsx package nor an .xls file, or a required part is missing or damaged
    TooLarge,      // over one of the limits on its size, rows or structure
    TooManyParts,  // an .xlsx package of more entries than WorkbookLimits::maxPackageEntries
    TextTooLong,   // a kept cell, or all of them together, over the limits on text
    ReaderUnavailable, // the program's .xls reader is missing or cannot be started
    ModuleUnavailable, // the program's workbook module is missing or cannot be loaded (WorkbookModule.h)
};

// The cells of one sheet, rows and columns counted from 1. A cell gives its
// text, a number its shortest decimal text (whole numbers without decimals),
// a truth value "TRUE" or "FALSE"; empty cells hold no text. Cells that use
// one shared string of the workbook hold one shared copy of its text.
struct WorkbookSheet {
    int firstRow = 0; // 0 when the sheet is empty
    int lastRow = 0;
    WorkbookCells cells; // the kept columns
};

struct WorkbookRead {
    WorkbookError error = WorkbookError::None;
    WorkbookSheet sheet;
};

// Reads the active sheet of the workbook at path: an .xls file (by its
// contents, whatever its name) through the .xls reader once its container is
// checked, anything else as .xlsx.
WorkbookRead ReadWorkbook(const QString &path, const WorkbookLimits &limits = {});

// One cell to write: a literal text, or a number.
struct WorkbookValue {
    QString text;
    std::optional<double> number;
    static WorkbookValue Text(QString t) { return {std::move(t), std::nullopt}; }
    static WorkbookValue Number(double n) { return {QString(), n}; }
};

// Writes rows (row 1 first, column A first) into a new .xlsx workbook with one
// sheet of that name, to a temporary file beside path, synced to the disk,
// that then replaces path in one step (FileReplacement); the file is readable
// by its owner only. Texts are written as texts, never as formulas. False,
// with path unchanged and *error told, when it cannot be written; *failure
// says why where the file could not be replaced.
[[nodiscard]] bool WriteWorkbook(const QString &path, const QString &sheetName, const std::vector<std::vector<WorkbookValue>> &rows,
                   QString *error = nullptr, FileWriteFailure *failure = nullptr);

// The text a number cell gives.
QString WorkbookNumberText(double value);

} // namespace slate::platform
