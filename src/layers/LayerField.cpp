/*
 * Writes one value into one field of a layer record, for each field LayerFieldType names, and
 * refuses negative values and layout mode 1.
 */
#include "layers/LayerField.h"

#include "device/tables/LayerZoom.h"

#include <algorithm>

namespace slate {

bool SetLayerFieldValue(_LAYER_INFO &r, int v, int type, int layoutMode)
{
    if (v < 0 || layoutMode == kLayoutScreensDifferent)
        return false;
    switch (type) {
    case kLayerFieldLeft:
        r.lastLeft = r.HS;
        r.HS = v;
        return true;
    case kLayerFieldTop:
        r.lastTop = r.VS;
        r.VS = v;
        return true;
    case kLayerFieldWidth:
        r.lastRight = r.HS + r.HACTIVE;
        r.HACTIVE = v;
        return true;
    case kLayerFieldHeight:
        r.lastBottom = r.VS + r.VACTIVE;
        r.VACTIVE = v;
        return true;
    // A pan is computed from the zoom size the record holds at this call, so a zoom size set
    // afterwards does not recompute it.
    case kLayerFieldPanX: r.ZOOMHS = LayerZoomPosition(r.ZOOMHACTIVE, v); return true;
    case kLayerFieldPanY: r.ZOOMVS = LayerZoomPosition(r.ZOOMVACTIVE, v); return true;
    case kLayerFieldZoomX: r.ZOOMHACTIVE = LayerZoomSize(v); return true;
    case kLayerFieldZoomY: r.ZOOMVACTIVE = LayerZoomSize(v); return true;
    case kLayerFieldTransparency: r.transparency = std::min(v, 255); return true;
    default: return false;
    }
}

} // namespace slate
