#pragma once

#include "device/tables/MpipInfo.h"
#include "device/tables/ScreenInfo.h"

#include <array>
#include <cstdint>
#include <optional>

namespace slate {

class InputTable;
class OutputTable;

// Screen outputs the program keeps; the processor drives at most this many.
inline constexpr int kMaxOutputs = 72;
// Multi-preview and Ethernet outputs kept besides them (a bound of our own).
inline constexpr int kMaxOtherOutputs = 72;
// Output indexes a reply may name.
inline constexpr int kMaxOutputPorts = kMaxOutputs + kMaxOtherOutputs;

// 0x0150: one value for one output.
struct OutputAdjustReply {
    std::uint8_t kind = 0;
    std::uint16_t value = 0;
    std::int32_t index = 0; // output index, below count
    std::int32_t count = 0;
    friend bool operator==(const OutputAdjustReply &, const OutputAdjustReply &) = default;
};

// 0x0156: the four blending zones H1, H2, V1, V2 of the output with this
// port index and card.
struct EdgeBlendingReply {
    std::int32_t portIndex = 0;
    std::int32_t card = 0;
    std::array<EdgeBlendSetting, kEdgeBlendZoneCount> zones{};
    friend bool operator==(const EdgeBlendingReply &, const EdgeBlendingReply &) = default;
};

// 0x0157: port index, card, then x1, y1, x2, y2 of user tables 1 to 4.
struct GammaCurveReply {
    std::int32_t portIndex = 0;
    std::int32_t card = 0;
    std::array<std::int32_t, 16> points{};
    friend bool operator==(const GammaCurveReply &, const GammaCurveReply &) = default;
};

// 0x013F: one window of a multi-preview output. The output and the input are
// named by port index and card; the window thread turns them into PortIds
// with ResolveMpipWindowReply, since the tables are its own.
struct MpipWindowReply {
    std::uint8_t outputPortIndex = 0;
    std::uint8_t outputCard = 0;
    std::uint8_t inputPortIndex = 0;
    std::uint8_t inputCard = 0; // already reduced to four bits
    std::int32_t window = 0; // 0..8
    // Layout code and the reported window; MPREVIEWOPPORT, MPREVIEWIPPORT and
    // the window's PORT are filled by the resolution.
    _MPIP_INFO info;
    friend bool operator==(const MpipWindowReply &, const MpipWindowReply &) = default;
};

// The record the report stands for: the output with that port index and card,
// the input with that port index and card or else the first input. Nothing
// without such an output or without any input.
std::optional<_MPIP_INFO> ResolveMpipWindowReply(const MpipWindowReply &reply, const InputTable &inputs,
                                                 const OutputTable &outputs);

} // namespace slate
