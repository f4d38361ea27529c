#pragma once

#include "device/tables/PortId.h"
#include "shell/firmware/BoardKind.h"

#include <QString>

#include <vector>

namespace slate {

class InputTable;
class OutputTable;

// One row of a firmware slot list: its slot text and the port it stands for.
struct FirmwareSlotRow {
    QString text;
    PortId port = kNoPort;
    friend bool operator==(const FirmwareSlotRow &, const FirmwareSlotRow &) = default;
};

// The upper list, in input-table order: card-0 ports of types 0-5 and 13 as
// "Slot-%d    Type:%s", Ethernet (6) and 4K (12) inputs by their port name;
// the first entry without a port record ends the list.
std::vector<FirmwareSlotRow> InputSlotRows(const InputTable &inputs);

// The lower list, in output-table order: an Ethernet output as "Slot-%d
// Type:ETH", skipping the output after it (two records per board); any
// other by its port name, "N/A" without a port record.
std::vector<FirmwareSlotRow> OutputSlotRows(const OutputTable &outputs);

// Only network boards take a package: Ethernet inputs above, Ethernet
// outputs below.
bool IsFirmwareBoard(BoardKind kind, PortId port);

} // namespace slate
