#pragma once

#include "device/tables/InputTable.h"
#include "workarea/EdgeRect.h"

namespace slate {

// The part of a 352 x 240 preview picture that a tile shows: the crop window,
// one of the four areas of a four-area input or one half of a two-area input;
// always inside the picture. `onRelayout` gives areas without a reference size
// the fixed quarters (the re-layout after decoding starts) rather than a
// 3840 x 2160 reference (switching a preview on).
EdgeRect SourcePreviewRegion(int tileKind, const _INPUT_INFO &input, bool onRelayout = false);

} // namespace slate
