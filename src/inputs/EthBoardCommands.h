#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/EthPortInfo.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace slate {

// The parameter bytes of the commands to the Ethernet input boards; unused
// bytes are 0x55.
inline constexpr int kCameraUserBytes = 12;
inline constexpr int kCameraPasswordBytes = 16;
inline constexpr std::uint8_t kEthAllPorts = 0xFF;

using EthAddress = std::array<std::uint8_t, 4>;

// 0x0170: the port's camera list.
CommandFrame::Params EthAskCameraList(PortId port);
// [FF 55 01]: 0x0171 asks every port for its address, 0x0177 every port for
// its cameras that are off.
CommandFrame::Params EthAskAllPorts();
// 0x0171: set the port's address and mask; ask for one port's.
CommandFrame::Params EthSetPortAddress(PortId port, const EthAddress &ip, const EthAddress &mask);
CommandFrame::Params EthAskPortAddress(PortId port);
// 0x0172: a camera's account, user name and password as UTF-8 in 12 and 16
// bytes, zero-padded; cut before a character that would not fit whole.
CommandFrame::Params EthCameraAccount(PortId port, std::uint8_t camera, const QString &user, const QString &password);
// 0x0173: set the port's layout with its 16 cell cameras; ask for it.
CommandFrame::Params EthSetPortLayout(PortId port, int type, const std::array<std::uint8_t, kEthLayoutCells> &cells);
CommandFrame::Params EthAskPortLayout(PortId port);
// 0x0177: one camera on or off.
CommandFrame::Params EthSwitchCamera(PortId port, std::uint8_t camera, bool on);
// 0x0175 and 0x0176, the main window's queries.
CommandFrame::Params EthPortQuery();
CommandFrame::Params EthStatusQuery();

// The UTF-8 bytes of text, at most maxBytes, never cutting a character in
// two; *cut tells whether anything was left out.
QByteArray Utf8Prefix(const QString &text, int maxBytes, bool *cut = nullptr);
// The longest start of text whose UTF-8 form fits in maxBytes.
QString FitUtf8(const QString &text, int maxBytes, bool *cut = nullptr);

} // namespace slate
