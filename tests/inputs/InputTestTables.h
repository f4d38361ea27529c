/*
 * Builds input tables for tests from a list of port ids. FillInputs empties and resizes the table,
 * then gives each port its index and the total count. Signal makes a record whose crop equals its
 * active size, with every level at 128, and GiveSignal attaches one.
 */
#pragma once

// Input tables built from a line of port ids, with or without signals.
#include "device/tables/InputTable.h"

#include <initializer_list>

namespace slate::test {

inline void FillInputs(InputTable &table, std::initializer_list<PortId> ports)
{
    table.FreeInputTable();
    table.AllocInputTable(int(ports.size()));
    std::uint32_t index = 0;
    for (PortId id : ports)
        table.SetInputPortInfo({id, index++, std::uint32_t(ports.size()), {}});
}

inline _SIGNAL_INFO Signal(PortId id, int width, int height)
{
    _SIGNAL_INFO s;
    s.id = id;
    s.INPUTPORT = id;
    s.SIGNALHACTIVE = width;
    s.SIGNALVACTIVE = height;
    s.CROPHACTIVE = width;
    s.CROPVACTIVE = height;
    s.BRIGHTNESS = s.CONTRAST = s.SATURATION = 128;
    s.RED = s.GREEN = s.BLUE = 128;
    return s;
}

inline void GiveSignal(InputTable &table, PortId id, int width, int height)
{
    // The port must already be in the table, for example through FillInputs, because the lookup's
    // result is dereferenced directly.
    table.FindInputByPortId(id)->SetInputSignalInfo(Signal(id, width, height));
}

} // namespace slate::test
