#pragma once

#include "device/protocol/CommandFrame.h"
#include "sim/procsim/ProcessorState.h"
#include "sim/procsim/SimReplies.h"

#include <vector>

namespace slate::sim {

// The ports one port report (0x0120, 0x0121) names: its first bytes give the
// ports' total and the index of its first.
inline constexpr int kPortsPerReport = 6;

// The processor's answer to "read all" (0x0185 [0xFF]): ports, a signal
// report for every input (size 0 without a signal), 4K timings, screens,
// output levels, blending, gamma, multi-preview, layer groups and last the
// layers, whose final record ends the read.
std::vector<CommandFrame> ReadAllReports(const ProcessorState &state);

// Frames grouped into packages of the package kind, at most 34 a package,
// as the processor sends long answers.
std::vector<Answer> PackReplies(const std::vector<CommandFrame> &frames);

// An input's signal report (0x0103); one without a signal reports size 0.
CommandFrame InputSignalReport(const SimInput &input);
// A four-area input's timing report (0x043B), its four areas.
CommandFrame InputTimingReport(const SimInput &input);
// The nine window reports (0x013F) of a multi-preview output; none without a layout.
std::vector<CommandFrame> PreviewWindowReports(const SimOutput &output);
// The input preview report (0x0151) of preview board `board`.
CommandFrame InputPreviewReport(const ProcessorState &state, std::size_t board);

// One layer record (0x010D) of a report of `total` layers.
CommandFrame LayerReport(int id, const SimLayer &layer, int total);

} // namespace slate::sim
