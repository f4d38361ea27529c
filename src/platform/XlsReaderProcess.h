#pragma once

#include "platform/Workbook.h"

#include <QString>

namespace slate::platform {

// Reads an .xls file through the program's .xls reader, orrin-slate-xls,
// which opens it with freexl in a process of its own: a fault of the library
// on a damaged file ends that process, never this one. The reader runs under
// the limits on time, output and memory (WorkbookLimits::xlsReader...); a
// crash, a time-out or output that is too large or not in the reader's form
// is a refusal with no cell kept. Waits for the reader, at most the time
// limit. The file's container is not checked here (ReadWorkbook does).
WorkbookRead ReadXlsInReaderProcess(const QString &path, const WorkbookLimits &limits = {});

// The reader: "orrin-slate-xls" beside the running executable, never one
// found through PATH.
QString XlsReaderProgram();

// Another reader in its place (tests); an empty path puts the usual one back.
void setXlsReaderProgram(const QString &program);

} // namespace slate::platform
