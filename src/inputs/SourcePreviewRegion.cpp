/*
 * Chooses which rectangle of the 352 x 240 preview picture a tile shows. The choice depends on the
 * tile kind and the port type: the whole picture, a fixed half, one area of a four-area input, or
 * the crop window. Areas and crop windows are given in a source resolution. Scaled maps them into
 * the picture and clamps each edge to it.
 */
#include "inputs/SourcePreviewRegion.h"

#include "inputs/SourceNames.h"
#include "inputs/SourceTileList.h"
#include "workarea/CellVideoSink.h"

#include <algorithm>
#include <cmath>

namespace slate {

namespace {

constexpr EdgeRect kWholePicture{0, 0, kPreviewFrameWidth, kPreviewFrameHeight};

// A rectangle given in a reference size, scaled into the picture and kept in
// it. The factors are taken as 1 / size x 352 in double precision and each
// edge truncated, so a tile shows exactly the part the processor's own
// previews are cut to.
EdgeRect Scaled(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, std::int64_t refWidth,
                std::int64_t refHeight)
{
    // For example, with a reference width of 1920 and a left of 100, kx is about 0.1833, so the
    // left edge is 18. A width of 1000 gives a right edge of trunc(183.3 + 18) = 201.
    const double kx = 1.0 / double(refWidth) * kPreviewFrameWidth;
    const double ky = 1.0 / double(refHeight) * kPreviewFrameHeight;
    const auto clampX = [](double v) { return int(std::clamp<double>(v, 0, kPreviewFrameWidth)); };
    const auto clampY = [](double v) { return int(std::clamp<double>(v, 0, kPreviewFrameHeight)); };
    const int l = clampX(std::trunc(double(left) * kx));
    const int t = clampY(std::trunc(double(top) * ky));
    // The right and bottom edges are built from the already truncated left and top.
    return {l, t, clampX(std::trunc(double(width) * kx + l)), clampY(std::trunc(double(height) * ky + t))};
}

EdgeRect CropRegion(const _SIGNAL_INFO &s, bool fourArea)
{
    // A zero active size falls back to 3840 x 2160 for a four-area input and 1920 x 1080
    // otherwise.
    const std::int64_t w = s.SIGNALHACTIVE != 0 ? s.SIGNALHACTIVE : (fourArea ? 3840 : 1920);
    const std::int64_t h = s.SIGNALVACTIVE != 0 ? s.SIGNALVACTIVE : (fourArea ? 2160 : 1080);
    return Scaled(s.CROPHS, s.CROPVS, s.CROPHACTIVE, s.CROPVACTIVE, w, h);
}

EdgeRect AreaRegion(const _AREA4K_INFO &a, int area, bool onRelayout)
{
    if (onRelayout && (a.W_Stand_Hact == 0 || a.W_Stand_Vact == 0)) {
        constexpr int hw = kPreviewFrameWidth / 2, hh = kPreviewFrameHeight / 2;
        // Areas count from 1: area 1 is the top-left 176 x 120 quarter, 2 the top-right, 3 the
        // bottom-left and 4 the bottom-right.
        const int col = (area - 1) % 2, row = (area - 1) / 2;
        return EdgeRect::fromSize(col * hw, row * hh, hw, hh);
    }
    // Outside a re-layout, a missing reference size falls back to 3840 x 2160.
    const std::int64_t sh = a.W_Stand_Hact != 0 ? a.W_Stand_Hact : 3840;
    const std::int64_t sv = a.W_Stand_Vact != 0 ? a.W_Stand_Vact : 2160;
    return Scaled(a.W_Hs, a.W_Vs, a.W_Hactive, a.W_Vactive, sh, sv);
}

} // namespace

EdgeRect SourcePreviewRegion(int tileKind, const _INPUT_INFO &input, bool onRelayout)
{
    // An input without a port record gets type 0, which takes neither the four-area branch nor the
    // two-area branch.
    const std::uint16_t type = input.port ? PortTypeMaskOf(input.port->id) : 0;
    if (IsAreaTile(tileKind)) {
        if (type != PortType::FourK)
            return kWholePicture;
        // The area table is indexed from kTileAreaA, while AreaRegion gets the kind itself as the
        // area number.
        return AreaRegion(input.areas[std::size_t(tileKind - kTileAreaA)], tileKind, onRelayout);
    }
    if (!input.signal)
        return kWholePicture;
    const _SIGNAL_INFO &s = *input.signal;
    if (type == PortType::DpHalves) {
        // A 3840 x 2160 signal is not split: both tiles show all of it.
        const bool whole = s.SIGNALHACTIVE == 3840 && s.SIGNALVACTIVE == 2160;
        const bool split = !whole && IsSplitSignal(s);
        // The second-half tile shows the right half only when the signal is split, otherwise the
        // whole picture.
        if (tileKind == kTileSecondHalf)
            return split ? EdgeRect{kPreviewFrameWidth / 2, 0, kPreviewFrameWidth, kPreviewFrameHeight} : kWholePicture;
        if (split)
            return {0, 0, kPreviewFrameWidth / 2, kPreviewFrameHeight};
        // The crop window applies only to an unsplit two-area signal that is not 3840 x 2160.
        if (!whole && s.CROPONOFF != 0)
            return CropRegion(s, false);
        return kWholePicture;
    }
    // For other types, a second-half kind shows the whole picture.
    if (tileKind == kTileSecondHalf)
        return kWholePicture;
    return s.CROPONOFF != 0 ? CropRegion(s, type == PortType::FourK) : kWholePicture;
}

} // namespace slate
