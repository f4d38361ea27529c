#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/PortId.h"

#include <cstdint>
#include <optional>

namespace slate {

// True for a command that only asks the processor for something (its state,
// a report, a list) and changes nothing there: losing it loses no change the
// operator made. A command not known to ask counts as a change.
bool OnlyAsks(const CommandFrame &frame);

// The settings a window asks for outside a read of the whole state; their
// reports are otherwise a read's alone.
enum class SettingQuery { InputSignal, MultiPreviewWindow, InputTiming };

// One query of a setting, of one port or output named as its answer names
// it: an input's signal by the input, a 4K input's timing by its port index
// alone, a multi-preview layout's windows by the output's port index and card.
struct SettingQuestion {
    SettingQuery kind = SettingQuery::InputSignal;
    std::uint16_t port = 0;
    friend bool operator==(const SettingQuestion &, const SettingQuestion &) = default;
};
SettingQuestion InputSignalQuestion(PortId input);
SettingQuestion InputTimingQuestion(int portIndex);
SettingQuestion MultiPreviewQuestion(PortId output);
// How many reports make its whole answer, each a part numbered from 0: a
// signal's one, a 4K timing's four areas, a layout's nine windows.
int AnswerParts(SettingQuery kind);

// The setting `frame` asks for, if it is such a query.
std::optional<SettingQuestion> SettingQuestionOf(const CommandFrame &frame);

// A change of such a setting: the setting as its query names it, and the
// parts of its answer (a bit a part) the change makes out of date.
struct SettingChange {
    SettingQuestion setting;
    std::uint16_t parts = 0;
    friend bool operator==(const SettingChange &, const SettingChange &) = default;
};
// The setting `frame` changes, if it changes one of those.
std::optional<SettingChange> SettingChangeOf(const CommandFrame &frame);

} // namespace slate
