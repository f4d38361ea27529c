#pragma once

#include "device/tables/CanvasItem.h"
#include "device/tables/PortId.h"

#include <QString>

#include <cstdint>

namespace slate {

inline constexpr int kLayerCount = 432;
// Window size and zoom extent of a layer that has not been placed.
inline constexpr std::int32_t kLayerDefaultWidth = 1920;
inline constexpr std::int32_t kLayerDefaultHeight = 1080;
inline constexpr std::uint16_t kLayerZoomFull = 3840;
// Highest 4K area a layer can name (0 the whole picture, 1-4 the areas A-D).
inline constexpr int kMaxLayerArea = 4;
// The farthest a layer window's edge or size may reach: the canvas spans the
// screens' mosaic, whose positions the processor reports in 24 bits.
inline constexpr int kLayerWindowLimit = 0xFFFFFF;

// One layer slot of the processor. Positions and sizes are output pixels.
struct _LAYER_INFO {
    std::int32_t id = 0; // 0..431, also the stacking position (0 topmost)
    std::int32_t source = kNoPort; // PortId in the low 16 bits
    std::int32_t HS = 0;
    std::int32_t VS = 0;
    std::int32_t HACTIVE = kLayerDefaultWidth;
    std::int32_t VACTIVE = kLayerDefaultHeight;
    CCell *canvasItem = nullptr;
    std::uint8_t onOff = 0; // 0 closed (free), any other value open
    std::uint16_t ZOOMHACTIVE = kLayerZoomFull;
    std::uint16_t ZOOMVACTIVE = kLayerZoomFull;
    std::uint16_t ZOOMHS = 0;
    std::uint16_t ZOOMVS = 0;
    std::int32_t borderOn = 0;
    std::int32_t borderRed = 0;
    std::int32_t borderGreen = 0;
    std::int32_t borderBlue = 0;
    std::int32_t transparency = 0; // 0 opaque .. 255 fully transparent
    // The window before its latest move or resize.
    std::int32_t lastLeft = 0;
    std::int32_t lastTop = 0;
    std::int32_t lastRight = 0;
    std::int32_t lastBottom = 0;
    // 0 the whole picture or 1-4 the areas A-D of a four-area source;
    // 0 and 1 the halves of a two-area source.
    std::uint8_t area4k = 0;
    QString remark;
    std::int32_t remarkLeft = 0;
    std::int32_t remarkTop = 0;
    std::int32_t remarkWidth = 0;
    std::int32_t remarkHeight = 0; // also the remark font's height
    std::uint32_t remarkTextColor = 0; // COLORREF
    std::uint32_t remarkBackColor = 0; // COLORREF

    bool isOpen() const { return onOff != 0; }
    PortId sourcePort() const { return PortId(source & 0xFFFF); }
    friend bool operator==(const _LAYER_INFO &, const _LAYER_INFO &) = default;
};

// A record as a layer window made from it leaves it: open, its previous
// window its window.
inline void MarkLayerOpened(_LAYER_INFO &layer)
{
    layer.lastLeft = layer.HS;
    layer.lastTop = layer.VS;
    layer.lastRight = layer.HS + layer.HACTIVE;
    layer.lastBottom = layer.VS + layer.VACTIVE;
    layer.onOff = 1;
}

// Whether MarkLayerOpened would leave the record as it is.
inline bool ReadsAsOpened(const _LAYER_INFO &layer)
{
    return layer.onOff == 1 && layer.lastLeft == layer.HS && layer.lastTop == layer.VS
           && layer.lastRight == layer.HS + layer.HACTIVE && layer.lastBottom == layer.VS + layer.VACTIVE;
}

// Copies every field, the remark text included.
inline _LAYER_INFO &CopyLayerInfo(_LAYER_INFO &destination, const _LAYER_INFO &source)
{
    destination = source;
    return destination;
}

} // namespace slate
