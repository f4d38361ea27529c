/*
 * Builds the parameter blocks for the background and logo commands, and turns a received RGB 5:6:5
 * thumbnail into a bitmap file. Each builder starts from a blank block and writes the port's index
 * and card as single bytes at fixed places, so callers only hand the result to a command sender.
 * The builders keep no state of their own.
 */
#include "overlays/BackgroundCommands.h"

#include <algorithm>

namespace slate {

namespace {

// Every builder starts here, so any byte it does not write keeps the blank block's value.
CommandFrame::Params blank()
{
    return CommandFrame::blankParams();
}

// Truncated to one byte: an index above 255 wraps, as conversion to std::uint8_t keeps only the
// low eight bits.
std::uint8_t indexOf(PortId port)
{
    return std::uint8_t(PortIndexOf(port));
}

std::uint8_t cardOf(PortId port)
{
    return std::uint8_t(PortCardOf(port));
}

// Writes v low byte first into at..at+3; b must already hold those bytes, which is why
// ThumbnailBitmap sizes its buffer before filling it.
void putLe32(QByteArray &b, int at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xFF);
}

void putLe16(QByteArray &b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

} // namespace

// Any type mask not listed gives None, which the panel treats as an output with no usable
// background buttons.
BackgroundKind BackgroundKindOf(PortId port)
{
    switch (PortTypeMaskOf(port)) {
    case 0x0000: return BackgroundKind::SingleSlot;
    case 0x0800: return BackgroundKind::Background;
    case 0x2000:
    case 0x2800:
    case 0x3000:
    case 0x3800:
    case 0x4000: return BackgroundKind::Logo;
    default: return BackgroundKind::None;
    }
}

// Erase sets byte 0 to 1, where the header and the end set 0, and otherwise follows the header's
// layout: slot at 3, port index and card at 10 and 11.
CommandFrame::Params BackgroundEraseParams(PortId port, int slot)
{
    CommandFrame::Params p = blank();
    p[0] = 1;
    p[1] = 0xAA;
    p[2] = 0x55;
    p[3] = std::uint8_t(slot);
    p[4] = 0x38; // 1080, where the header carries the height
    p[5] = 0x04;
    p[10] = indexOf(port);
    p[11] = cardOf(port);
    return p;
}

// Height, then width, go low byte first into bytes 4..7; 1920 by 1080 gives 0x38 0x04 0x80 0x07.
CommandFrame::Params BackgroundHeaderParams(PortId port, int slot, int width, int height)
{
    CommandFrame::Params p = blank();
    p[0] = 0;
    p[1] = 0xAA;
    p[2] = 0x55;
    p[3] = std::uint8_t(slot);
    p[4] = std::uint8_t(height & 0xFF);
    p[5] = std::uint8_t((height >> 8) & 0xFF);
    p[6] = std::uint8_t(width & 0xFF);
    p[7] = std::uint8_t((width >> 8) & 0xFF);
    p[10] = indexOf(port);
    p[11] = cardOf(port);
    return p;
}

CommandFrame::Params BackgroundEndParams()
{
    CommandFrame::Params p = blank();
    p[0] = 0;
    return p;
}

// The choice goes into byte 1; LoadBackgroundColourParams passes 3 here for the plain colour.
CommandFrame::Params LoadBackgroundPictureParams(PortId port, int choice)
{
    CommandFrame::Params p = blank();
    p[1] = std::uint8_t(choice);
    p[10] = indexOf(port);
    p[11] = cardOf(port);
    return p;
}

CommandFrame::Params LoadBackgroundColourParams(PortId port, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    CommandFrame::Params p = LoadBackgroundPictureParams(port, 3);
    p[2] = red;
    p[3] = green;
    p[4] = blue;
    return p;
}

// Splits the list into commands of at most ten triples, filling bytes 1..30, and repeats the mode
// in byte 0 of each command; 23 triples give three commands holding 10, 10 and 3 triples, and an
// empty list gives no command.
std::vector<CommandFrame::Params> LogoSlotsParams(int mode, const std::vector<LogoSlotTriple> &triples)
{
    std::vector<CommandFrame::Params> out;
    for (std::size_t first = 0; first < triples.size(); first += 10) {
        CommandFrame::Params p = blank();
        p[0] = std::uint8_t(mode);
        const std::size_t last = std::min(triples.size(), first + 10);
        for (std::size_t k = first; k < last; ++k) {
            // Triple number j of its command starts at 1 + 3j: index, card, choice.
            const std::size_t at = 1 + (k - first) * 3;
            p[at] = indexOf(triples[k].port);
            p[at + 1] = cardOf(triples[k].port);
            p[at + 2] = std::uint8_t(triples[k].choice);
        }
        out.push_back(p);
    }
    return out;
}

std::vector<CommandFrame::Params> LogoColourParams(PortId port, std::uint8_t red, std::uint8_t green,
                                                   std::uint8_t blue)
{
    // First command: 2, the port, choice 4 and the colour; 4 is the choice the panel model stores
    // for a logo output's colour.
    CommandFrame::Params colour = blank();
    colour[0] = 2;
    colour[1] = indexOf(port);
    colour[2] = cardOf(port);
    colour[3] = 4;
    colour[4] = red;
    colour[5] = green;
    colour[6] = blue;
    // Second command: 1 with the same port and choice, and no colour bytes.
    CommandFrame::Params show = blank();
    show[0] = 1;
    show[1] = indexOf(port);
    show[2] = cardOf(port);
    show[3] = 4;
    return {colour, show};
}

CommandFrame::Params ReadThumbnailParams(PortId port, int slot)
{
    CommandFrame::Params p = blank();
    p[0] = 0x0F;
    p[1] = indexOf(port);
    p[2] = cardOf(port);
    p[3] = std::uint8_t(slot);
    // Both thumbnail sizes fit in one byte.
    p[4] = kThumbnailWidth;
    p[5] = kThumbnailHeight;
    return p;
}

QByteArray ThumbnailBitmap(const QByteArray &rgb565)
{
    // BMP file header and info header: signature, file size, pixel data offset 54, a 40-byte info
    // header, width, height negated so the rows run top-down, one plane, 24 bits per pixel, image
    // size, and equal resolutions in pixels per metre.
    QByteArray b(kThumbnailBitmapBytes, '\0');
    b[0] = 'B';
    b[1] = 'M';
    putLe32(b, 2, kThumbnailBitmapBytes);
    putLe32(b, 10, 54);
    putLe32(b, 14, 40);
    putLe32(b, 18, kThumbnailWidth);
    putLe32(b, 22, std::uint32_t(-kThumbnailHeight));
    putLe16(b, 26, 1);
    putLe16(b, 28, 24);
    putLe32(b, 34, kThumbnailBitmapBytes - 54);
    putLe32(b, 38, 2834);
    putLe32(b, 42, 2834);
    const int pixels = kThumbnailWidth * kThumbnailHeight;
    // Only whole pixels are read: a trailing odd byte is dropped, input beyond 5184 pixels is
    // ignored, and pixels not supplied stay zero.
    const int have = int(std::min<qsizetype>(rgb565.size() / 2, pixels));
    for (int i = 0; i < have; ++i) {
        const std::uint8_t lo = std::uint8_t(rgb565[2 * i]);
        const std::uint8_t hi = std::uint8_t(rgb565[2 * i + 1]);
        const std::uint16_t value = std::uint16_t(lo | hi << 8);
        // Each pixel is written blue, green, red, with every field moved to the top of its byte
        // and the low bits left zero: 0xF800 gives 0, 0, 0xF8, and 0xFFFF gives 0xF8, 0xFC, 0xF8.
        b[54 + 3 * i] = char((lo << 3) & 0xFF);
        b[54 + 3 * i + 1] = char((value >> 3) & 0xFC);
        b[54 + 3 * i + 2] = char(hi & 0xF8);
    }
    return b;
}

} // namespace slate
