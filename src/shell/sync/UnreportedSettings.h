#pragma once

#include "shell/sync/ReadBackTally.h"

#include <QStringList>

namespace slate {

class InputTable;
class OutputTable;

// The settings of the layout shown that records made from the processor's
// reports still lack: an input's signal, a four-area input's timing, a
// screen's edge blending, gamma curves or levels, a multi-preview layout's
// windows, whose own reports never came (the marks the reply handlers leave
// on the records until they do, kept with them through project files).
// In their place the records hold defaults, so nothing that would send them
// is written to the processor while any is left. Given in the read-back's
// terms: the settings fields of a Missing.
ReadBackTally::Missing FindUnreportedSettings(const InputTable &inputs, const OutputTable &outputs);

// One line for each kind of setting `missing` lacks, naming what lacks it.
QStringList MissingSettingsLines(const ReadBackTally::Missing &missing, const OutputTable &outputs);

} // namespace slate
