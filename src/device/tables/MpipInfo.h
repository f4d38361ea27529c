#pragma once

#include "device/tables/PortId.h"

#include <QString>

#include <array>
#include <cstdint>

namespace slate {

inline constexpr int kMpipWindowCount = 9;
// Window ID of a window that a report does not describe.
inline constexpr std::uint8_t kMpipWindowNotReported = 0xFF;
inline constexpr int kMpipUserLayout = 64;

// One preview window of a multi-preview output, in output pixels
// (the output is 1920 x 1080).
struct _MPIP_WINDOW {
    std::int32_t MODE = 0;
    std::uint8_t ONOFF = 0;
    std::int32_t HS = 0;
    std::int32_t VS = 0;
    std::int32_t HAC = 0;
    std::int32_t VAC = 0;
    std::uint8_t CROP_ONOFF = 0;
    std::int32_t CROP_HS = 0;
    std::int32_t CROP_VS = 0;
    std::int32_t CROP_HAC = 0;
    std::int32_t CROP_VAC = 0;
    std::int32_t CROP_HORG = 0; // full source width, the bound of the crop
    std::int32_t CROP_VORG = 0;
    std::uint8_t ID = 0; // 0..8, or kMpipWindowNotReported
    std::int32_t PORT = 0; // the multi-preview output's PortId

    friend bool operator==(const _MPIP_WINDOW &, const _MPIP_WINDOW &) = default;
};

// The layout of one multi-preview output; an Ethernet output carries the same
// record to name the inputs its preview streams show.
struct _MPIP_INFO {
    std::int32_t MPREVIEWTYPE = 0; // layout code 0..64, 64 the user layout
    std::int32_t MPREVIEWOPPORT = 0; // output PortId in the low 16 bits
    std::int32_t PORTINPUT = 0; // input given to the port as a whole; memory only
    QString PORTINPUTNAME;
    std::array<std::int32_t, kMpipWindowCount> MPREVIEWIPPORT{}; // source of each window
    std::array<_MPIP_WINDOW, kMpipWindowCount> windows{};
    // Bit k: window k of a layout made from the processor's reports has not
    // been reported (it holds zeros). None in a layout of a file or the editor.
    std::uint16_t unreportedWindows = 0;

    PortId outputPort() const { return PortId(MPREVIEWOPPORT & 0xFFFF); }
    friend bool operator==(const _MPIP_INFO &, const _MPIP_INFO &) = default;
};

} // namespace slate
