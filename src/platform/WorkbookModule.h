#pragma once

#include "platform/Workbook.h"

#include <QString>

#include <vector>

namespace slate::platform {

// The .xlsx reader and writer, with the libraries only they need (libzip,
// pugixml, libxlsxwriter and what those pull in), are a module of the
// program's own, src/workbook, loaded on the first workbook read or write:
// start-up does not map them. The module lives beside the executable and is
// loaded from there only, never looked for along a search path.
struct WorkbookModuleApi {
    WorkbookRead (*readXlsx)(const QString &path, const WorkbookLimits &limits);
    // Writes into path, an existing file it replaces; false with *error told.
    bool (*writeXlsx)(const QString &path, const QString &sheetName,
                      const std::vector<std::vector<WorkbookValue>> &rows, QString *error);
};

// Raised whenever the table or the types it passes change: a module of
// another build gives no table.
inline constexpr int kWorkbookModuleVersion = 2;
// The module's one exported function: its table for that version, or null.
inline constexpr char kWorkbookModuleEntry[] = "slate_workbook_module";
using WorkbookModuleEntry = const WorkbookModuleApi *(*)(int version);
extern "C" const WorkbookModuleApi *slate_workbook_module(int version);

// The module in the file at that absolute path: null when it is missing, is
// not a library, cannot load its own libraries or is of another version.
const WorkbookModuleApi *LoadWorkbookModule(const QString &file);

// The program's module, loaded on the first call (any thread) and kept; null
// when it cannot be loaded.
const WorkbookModuleApi *WorkbookModule();
// Its file: "orrin-slate-workbook.so" beside the executable, unless set.
QString WorkbookModuleFile();

// Tests and tools: load the module from that file instead (empty: beside
// the executable again), or use a table linked into the program (null: the
// file again). Either forgets the module loaded so far.
void SetWorkbookModuleFile(const QString &file);
void UseLinkedWorkbookModule(const WorkbookModuleApi *module);

} // namespace slate::platform
