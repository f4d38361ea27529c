#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/LayerInfo.h"
#include "device/tables/PortId.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <vector>

namespace slate {

class OutputTable;

// The label's place relative to its layer's window, and its size.
struct RemarkGeometry {
    int x = 0;
    int y = 0;
    int width = 10;
    int height = 10;
};

inline constexpr int kRemarkMinSize = 10;
inline constexpr int kRemarkMaxWidth = 512;
inline constexpr int kRemarkMaxHeight = 128;
inline constexpr int kRemarkMaxOffset = 3840;

// The label's modes, as sent: transparent, translucent, opaque.
enum RemarkMode : std::uint8_t { kRemarkTransparent = 0, kRemarkTranslucent = 4, kRemarkOpaque = 7 };

enum class RemarkFit {
    Fits,          // its top-left corner lies in exactly one screen
    OutOfLayer,    // its right or bottom edge leaves the layer (or the layer lies left of or above the wall)
    NotInScreens,  // no screen holds its top-left corner
    OnMoreScreens, // several screens hold it
};

// Where the label goes: the output whose screen holds its top-left corner
// and the corner in that output's pixels.
struct RemarkPlacement {
    RemarkFit fit = RemarkFit::NotInScreens;
    PortId output = kNoPort;
    int x = 0;
    int y = 0;
};

// The checks of a label against its layer and the screens of the output
// table. Screens with no width or height on the wall are left out.
RemarkPlacement PlaceRemark(const _LAYER_INFO &layer, const RemarkGeometry &geometry, const OutputTable &outputs);

// 0x0226: output, width, height, x, y (16 bits each, low byte first), the
// foreground mode and colour, the background mode and colour (red, green,
// blue of the COLORREFs) and the layer id.
CommandFrame::Params RemarkGeometryParams(const RemarkPlacement &placement, const RemarkGeometry &geometry,
                                          std::uint8_t foregroundMode, std::uint32_t foreground,
                                          std::uint8_t backgroundMode, std::uint32_t background, int layerId);

// The label's picture as the processor takes it: 1 bit a pixel (text 1,
// background 0), most significant bit leftmost, rows bottom-up, each padded
// to 4 bytes. The text is drawn in one line from the left, centred
// vertically and cut at the picture's edges. Empty for a size outside the
// label's limits.
std::vector<std::uint8_t> RenderRemarkBits(const QString &text, const QFont &font, int width, int height);

// The text's extent in the font, the overhang of an italic "f" added; empty
// text gives 0 x 0.
QSize MeasureRemarkText(const QString &text, const QFont &font);

} // namespace slate
