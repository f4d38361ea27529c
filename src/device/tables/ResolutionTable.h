#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace slate {

// One output resolution a screen can take. The index equals the row's position.
struct ResolutionEntry {
    std::int32_t index = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float refresh = 0.0f; // not used: every row is shown as 60 Hz
    QString name;
};

inline constexpr std::int32_t kCustomResolutionIndex = 12;
inline constexpr std::int32_t kResolutionTerminator = 0x81;
// Rows 9-11 are the television formats, the only ones an SDI output offers.
inline constexpr std::int32_t kFirstTvResolution = 9;
inline constexpr std::int32_t kLastTvResolution = 11;

// The 13 rows and the terminator row, in order.
std::span<const ResolutionEntry> ResolutionTable();

// The row whose index has the wanted value in its low byte, walked from the
// first row up to the terminator; null when no row has it.
const ResolutionEntry *FindResolution(int index);

// The test of a custom output resolution.
bool IsValidResolution(int width, int height);

} // namespace slate
