#pragma once

#include <QStringList>

#include <vector>

namespace slate {

class LayerTable;

// What a read lacks of the processor's layer slots, told as the operator
// sees them: slots where the canvas shows no layer are places whose content
// is unknown, said in ranges ("122-160"), and apart from them the layers the
// canvas shows whose reports were lost (`shown`: the layer table on the
// canvas). With no shown layer among them the places' line says so.
// `lacking` are layer ids from 0, ascending; the lines number them from 1.
QStringList MissingLayerLines(const std::vector<int> &lacking, const LayerTable &shown);

} // namespace slate
