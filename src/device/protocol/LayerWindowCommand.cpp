/*
 * Turns a layer record into the parameter bytes of the layer-window command and sends them through
 * a link. It also builds the 0x043D parameters and packs a border colour into one byte. Each
 * multi-byte value is written little-endian through PutLe16 or PutLe32, except the layer id, and
 * out-of-range values are clamped before they are narrowed to bytes.
 */
#include "device/protocol/LayerWindowCommand.h"

#include "device/link/CFXSocket.h"
#include "device/tables/LayerTable.h"
#include "device/tables/LayerZoom.h"

#include <algorithm>

namespace slate {

namespace {

void PutLe16(CommandFrame::Params &p, std::size_t at, std::uint16_t v)
{
    p[at] = std::uint8_t(v);
    p[at + 1] = std::uint8_t(v >> 8);
}

void PutLe32(CommandFrame::Params &p, std::size_t at, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    for (std::size_t i = 0; i < 4; ++i)
        p[at + i] = std::uint8_t(v >> (8 * i));
}

// Clamping before narrowing makes 300 become 255; a plain cast would give 44.
std::uint8_t Component(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

} // namespace

std::uint8_t PackLayerBorderColour(int red, int green, int blue)
{
    // For example, red 200, green 100 and blue 255 give 0xC0 | 0x0C | 0x03 = 0xCF.
    return std::uint8_t((Component(red) & 0xE0) | ((Component(green) >> 3) & 0x1C) | (Component(blue) >> 6));
}

CommandFrame::Params LayerWindowParams(const _LAYER_INFO &layer)
{
    CommandFrame::Params p{};
    // The sizes are clamped first, because each position is clamped against the clamped size.
    const std::uint16_t zoomWidth = ClampedLayerZoomSize(layer.ZOOMHACTIVE);
    const std::uint16_t zoomHeight = ClampedLayerZoomSize(layer.ZOOMVACTIVE);
    PutLe16(p, 0, std::uint16_t(layer.source & 0xFFFF));
    PutLe16(p, 2, ClampedLayerZoomPosition(layer.ZOOMHS, zoomWidth));
    PutLe16(p, 4, ClampedLayerZoomPosition(layer.ZOOMVS, zoomHeight));
    PutLe16(p, 6, zoomWidth);
    PutLe16(p, 8, zoomHeight);
    PutLe32(p, 10, layer.HS);
    PutLe32(p, 14, layer.VS);
    PutLe32(p, 18, layer.HACTIVE);
    PutLe32(p, 22, layer.VACTIVE);
    // The low nibble of onOff shares byte 26 with the border flag in bit 4.
    p[26] = std::uint8_t((layer.onOff & 0x0F) | (layer.borderOn != 0 ? kLayerBorderBit : 0));
    p[27] = NormalisedLayerArea(layer.source, layer.area4k);
    p[28] = PackLayerBorderColour(layer.borderRed, layer.borderGreen, layer.borderBlue);
    // The id goes high byte first, unlike every other value.
    p[29] = std::uint8_t(layer.id >> 8);
    p[30] = std::uint8_t(layer.id);
    p[31] = Component(layer.transparency);
    return p;
}

CommandFrame::Params SourceAllLayersParams(std::uint16_t source, std::uint8_t area)
{
    // Only bytes 0-2 are set here; every other byte keeps what blankParams gives.
    CommandFrame::Params p = CommandFrame::blankParams();
    PutLe16(p, 0, source);
    p[2] = area;
    return p;
}

void SendLayerWindow(CFXSocket *link, const _LAYER_INFO *layer, bool scenePreviewActive)
{
    // With no link or record, or while a scene is shown in preview, it returns without sending
    // anything.
    if (!link || !layer || scenePreviewActive)
        return;
    link->SendCommand(CMD_SET_LAYER_WINDOW, LayerWindowParams(*layer));
}

} // namespace slate
