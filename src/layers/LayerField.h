#pragma once

#include "device/tables/LayerInfo.h"

namespace slate {

// The fields one value can change, as the properties panel, the list's cells,
// the arrow keys and the group fades pass them.
enum LayerFieldType : int {
    kLayerFieldLeft = 0,
    kLayerFieldTop = 1,
    kLayerFieldWidth = 2,
    kLayerFieldHeight = 3,
    kLayerFieldPanX = 4, // tenths of a percent (0..1000) of the free range
    kLayerFieldPanY = 5,
    kLayerFieldZoomX = 6, // tenths of a percent, 1000 = the whole source
    kLayerFieldZoomY = 7,
    kLayerFieldTransparency = 8,
};

// Layout mode LED_SCREEN_DIFFERENT: layers are not edited there.
inline constexpr int kLayoutScreensDifferent = 1;

// Changes one field; a window edge or size keeps the previous window. False,
// and nothing changed, for a negative value, layout mode 1 or another type.
// Zoom sizes stay 1..3840 and pans inside the source; transparency at most 255.
bool SetLayerFieldValue(_LAYER_INFO &layer, int value, int type, int layoutMode);

} // namespace slate
