#pragma once

#include "platform/Workbook.h"

#include <QByteArrayView>

namespace slate::platform {

// The sheet in what the .xls reader wrote (platform/XlsCellFormat.h), with
// the limits on rows, columns and texts applied as to any workbook read.
// Anything not in that form, cut short or out of its bounds is refused as
// not a workbook, keeping no cell.
WorkbookRead ParseXlsCellStream(QByteArrayView output, const WorkbookLimits &limits = {});

// The most the reader may write for a sheet within the limits; more is
// refused as too large without being parsed.
qint64 XlsCellStreamLimit(const WorkbookLimits &limits);

} // namespace slate::platform
