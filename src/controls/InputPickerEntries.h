#pragma once

#include "device/tables/InputTable.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace slate {

// The source picker of a list cell offers the processor's inputs as entries
// whose data is the input's PortId * 10 + area: 0 the whole picture, 1-4 the
// areas A-D of a four-area input, 0 and 1 the halves of a two-area input.
inline constexpr std::uint32_t kPickerNoSource = 0xFFFF; // the "N/A" entry

struct InputPickerEntry {
    QString text;
    std::uint32_t data = kPickerNoSource;
    friend bool operator==(const InputPickerEntry &, const InputPickerEntry &) = default;
};

// A two-area input carries two separate pictures (left and right half) when
// its signal is wider than 2304 pixels, except a plain 3840 x 2160 picture.
bool IsSplitTwoAreaSignal(const _SIGNAL_INFO &signal);

// The entries for the inputs in table order; inputs the processor has not yet
// reported a port for are left out. Empty when there is nothing to offer.
std::vector<InputPickerEntry> InputPickerEntries(const InputTable &inputs);

// The cell text for a chosen entry: the input's port name and its area
// suffix, "N/A" for the no-source entry or when the table is empty.
QString InputPickerCellText(std::uint32_t data, const InputTable &inputs);

} // namespace slate
