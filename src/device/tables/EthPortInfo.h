#pragma once

#include "device/tables/PortId.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace slate {

inline constexpr int kEthCamerasPerPacket = 25;
inline constexpr int kEthLayoutCells = 16;

// One Ethernet video input port with its camera list. The four camera lists
// are parallel: entry k of each belongs to the same camera.
struct _ETHPORT_INFO {
    std::int32_t type = 0; // picture layout: 0 one cell, 1 four, 2 nine, 3 sixteen, 4 one
    std::array<std::uint8_t, 3> addressPrefix{}; // first three bytes of every camera address
    std::vector<std::uint8_t> cameraBytes; // last address byte of each camera
    QStringList userNames;
    QStringList passwords;
    std::vector<std::int32_t> onOff;
    std::int32_t cameraCount = 0; // as reported; never walk the lists past their end
    std::int32_t lastPacket = 0;
    std::array<std::uint8_t, kEthLayoutCells> cellCameras{}; // 0 no camera
    PortId portId = 0;
    std::int32_t portCount = 0;
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    std::uint8_t ready = 0;

    friend bool operator==(const _ETHPORT_INFO &, const _ETHPORT_INFO &) = default;
};

// Empties the four camera lists; the camera count and everything else stay.
inline void ClearEthDeviceList(_ETHPORT_INFO &port)
{
    port.cameraBytes.clear();
    port.userNames.clear();
    port.passwords.clear();
    port.onOff.clear();
}

} // namespace slate
