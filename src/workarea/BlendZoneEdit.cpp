/*
 * Stores a typed start or width into a zone and, only when start plus width passes the output's
 * size, pulls the zone back inside.
 */
#include "workarea/BlendZoneEdit.h"

#include <algorithm>

namespace slate {

EdgeBlendSetting ApplyBlendZoneEdit(EdgeBlendSetting zone, BlendZoneField field, int typed, int outputSize)
{
    const auto value = std::uint16_t(typed);
    const int minWidth = kMinBlendWidth;
    if (field == BlendZoneField::Start)
        zone.start = value;
    else
        zone.width = std::max<std::uint16_t>(value, kMinBlendWidth);
    if (outputSize >= zone.start + zone.width)
        return zone;
    if (field == BlendZoneField::Start) {
        zone.start = std::uint16_t(std::max(0, outputSize - zone.width));
    } else {
        // For example, output 1920, start 1800 and typed width 300 end as start 1664, width 256.
        zone.start = std::uint16_t(std::min<int>(zone.start, std::max(0, outputSize - minWidth)));
        zone.width = std::uint16_t(std::max(minWidth, outputSize - zone.start));
    }
    return zone;
}

} // namespace slate
