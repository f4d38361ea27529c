#pragma once

#include <cstdint>

namespace slate {

// The two kinds of network board a firmware package goes to: IP input boards
// (the upper list, TCP 8866) and display boards (the lower list, TCP 8877).
enum class BoardKind : std::uint8_t { Display = 0, Input = 1 };

inline constexpr std::uint16_t kInputBoardPort = 8866;
inline constexpr std::uint16_t kDisplayBoardPort = 8877;

} // namespace slate
