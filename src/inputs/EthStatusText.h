#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace slate {

// Status codes a board reports that the panel acts on instead of logging.
inline constexpr std::uint8_t kEthStatusReady = 12;
inline constexpr std::uint8_t kEthStatusDone = 14;
inline constexpr std::uint8_t kEthStatusEmpty = 0xFF;

// The status log's line for one reported code of a port, without the line
// break: the port's name, and for codes about one camera its address (the
// port's prefix and the detail byte). Empty for codes without a text (7,
// the empty slot 255, and the codes the panel acts on) and for a language
// without texts.
QString EthStatusText(std::uint8_t code, std::uint8_t detail, const QString &portName,
                      const std::array<std::uint8_t, 3> &prefix, const QString &language);

} // namespace slate
