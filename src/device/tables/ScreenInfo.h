#pragma once

#include "device/tables/CanvasItem.h"
#include "device/tables/PortId.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace slate {

inline constexpr int kEdgeBlendZoneCount = 4; // H1, H2, V1, V2
inline constexpr int kUserGammaTableCount = 4;
inline constexpr std::uint8_t kDefaultBlendGammaCode = 10; // gamma 1.0
inline constexpr std::uint16_t kMinBlendWidth = 256;
inline constexpr std::int32_t kDefaultOutputLevel = 128;
inline constexpr int kSdiGridResolutionRow = 10; // "1080i 60Hz"

// One edge-blending zone, 8 bytes on the wire.
struct EdgeBlendSetting {
    std::uint8_t enable = 0;
    std::uint8_t direction = 0; // 0 left to right / top to bottom, 1 the opposite
    std::uint8_t gammaCode = 0; // gamma x 10, 10..50
    std::uint8_t userTable = 0; // 0 none, 1..4 user table
    std::uint16_t start = 0; // first pixel along the output
    std::uint16_t width = 0; // at least kMinBlendWidth

    friend bool operator==(const EdgeBlendSetting &, const EdgeBlendSetting &) = default;
};

// The two control points of one user gamma curve.
struct UserTablePoints {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    friend bool operator==(const UserTablePoints &, const UserTablePoints &) = default;
};

// Settings a screen made from the processor's report gets in reports of
// their own (edge blending, gamma curves, output levels). Until one has come
// the screen holds a default in its place (for the levels the screen
// report's low byte), which a download must not send over the processor's.
enum ScreenSettingUnreported : std::uint8_t {
    kBlendingUnreported = 1,
    kGammaUnreported = 2,
    kBrightnessUnreported = 4,
    kContrastUnreported = 8,
    kEverySettingUnreported = 15,
};

// One screen: the display area that one output drives, placed on the wall.
struct _SCREEN_INFO {
    std::uint16_t id = 0; // from 1, unique among the output table's screens
    QString name;
    CCell *canvasItem = nullptr;
    // The output window inside the output raster.
    std::int32_t windowLeft = 0;
    std::int32_t windowTop = 0;
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    // The screen on the wall, in wall pixels.
    std::int32_t mosaicLeft = 0;
    std::int32_t mosaicTop = 0;
    std::int32_t mosaicWidth = 0;
    std::int32_t mosaicHeight = 0;
    std::int32_t outputPort = 0; // PortId in the low 16 bits, 0xFFFF none
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    std::int32_t timeAdjust = 0; // 0..2000
    std::int32_t onOff = 0;
    std::int32_t topSeam = 0;
    std::int32_t bottomSeam = 0;
    std::int32_t leftSeam = 0;
    std::int32_t rightSeam = 0;
    std::array<std::uint8_t, 2> captionShown{}; // per caption channel
    std::array<std::uint16_t, 2> captionValue{}; // per caption channel
    std::int32_t resolutionIndex = 0; // row of the resolution table, 12 custom
    std::int32_t outputWidth = 0;
    std::int32_t outputHeight = 0;
    std::array<EdgeBlendSetting, kEdgeBlendZoneCount> edgeBlend{};
    std::array<UserTablePoints, kUserGammaTableCount> userTables{};
    std::int32_t splitType = 0;
    // ScreenSettingUnreported bits; none in a screen the operator made. A
    // project or scene file keeps them with the screen.
    std::uint8_t unreported = 0;

    // The processor holds `setting` as the screen shows it: taken from its
    // report, or sent to it whole by the operator.
    void SettingHeld(ScreenSettingUnreported setting) { unreported &= std::uint8_t(~setting); }
    PortId outputPortId() const { return PortId(outputPort & 0xFFFF); }
    QRect mosaicRect() const { return {mosaicLeft, mosaicTop, mosaicWidth, mosaicHeight}; }
    friend bool operator==(const _SCREEN_INFO &, const _SCREEN_INFO &) = default;
};

// A blending zone as a new screen has it.
EdgeBlendSetting DefaultEdgeBlendSetting();

// "Screen-%d" with the id.
QString DefaultScreenName(int id);

// A new screen with the start values: 1920 x 1080 window at the origin, mosaic
// at (1920, 1080), resolution row 0, shown, default blending, no seams.
_SCREEN_INFO NewScreenInfo(std::uint16_t id, PortId outputPort,
                           std::int32_t brightness = kDefaultOutputLevel,
                           std::int32_t contrast = kDefaultOutputLevel);

// The parameter of a grid of new screens, as the new-project wizard gives it.
struct ScreenGridSpec {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::int32_t leftSeam = 0;
    std::int32_t topSeam = 0;
    std::int32_t rightSeam = 0;
    std::int32_t bottomSeam = 0;
};

// Mosaic rectangles of the grid's positions, row by row. Every screen is
// 1920 x 1080; the seams only widen the gaps between neighbours.
std::vector<QRect> ScreenGridRects(const ScreenGridSpec &grid);

} // namespace slate
