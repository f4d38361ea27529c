#include "device/tables/InputTable.h"

#include "device/tables/PortName.h"

#include <utility>

namespace slate {

void InputTable::AllocInputTable(int count)
{
    if (!entries_.empty() || count < 0)
        return;
    entries_.resize(std::size_t(count));
}

void InputTable::FreeInputTable()
{
    entries_.clear();
    entries_.shrink_to_fit();
}

void InputTable::SetInputPortInfo(const _PORT_INFO &record)
{
    if (record.index >= entries_.size())
        return;
    entries_[record.index].port = record;
}

const _INPUT_INFO *InputTable::FindInputByPortId(PortId id) const
{
    for (const auto &entry : entries_) {
        if (entry.port && SamePort(entry.port->id, id))
            return &entry;
    }
    return nullptr;
}

_INPUT_INFO *InputTable::FindInputByPortId(PortId id)
{
    return const_cast<_INPUT_INFO *>(std::as_const(*this).FindInputByPortId(id));
}

int InputTable::FindInputIndex(PortId id) const
{
    const _INPUT_INFO *found = FindInputByPortId(id);
    return found ? int(found - entries_.data()) : -1;
}

const _INPUT_INFO *InputTable::FindInputByPort(int portIndex, int card) const
{
    for (const auto &entry : entries_) {
        if (!entry.port)
            continue;
        const PortId id = entry.port->id;
        if (PortIndexOf(id) != portIndex)
            continue;
        const std::uint16_t type = PortTypeMaskOf(id);
        if (type == PortType::FourK)
            return &entry;
        if (type == PortType::DpHalves) {
            if (PortCardOf(id) == (card & 7))
                return &entry;
            continue;
        }
        if (PortCardOf(id) == card)
            return &entry;
    }
    return nullptr;
}

_INPUT_INFO *InputTable::FindInputByPort(int portIndex, int card)
{
    return const_cast<_INPUT_INFO *>(std::as_const(*this).FindInputByPort(portIndex, card));
}

const _INPUT_INFO *InputTable::FirstInputWithPort() const
{
    for (const auto &entry : entries_) {
        if (entry.port)
            return &entry;
    }
    return nullptr;
}

QString InputTable::GetInputNameAt(int n) const
{
    const _INPUT_INFO *entry = at(n);
    if (!entry || !entry->port)
        return QStringLiteral("N/A");
    return GetInputPortName(entry->port->id, *this);
}

_INPUT_INFO *InputTable::at(int n)
{
    return (n >= 0 && std::size_t(n) < entries_.size()) ? &entries_[std::size_t(n)] : nullptr;
}

const _INPUT_INFO *InputTable::at(int n) const
{
    return (n >= 0 && std::size_t(n) < entries_.size()) ? &entries_[std::size_t(n)] : nullptr;
}

InputTable &GlobalInputTable()
{
    static InputTable table;
    return table;
}

} // namespace slate
