#pragma once

#include "platform/Workbook.h"

#include <vector>

namespace slate::workbook {

// Writes rows (row 1 first, column A first) as an .xlsx workbook with one
// sheet of that name into the file at path, which exists and is replaced.
// False with *error told when it cannot be written.
bool WriteXlsx(const QString &path, const QString &sheetName,
               const std::vector<std::vector<platform::WorkbookValue>> &rows, QString *error);

} // namespace slate::workbook
