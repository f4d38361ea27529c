#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/CommandIds.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace slate {

// The processor's own address settings: command CMD_NETWORK_CONFIG and its reply.
enum class NetworkConfigAction : std::uint8_t { SetAddress = 0, ResetAddress = 1, ResetMac = 2 };

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// Four numbers 0-255 separated by dots; nothing for any other text.
std::optional<Ipv4Bytes> ParseIpv4(const QString &text);
QString Ipv4Text(const std::uint8_t *bytes);

// [0] 0, [1..4] address, [5..8] mask, [9..12] gateway, the rest 0x55.
CommandFrame::Params SetAddressParams(const Ipv4Bytes &ip, const Ipv4Bytes &mask, const Ipv4Bytes &gateway);
// [0] the action, the rest 0x55.
CommandFrame::Params ResetParams(NetworkConfigAction action);

// The 18 bytes of the reply: address, mask, gateway, MAC.
struct NetworkConfigReply {
    QString ip;
    QString mask;
    QString gateway;
    QString macText; // "MAC:" and the six bytes as "%2X" joined by '-'

    static std::optional<NetworkConfigReply> parse(const QByteArray &bytes);
};

} // namespace slate
