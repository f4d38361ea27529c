#include "device/tables/LayerSliceAdjustment.h"

#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace slate {

namespace {

struct Size {
    int width = 0;
    int height = 0;
};

Size SourceSize(const _INPUT_INFO &input, const _LAYER_INFO &layer)
{
    const _SIGNAL_INFO signal = input.signal.value_or(_SIGNAL_INFO{});
    const PortId source = layer.sourcePort();
    if (PortTypeMaskOf(source) == PortType::FourK) {
        if (layer.area4k == 0) {
            if (signal.CROPONOFF)
                return {signal.CROPHACTIVE * 1920 / 3840, signal.CROPVACTIVE * 1080 / 2160};
            return {1920, 1080};
        }
        if (layer.area4k <= kAreasPer4kInput) {
            const _AREA4K_INFO &area = input.areas[layer.area4k - 1u];
            return {area.W_Hactive, area.W_Vactive};
        }
        return {1920, 1080};
    }
    if (signal.CROPONOFF)
        return {signal.CROPHACTIVE, signal.CROPVACTIVE};
    return {signal.SIGNALHACTIVE, signal.SIGNALVACTIVE};
}

// How many times the window is larger than its source, rounded, at least 1.
int ScaleFactor(int window, int source)
{
    if (source == 0)
        return 1;
    return std::max(1, int(float(window) / float(source) + 0.5f));
}

// The smallest piece for a scale factor and zoom; a zoom of 0 sets none.
int MinimumPiece(int factor, int zoom)
{
    if (zoom == 0)
        return 0;
    const float scaled = std::trunc(float(factor) * 384000.0f / float(zoom));
    return int(scaled * 32.0f / 100.0f + 0.5f);
}

// The minimum as the next screen sees it; bounded so that screens of absurd
// size cannot push it past what a window edge can hold.
float Rescaled(float minimum, int mosaic, int window)
{
    return std::min(std::trunc(minimum * float(mosaic) / float(window)), 1.0e9f);
}

// Moves one edge of the window by the shortfall: into the screen when it
// starts before it, and back when that made it start inside.
void Shift(std::int64_t &windowStart, std::int64_t screenStart, std::int64_t shortfall)
{
    if (windowStart < screenStart)
        windowStart += shortfall;
    if (windowStart > screenStart)
        windowStart -= shortfall;
}

} // namespace

bool AdjustLayerToOutputSlices(_LAYER_INFO &layer, const InputTable &inputs, const OutputTable &outputs)
{
    const PortId source = layer.sourcePort();
    const _INPUT_INFO *input = source == kNoPort ? nullptr : inputs.FindInputByPortId(source);
    if (!input)
        return false;

    const Size sourceSize = SourceSize(*input, layer);
    float minWidth = float(MinimumPiece(ScaleFactor(layer.HACTIVE, sourceSize.width), layer.ZOOMHACTIVE));
    float minHeight = float(MinimumPiece(ScaleFactor(layer.VACTIVE, sourceSize.height), layer.ZOOMVACTIVE));

    // Edges in 64 bits: a window or screen near the 32-bit limits must not wrap.
    std::int64_t left = layer.HS;
    std::int64_t top = layer.VS;
    bool tooSmall = false;
    for (const _OUTPUT_INFO &output : outputs.entries()) {
        if (!output.screen)
            continue;
        const _SCREEN_INFO &screen = *output.screen;
        // The minimum is rescaled by the screen's window; a window of no size cannot rescale it.
        if (screen.windowWidth <= 0 || screen.windowHeight <= 0)
            continue;
        const std::int64_t screenLeft = screen.mosaicLeft;
        const std::int64_t screenTop = screen.mosaicTop;
        const std::int64_t pieceLeft = std::max(left, screenLeft);
        const std::int64_t pieceRight = std::min(left + layer.HACTIVE, screenLeft + screen.mosaicWidth);
        const std::int64_t pieceTop = std::max(top, screenTop);
        const std::int64_t pieceBottom = std::min(top + layer.VACTIVE, screenTop + screen.mosaicHeight);
        if (pieceLeft >= pieceRight || pieceTop >= pieceBottom)
            continue;

        minWidth = Rescaled(minWidth, screen.mosaicWidth, screen.windowWidth);
        minHeight = Rescaled(minHeight, screen.mosaicHeight, screen.windowHeight);
        const std::int64_t pieceWidth = pieceRight - pieceLeft;
        const std::int64_t pieceHeight = pieceBottom - pieceTop;
        if (float(pieceWidth) < minWidth) {
            tooSmall = true;
            Shift(left, screenLeft, std::int64_t(minWidth) - pieceWidth);
        }
        if (float(pieceHeight) < minHeight) {
            tooSmall = true;
            Shift(top, screenTop, std::int64_t(minHeight) - pieceHeight);
        }
    }
    layer.HS = std::int32_t(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
    layer.VS = std::int32_t(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX));
    return tooSmall;
}

} // namespace slate
