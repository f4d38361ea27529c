#pragma once

#include "device/tables/ScreenInfo.h"

namespace slate {

// Which value of a blending zone an edit changes.
enum class BlendZoneField { Start, Width };

// A typed start or width stored into a zone (as an unsigned 16-bit number),
// kept inside the output along the zone's axis. The width never falls below
// 256 and the start never below 0: when the output's edge leaves less than
// 256 pixels after the start, the start gives way first.
EdgeBlendSetting ApplyBlendZoneEdit(EdgeBlendSetting zone, BlendZoneField field, int typed, int outputSize);

// Blending zones 0 and 1 (H1, H2) run along the output's width, 2 and 3 along its height.
inline bool IsHorizontalZone(int zone) { return zone < 2; }

} // namespace slate
