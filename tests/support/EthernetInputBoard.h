#pragma once

// An Ethernet input on the simulated processor, its board answering for it.
#include "device/tables/PortId.h"
#include "sim/procsim/ProcessorState.h"
#include "sim/procsim/SimEthernetBoards.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace slate::test {

// The input `id` on the processor's state, its board at `ip` reporting these cameras.
inline void AddEthernetInput(sim::ProcessorState &state, sim::SimEthernetBoards &boards, PortId id,
                             std::array<std::uint8_t, 4> ip, std::vector<std::uint8_t> cameras)
{
    sim::SimInput input;
    input.id = id;
    state.inputs.push_back(input);
    sim::SimEthernetBoards::Port port;
    port.portId = id;
    port.ip = ip;
    port.cameras = std::move(cameras);
    auto ports = boards.Ports();
    ports.push_back(std::move(port));
    boards.SetPorts(std::move(ports));
}

} // namespace slate::test
