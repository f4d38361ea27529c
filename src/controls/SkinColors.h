#pragma once

#include <QColor>

class QWidget;

#include <cstdint>

namespace slate {

// A colour as the processor's tools and older settings write it: 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF RGBRef(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}

QColor ColorFromRef(COLORREF ref);
COLORREF RefFromColor(const QColor &colour);

// The dark scheme every skinned control paints in.
namespace skin {
constexpr COLORREF kBackground = 0x2E2E2E;     // panels, open drop lists, disabled drop button
constexpr COLORREF kFace = 0x101010;           // drop button face, edit backgrounds
constexpr COLORREF kFrame = 0x1E1E1E;          // one-pixel frames; text of the selected list row
constexpr COLORREF kText = 0xD5D5D5;           // ordinary text
constexpr COLORREF kAccent = 0x009CEF;         // orange captions and numeric-edit frames
constexpr COLORREF kGreyText = 0x808080;       // unchecked mode caption, items that cannot be chosen
constexpr COLORREF kSelection = 0x50FFFF;      // light yellow selected row or item
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kFaceUpperStart = 0x535353; // icon button face, upper half
constexpr COLORREF kFaceUpperEnd = 0x2F2F2F;
constexpr COLORREF kFaceLowerStart = 0x171717; // icon button face, lower half
constexpr COLORREF kFaceLowerEnd = 0x070707;
constexpr COLORREF kImageCaption = 0x141414;   // default image-button caption
constexpr COLORREF kDisabledCaptionShadow = 0x323232;
} // namespace skin

// The dark scheme on a window: panel background, light text, edit faces.
void ApplySkinPalette(QWidget *window);

} // namespace slate
