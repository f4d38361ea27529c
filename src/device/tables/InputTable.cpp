/*
 * Looks up inputs by port index and card through the table's first-match search, and names an
 * entry's input port.
 */
#include "device/tables/InputTable.h"

#include "device/tables/PortName.h"

#include <utility>

namespace slate {

const _INPUT_INFO *InputTable::FindInputByPort(int portIndex, int card) const
{
    return FindFirst([portIndex, card](PortId id) {
        if (PortIndexOf(id) != portIndex)
            return false;
        const std::uint16_t type = PortTypeMaskOf(id);
        // A 4K id matches on its port index alone, whatever card is asked for.
        if (type == PortType::FourK)
            return true;
        // The asked card is cut to its low three bits, so card 9 matches a two-half DP id on card
        // 1.
        if (type == PortType::DpHalves)
            return PortCardOf(id) == (card & 7);
        return PortCardOf(id) == card;
    });
}

_INPUT_INFO *InputTable::FindInputByPort(int portIndex, int card)
{
    // Runs the const search and hands back the same entry as writable.
    return const_cast<_INPUT_INFO *>(std::as_const(*this).FindInputByPort(portIndex, card));
}

const _INPUT_INFO *InputTable::FirstInputWithPort() const
{
    return FindFirst([](PortId) { return true; });
}

QString InputTable::GetInputNameAt(int n) const
{
    const _INPUT_INFO *entry = at(n);
    // An index outside the table and an entry with no port record both give "N/A".
    if (!entry || !entry->port)
        return QStringLiteral("N/A");
    return GetInputPortName(entry->port->id, *this);
}

} // namespace slate
