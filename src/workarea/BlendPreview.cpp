/*
 * Places the output raster, the screen's mosaic and the current blending zone's band in the
 * preview area. The raster is centred on the mosaic, which starts at (550, 45) at scale 15; when
 * the raster overruns the area, the mosaic is shifted or the scale steps to 20, then 25. The band
 * lies across the raster along the zone's axis.
 */
#include "workarea/BlendPreview.h"

#include "workarea/BlendZoneEdit.h"

namespace slate {

namespace {

constexpr int kAreaLeft = 542;
constexpr int kAreaTop = 35;
constexpr int kAreaRight = 768;
constexpr int kAnchorLeft = 550;
constexpr int kAnchorTop = 45;

// Every coordinate is computed in floating point and truncated toward zero.
int TruncToward0(double v) { return int(v); }

PreviewRect MosaicAt(int left, int top, const BlendPreviewInput &in, int s)
{
    // For example, a 1920 by 1080 mosaic at s 15 from the anchor gives (550, 45)-(678, 117).
    return {left, top, TruncToward0(left + double(in.mosaicWidth) / s), TruncToward0(top + double(in.mosaicHeight) / s)};
}

PreviewRect CentredRaster(const PreviewRect &m, const BlendPreviewInput &in, int s)
{
    PreviewRect r;
    r.left = TruncToward0(m.left - double(in.outputWidth - in.mosaicWidth) / (2.0 * s));
    r.top = TruncToward0(m.top - double(in.outputHeight - in.mosaicHeight) / (2.0 * s));
    r.right = TruncToward0(r.left + double(in.outputWidth) / s);
    r.bottom = TruncToward0(r.top + double(in.outputHeight) / s);
    return r;
}

} // namespace

BlendPreview ComputeBlendPreview(const BlendPreviewInput &in)
{
    BlendPreview p;
    int s = 15;
    PreviewRect m = MosaicAt(kAnchorLeft, kAnchorTop, in, s);
    PreviewRect r = m;
    if (in.outputWidth != in.mosaicWidth || in.outputHeight != in.mosaicHeight) {
        r = CentredRaster(m, in, s);
        if (r.left < kAreaLeft) {
            // Shifts the mosaic right by the overrun: with that mosaic and a 3840-wide output,
            // raster left 486 moves the mosaic to 606 and the raster to 542.
            m = MosaicAt(kAreaLeft - r.left + kAnchorLeft, kAnchorTop, in, s);
            r = CentredRaster(m, in, s);
        }
        if (r.right > kAreaRight) {
            // Each scale step starts again from the anchor and drops any shift made before it.
            s = 20;
            m = MosaicAt(kAnchorLeft, kAnchorTop, in, s);
            r = CentredRaster(m, in, s);
        }
        if (r.top < m.top) {
            m = MosaicAt(kAnchorLeft, kAreaTop - r.top + kAnchorTop, in, s);
            r = CentredRaster(m, in, s);
        }
        if (r.bottom > m.bottom) {
            s = 25;
            m = MosaicAt(kAnchorLeft, kAnchorTop, in, s);
            r = CentredRaster(m, in, s);
        }
    }
    p.raster = r;
    p.mosaic = m;
    p.scale = s;
    // The band spans the raster across the axis: at s 15 with raster left 542, start 300 and width
    // 450 give x 562 to 592.
    if (IsHorizontalZone(in.zone)) {
        const int from = TruncToward0(r.left + double(in.start) / s);
        p.band = {from, r.top, TruncToward0(from + double(in.width) / s), r.bottom};
    } else {
        const int from = TruncToward0(r.top + double(in.start) / s);
        p.band = {r.left, from, r.right, TruncToward0(from + double(in.width) / s)};
    }
    return p;
}

} // namespace slate
