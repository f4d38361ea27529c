#pragma once

namespace slate {

// A rectangle of the panel's client area, edges as the preview computes them.
struct PreviewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const PreviewRect &, const PreviewRect &) = default;
};

// The three elements of the blending preview: the output raster, the
// screen's mosaic rectangle and the current zone's band, placed inside the
// preview area (542, 35)-(768, 154) at 15, 20 or 25 output pixels per
// preview pixel.
struct BlendPreview {
    PreviewRect raster;
    PreviewRect mosaic;
    PreviewRect band;
    int scale = 15;
};

struct BlendPreviewInput {
    int mosaicWidth = 0, mosaicHeight = 0;
    int outputWidth = 0, outputHeight = 0;
    int zone = 0; // 0 H1, 1 H2, 2 V1, 3 V2
    int start = 0, width = 0;
};

BlendPreview ComputeBlendPreview(const BlendPreviewInput &in);

} // namespace slate
