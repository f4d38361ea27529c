#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/PortId.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace slate {

// Data bytes of one background chunk.
inline constexpr int kBackgroundChunkBytes = 1344;
// Outputs the background panel shows: five pages of sixteen, at most 72.
inline constexpr int kBackgroundOutputs = 72;
inline constexpr int kBackgroundRowsPerPage = 16;
inline constexpr int kBackgroundPages = 5;
// Row buttons: "1", "2", "3", "BKG" (or "4"), "5".
inline constexpr int kBackgroundButtons = 5;

// How the panel treats an output, by the type bits of its port.
enum class BackgroundKind {
    SingleSlot,  // 0x0000: picture 1 or the colour
    Background,  // 0x0800: pictures 1..3 or the colour
    Logo,        // 0x2000..0x4000: pictures 1..4 or the colour
    None,        // multi-preview and Ethernet outputs
};
BackgroundKind BackgroundKindOf(PortId port);
inline bool IsLogoKind(BackgroundKind kind) { return kind == BackgroundKind::Logo; }
inline bool IsBackgroundKind(BackgroundKind kind)
{
    return kind == BackgroundKind::SingleSlot || kind == BackgroundKind::Background;
}

// 0x0135: erase slot 0..2 of the output.
CommandFrame::Params BackgroundEraseParams(PortId port, int slot);
// 0x0135: the picture's size before its chunks.
CommandFrame::Params BackgroundHeaderParams(PortId port, int slot, int width, int height);
// 0x0135: the picture is complete.
CommandFrame::Params BackgroundEndParams();

// 0x0109 on a background output: stored picture 0..2.
CommandFrame::Params LoadBackgroundPictureParams(PortId port, int choice);
// 0x0109 on a background output: the plain colour.
CommandFrame::Params LoadBackgroundColourParams(PortId port, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// One output's choice in a 0x0202 list.
struct LogoSlotTriple {
    PortId port = 0;
    int choice = 0;
};
// 0x0202 [mode, triples]: mode 1 loads, 0 saves; ten triples a command.
std::vector<CommandFrame::Params> LogoSlotsParams(int mode, const std::vector<LogoSlotTriple> &triples);
// 0x0202 [2, ..., 4, r, g, b] then [1, ..., 4]: a logo output shows its colour.
std::vector<CommandFrame::Params> LogoColourParams(PortId port, std::uint8_t red, std::uint8_t green,
                                                   std::uint8_t blue);

// 0x0185 [0x0F, port index, card, slot, 96, 54]: the stored picture's thumbnail.
CommandFrame::Params ReadThumbnailParams(PortId port, int slot);

// The thumbnail sizes and the bitmap made of one.
inline constexpr int kThumbnailWidth = 96;
inline constexpr int kThumbnailHeight = 54;
inline constexpr int kThumbnailBitmapBytes = 15608;
// A 24-bit top-down bitmap file from 5184 RGB 5:6:5 pixels (low byte first);
// missing bytes count as black.
QByteArray ThumbnailBitmap(const QByteArray &rgb565);

} // namespace slate
