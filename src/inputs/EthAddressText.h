#pragma once

#include "inputs/EthBoardCommands.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace slate {

// "192.168.1.20": four decimal parts of 0 to 255, nothing else.
std::optional<EthAddress> ParseIpv4Text(QStringView text);
// A subnet mask: ones from the top, then zeros only.
bool IsContiguousMask(const EthAddress &mask);
QString FormatIpv4(const EthAddress &address);
// The camera's address: the port's three prefix bytes and the camera's byte.
QString CameraAddressText(const std::array<std::uint8_t, 3> &prefix, std::uint8_t camera);

} // namespace slate
