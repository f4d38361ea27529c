/*
 * Turns zoom and pan values, given in tenths of a percent, into layer zoom sizes and positions,
 * and clamps stored ones into the 3840-unit source.
 */
#include "device/tables/LayerZoom.h"

#include "device/tables/LayerInfo.h"

#include <algorithm>

namespace slate {

namespace {

constexpr int kFull = kLayerZoomFull;

} // namespace

std::uint16_t ClampedLayerZoomSize(int size) { return std::uint16_t(std::clamp(size, 1, kFull)); }

std::uint16_t ClampedLayerZoomPosition(int position, int size)
{
    // The upper bound shrinks as the size grows: a size of 3840 pins the position at 0.
    return std::uint16_t(std::clamp(position, 0, kFull - ClampedLayerZoomSize(size)));
}

std::uint16_t LayerZoomSize(int tenthsOfPercent)
{
    if (tenthsOfPercent <= 0)
        return std::uint16_t(kFull);
    // A zoom of 2000 gives 1920 + 0.5, truncated to 1920. Any zoom below 1000 gives more than 3840
    // and is capped there.
    const float size = 3840000.0f / float(tenthsOfPercent) + 0.5f;
    return ClampedLayerZoomSize(int(std::min(size, float(kFull))));
}

std::uint16_t LayerZoomPosition(int zoomSize, int tenthsOfPercent)
{
    const int size = ClampedLayerZoomSize(zoomSize);
    const int pan = std::clamp(tenthsOfPercent, 0, 1000);
    // A size of 1920 with a pan of 500 gives 960000 / 1000 + 0.5, truncated to 960.
    const int position = int(float((kFull - size) * pan) / 1000.0f + 0.5f);
    return ClampedLayerZoomPosition(position, size);
}

} // namespace slate
