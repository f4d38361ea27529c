#pragma once

#include "platform/Workbook.h"

namespace slate::workbook {

// The active sheet of the .xlsx package at path, within the limits
// (platform::ReadWorkbook has checked that the file exists and its size).
platform::WorkbookRead ReadXlsx(const QString &path, const platform::WorkbookLimits &limits);

} // namespace slate::workbook
