/*
 * Makes the start values of new screens and the wall placement of a grid of them. NewScreenInfo
 * fills a screen with the 1920 x 1080 defaults and default blending in all four zones.
 * ScreenGridRects lays out the wizard's grid, deriving each rectangle from its left neighbour or
 * from the first rectangle of the row above.
 */
#include "device/tables/ScreenInfo.h"

namespace slate {

namespace {
constexpr int kNewScreenWidth = 1920;
constexpr int kNewScreenHeight = 1080;
} // namespace

EdgeBlendSetting DefaultEdgeBlendSetting()
{
    // Only gamma and width differ from the zero defaults: the zone stays disabled, with gamma code
    // 10 and width 256.
    EdgeBlendSetting zone;
    zone.gammaCode = kDefaultBlendGammaCode;
    zone.width = kMinBlendWidth;
    return zone;
}

QString DefaultScreenName(int id)
{
    return QStringLiteral("Screen-%1").arg(id);
}

_SCREEN_INFO NewScreenInfo(std::uint16_t id, PortId outputPort, std::int32_t brightness,
                           std::int32_t contrast)
{
    _SCREEN_INFO screen;
    screen.id = id;
    screen.name = DefaultScreenName(id);
    screen.windowWidth = kNewScreenWidth;
    screen.windowHeight = kNewScreenHeight;
    // The wall position starts one screen size away from the origin, the same corner
    // ScreenGridRects uses for its first rectangle.
    screen.mosaicLeft = kNewScreenWidth;
    screen.mosaicTop = kNewScreenHeight;
    screen.mosaicWidth = kNewScreenWidth;
    screen.mosaicHeight = kNewScreenHeight;
    screen.outputPort = outputPort;
    screen.brightness = brightness;
    screen.contrast = contrast;
    screen.onOff = 1;
    screen.resolutionIndex = 0;
    screen.outputWidth = kNewScreenWidth;
    screen.outputHeight = kNewScreenHeight;
    screen.edgeBlend.fill(DefaultEdgeBlendSetting());
    return screen;
}

std::vector<QRect> ScreenGridRects(const ScreenGridSpec &grid)
{
    std::vector<QRect> rects;
    // A grid with no rows or no columns gives no rectangles.
    if (grid.rows <= 0 || grid.columns <= 0)
        return rects;
    rects.reserve(std::size_t(grid.rows) * std::size_t(grid.columns));
    const int horizontalGap = grid.leftSeam + grid.rightSeam;
    const int verticalGap = grid.topSeam + grid.bottomSeam;
    // Kept as edges (left, top, right, bottom) so the arithmetic follows the
    // wizard's own steps exactly.
    int left = kNewScreenWidth, top = kNewScreenHeight;
    int right = 2 * kNewScreenWidth, bottom = 2 * kNewScreenHeight;
    for (int row = 0; row < grid.rows; ++row) {
        if (row > 0) {
            const QRect &firstOfRowAbove = rects[std::size_t(row - 1) * std::size_t(grid.columns)];
            const int previousHeight = bottom - top;
            left = firstOfRowAbove.left();
            // Uses left() + width() because QRect::right() is one pixel less; this keeps right as
            // an exclusive edge.
            right = firstOfRowAbove.left() + firstOfRowAbove.width();
            // Example: with topSeam 2 and bottomSeam 2, the second row starts at 1080 + 1080 + 4 =
            // 2164.
            top = firstOfRowAbove.top() + firstOfRowAbove.height() + verticalGap;
            bottom = top + previousHeight;
        }
        for (int column = 0; column < grid.columns; ++column) {
            if (column > 0) {
                const int previousWidth = right - left;
                // Example: with leftSeam 5 and rightSeam 5, the second column starts at 3840 + 10
                // = 3850 and is still 1920 wide.
                left = right + horizontalGap;
                right = left + previousWidth;
            }
            rects.emplace_back(left, top, right - left, bottom - top);
        }
    }
    return rects;
}

} // namespace slate
