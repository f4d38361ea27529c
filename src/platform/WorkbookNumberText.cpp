/*
 * Formats a number cell: whole values below 1e15 as integers, others with 15 significant digits.
 */
#include "platform/Workbook.h"

#include <cmath>

namespace slate::platform {

QString WorkbookNumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace slate::platform
