#pragma once

#include "device/tables/PortId.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace slate {

inline constexpr int kLogoChoiceCount = 5; // 0-2 stored pictures, 3 picture or colour, 4 colour
inline constexpr int kLogoPathCount = 3;
// Bytes kept per thumbnail slot: 96 x 54 pixels, RGB 5:6:5.
inline constexpr int kLogoThumbnailBytes = 10736;

// The logo and background state of one output.
struct _LOGO_INFO {
    PortId port = 0;
    std::int32_t choice = 0; // what the output shows, 0..4
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t slotMask = 0; // bit k: choice k greyed in selection mode
    std::array<std::int32_t, 3> loadValues{};
    std::array<QString, kLogoPathCount> filePaths; // last upload into background slots 1-3
    // Empty until a thumbnail arrives; kLogoThumbnailBytes once filled.
    std::array<QByteArray, kLogoChoiceCount> thumbnails;
    std::array<std::uint16_t, kLogoChoiceCount> widths{};
    std::array<std::uint16_t, kLogoChoiceCount> heights{};

    friend bool operator==(const _LOGO_INFO &, const _LOGO_INFO &) = default;
};

inline void ReleaseLogoInfoPaths(_LOGO_INFO &logo)
{
    for (auto &path : logo.filePaths)
        path.clear();
}

// Everything but the thumbnails, which only the thumbnail reports fill.
inline void CopyLogoState(_LOGO_INFO &destination, const _LOGO_INFO &source)
{
    auto thumbnails = std::move(destination.thumbnails);
    destination = source;
    destination.thumbnails = std::move(thumbnails);
}

} // namespace slate
