#pragma once

#include "device/protocol/CommandFrame.h"

namespace slate {

// True for a command that only asks the processor for something (its state,
// a report, a list) and changes nothing there: losing it loses no change the
// operator made. A command not known to ask counts as a change.
bool OnlyAsks(const CommandFrame &frame);

} // namespace slate
