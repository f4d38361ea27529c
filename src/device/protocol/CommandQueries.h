#pragma once

#include "device/protocol/CommandFrame.h"

#include <optional>

namespace slate {

// True for a command that only asks the processor for something (its state,
// a report, a list) and changes nothing there: losing it loses no change the
// operator made. A command not known to ask counts as a change.
bool OnlyAsks(const CommandFrame &frame);

// The settings a window asks for outside a read of the whole state; their
// reports are otherwise a read's alone.
enum class SettingQuery { InputSignal, MultiPreviewWindow, InputTiming };
inline constexpr int kSettingQueryKinds = 3;
// The setting `frame` asks for, if it is such a query.
std::optional<SettingQuery> SettingQueryOf(const CommandFrame &frame);

} // namespace slate
