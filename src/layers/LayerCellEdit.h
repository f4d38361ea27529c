#pragma once

#include "device/tables/LayerInfo.h"

#include <QString>

namespace slate {

// The number in a list cell as the operator typed it: its first nine
// characters, an optional sign and the leading digits (0 when there are none).
int CellNumber(const QString &text);

enum class CellEditOutcome {
    None,          // the column edits no field
    WindowChanged, // position or size
    Changed,       // transparency
    Refused,       // a width or height of 0 or less: nothing changed
};

// Writes a typed number into the field of a window or transparency column.
// Positions may be negative; a size must be above 0; transparency is kept in
// 0..255. The previous window takes the edge before the change.
CellEditOutcome ApplyCellEdit(_LAYER_INFO &layer, int column, const QString &text);

} // namespace slate
