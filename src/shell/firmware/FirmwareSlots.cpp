/*
 * Builds the two slot lists of the firmware window from the input and output tables, pairing each
 * row's text with its PortId, and tells which rows are network boards that can take a package.
 */
#include "shell/firmware/FirmwareSlots.h"

#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"

namespace slate {

namespace {
// The slot number is the port index plus one, so index 0 shows as "Slot-1".
QString SlotText(PortId port, const QString &type)
{
    // Four blanks before "Type:".
    return QStringLiteral("Slot-%1    Type:%2").arg(PortIndexOf(port) + 1).arg(type);
}
} // namespace

std::vector<FirmwareSlotRow> InputSlotRows(const InputTable &inputs)
{
    std::vector<FirmwareSlotRow> rows;
    for (int i = 0; i < int(inputs.count()); ++i) {
        const _INPUT_INFO *input = inputs.at(i);
        if (!input->port)
            break;
        const PortId port = input->port->id;
        const int type = PortTypeNumberOf(port);
        // Other type numbers give no row, and types 0-5 and 13 on any card but 0 are skipped too.
        if (type <= 5 || type == 13) {
            if (PortCardOf(port) == 0)
                rows.push_back({SlotText(port, GetInputTypeName(port, inputs)), port});
        } else if (type == 6 || type == 12) {
            rows.push_back({inputs.GetInputNameAt(i), port});
        }
    }
    return rows;
}

std::vector<FirmwareSlotRow> OutputSlotRows(const OutputTable &outputs)
{
    std::vector<FirmwareSlotRow> rows;
    for (int a = 0; a < int(outputs.count()); ++a) {
        const _OUTPUT_INFO *output = outputs.at(a);
        const PortId port = output->port ? output->port->id : kNoPort;
        if (output->port && PortTypeMaskOf(port) == PortType::OutEthernet) {
            rows.push_back({SlotText(port, GetOutputCardTypeName(3)), port});
            ++a; // one row per board: its two outputs are consecutive
        } else {
            rows.push_back({output->port ? GetOutputPortName(port) : QStringLiteral("N/A"), port});
        }
    }
    return rows;
}

bool IsFirmwareBoard(BoardKind kind, PortId port)
{
    // Compares the whole type mask, so an Ethernet port of one list never counts for the other.
    return PortTypeMaskOf(port) == (kind == BoardKind::Input ? PortType::Ethernet : PortType::OutEthernet);
}

} // namespace slate
