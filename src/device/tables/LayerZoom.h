#pragma once

#include <cstdint>

namespace slate {

// Zoom arithmetic of a layer, in units where the whole source is 3840 wide
// and high. Every result stays inside the source whatever the input.

// A zoom size from a zoom in tenths of a percent (1000 = the whole source):
// 3840000 / v rounded, clamped to 1..3840. A zoom of 0 or less (which would
// divide by zero or flip the sign) gives the whole source.
std::uint16_t LayerZoomSize(int tenthsOfPercent);

// A zoom position from a pan position in tenths of a percent (0..1000) of the
// free range 3840 - size, rounded; never below 0 nor past the free range.
std::uint16_t LayerZoomPosition(int zoomSize, int tenthsOfPercent);

// A stored zoom size brought into 1..3840.
std::uint16_t ClampedLayerZoomSize(int size);

// A stored zoom position brought into 0..3840 - size (size already clamped).
std::uint16_t ClampedLayerZoomPosition(int position, int size);

} // namespace slate
