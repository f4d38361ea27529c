/*
 * Checks and places a remark label on its layer, packs the parameters that send it, and makes its
 * bitmap and size from a text. PlaceRemark runs first: its placement supplies the output and
 * corner that RemarkGeometryParams writes. RenderRemarkBits and MeasureRemarkText work on the text
 * alone and share no state with the placement.
 */
#include "layers/RemarkLabel.h"

#include "controls/MonoBitmap.h"
#include "device/tables/OutputTable.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>

namespace slate {

namespace {

// Low byte first; only the low 16 bits go out, so 300 is written as 0x2C and then 0x01.
void Put16(CommandFrame::Params &p, std::size_t at, int value)
{
    p[at] = std::uint8_t(value & 0xFF);
    p[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

// A COLORREF holds red in its low byte and blue in its third.
void PutColour(CommandFrame::Params &p, std::size_t at, std::uint32_t colourRef)
{
    p[at] = std::uint8_t(colourRef & 0xFF);             // red
    p[at + 1] = std::uint8_t((colourRef >> 8) & 0xFF);  // green
    p[at + 2] = std::uint8_t((colourRef >> 16) & 0xFF); // blue
}

} // namespace

RemarkPlacement PlaceRemark(const _LAYER_INFO &layer, const RemarkGeometry &g, const OutputTable &outputs)
{
    RemarkPlacement placement;
    // A window left of or above the wall's origin cannot hold the label: the
    // processor takes the label's place as unsigned.
    if (layer.HS < 0 || layer.VS < 0) {
        placement.fit = RemarkFit::OutOfLayer;
        return placement;
    }
    // Sums are taken in 64 bits, so large places and sizes cannot overflow int.
    const std::int64_t left = std::int64_t(layer.HS) + g.x;
    const std::int64_t top = std::int64_t(layer.VS) + g.y;
    const std::int64_t right = left + g.width;
    const std::int64_t bottom = top + g.height;
    // Right and bottom are exclusive: a label that ends exactly on the window's edge still fits.
    if (right > std::int64_t(layer.HS) + layer.HACTIVE || bottom > std::int64_t(layer.VS) + layer.VACTIVE) {
        placement.fit = RemarkFit::OutOfLayer;
        return placement;
    }
    int holding = 0;
    for (const _OUTPUT_INFO &output : outputs.entries()) {
        if (!output.screen)
            continue;
        const _SCREEN_INFO &s = *output.screen;
        if (s.mosaicWidth <= 0 || s.mosaicHeight <= 0)
            continue;
        const std::int64_t sLeft = s.mosaicLeft, sTop = s.mosaicTop;
        const std::int64_t sRight = sLeft + s.mosaicWidth, sBottom = sTop + s.mosaicHeight;
        const bool intersects = left < sRight && right > sLeft && top < sBottom && bottom > sTop;
        // A screen holds the label only when the label's top-left corner lies inside it; a screen
        // the label merely crosses is not counted.
        if (!intersects || left < sLeft || top < sTop)
            continue;
        ++holding;
        placement.output = s.outputPortId();
        // Wall pixels scale to output pixels: 100 pixels into a screen that is 1920 wide on the
        // wall and 3840 in its window gives windowLeft plus 200. Each holding screen overwrites
        // the result, so the result is only meaningful when exactly one screen holds the label.
        placement.x = int((left - sLeft) * s.windowWidth / s.mosaicWidth + s.windowLeft);
        placement.y = int((top - sTop) * s.windowHeight / s.mosaicHeight + s.windowTop);
    }
    placement.fit = holding == 0 ? RemarkFit::NotInScreens : holding > 1 ? RemarkFit::OnMoreScreens : RemarkFit::Fits;
    return placement;
}

CommandFrame::Params RemarkGeometryParams(const RemarkPlacement &placement, const RemarkGeometry &geometry,
                                          std::uint8_t foregroundMode, std::uint32_t foreground,
                                          std::uint8_t backgroundMode, std::uint32_t background, int layerId)
{
    CommandFrame::Params p;
    // Bytes not written below keep 0x55.
    p.fill(0x55);
    Put16(p, 0, placement.output);
    Put16(p, 2, geometry.width);
    Put16(p, 4, geometry.height);
    Put16(p, 6, placement.x);
    Put16(p, 8, placement.y);
    p[10] = foregroundMode;
    PutColour(p, 11, foreground);
    p[14] = backgroundMode;
    PutColour(p, 15, background);
    Put16(p, 18, layerId);
    return p;
}

std::vector<std::uint8_t> RenderRemarkBits(const QString &text, const QFont &font, int width, int height)
{
    if (width < kRemarkMinSize || width > kRemarkMaxWidth || height < kRemarkMinSize || height > kRemarkMaxHeight)
        return {};
    return RenderMonoTextRows(text, font, width, height, MonoTextLine::Centred);
}

QSize MeasureRemarkText(const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(text);
    if (font.italic())
        width += metrics.leftBearing(u'f') - metrics.rightBearing(u'f');
    return {std::max(0, width), metrics.height()};
}

} // namespace slate
