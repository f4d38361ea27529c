/*
 * Walks GIF bytes block by block with bounds checks and cuts animations into single-frame GIFs.
 * GifBlockLength sizes one block from its first byte. nextFrame uses it to skip to a frame, gather
 * that frame's extensions and copy them between the header and a trailer. SplitGif reads the
 * header, counts frames in one pass, and copies them in a second pass only when there are at least
 * two.
 */
#include "controls/GifFrames.h"

#include <limits>

namespace slate {

namespace {
constexpr qsizetype kHeaderSize = 13;

int u8(QByteArrayView d, qsizetype pos)
{
    return quint8(d[pos]);
}
int u16le(QByteArrayView d, qsizetype pos)
{
    // Little-endian: the bytes 0x34 then 0x12 read as 0x1234.
    return u8(d, pos) | (u8(d, pos + 1) << 8);
}

// Bytes of the sub-blocks from pos up to (not including) their zero terminator;
// -1 when they run past the end.
qint64 subBlocksLength(QByteArrayView d, qsizetype pos)
{
    qint64 total = 0;
    for (;;) {
        const qint64 at = pos + total;
        if (at >= d.size())
            return -1;
        const int len = u8(d, at);
        if (len == 0)
            return total;
        // Each sub-block is its length byte plus that many bytes, so sizes 3 then 0 give 4.
        total += len + 1;
        if (total > std::numeric_limits<int>::max())
            return -1;
    }
}

qint64 colourTableSize(int packed)
{
    // Bit 0x80 marks a table; low bits n give 3 × 2^(n+1) bytes, so n = 7 gives 768.
    return (packed & 0x80) ? 3LL * (2LL << (packed & 7)) : 0;
}

bool isGraphic(QByteArrayView d, qsizetype pos)
{
    return d[pos] == char(0x2C) || (d[pos] == char(0x21) && pos + 1 < d.size() && d[pos + 1] == char(0x01));
}
bool isControlExtension(QByteArrayView d, qsizetype pos)
{
    return d[pos] == char(0x21) && pos + 1 < d.size() && d[pos + 1] == char(0xF9);
}
} // namespace

int GifBlockLength(QByteArrayView d, qsizetype pos)
{
    if (pos < 0 || pos >= d.size())
        return -1;
    qint64 length = -1;
    const int first = u8(d, pos);
    if (first == 0x3B) {
        length = 1;
    } else if (first == 0x21) {
        if (pos + 1 >= d.size())
            return -1;
        // Each label has a fixed-size start followed by sub-blocks, and each total adds one for
        // the zero terminator. 0xF9 is taken as a fixed 8 bytes, and any other label is unknown.
        const qint64 sub = [&]() -> qint64 {
            switch (u8(d, pos + 1)) {
            case 0x01: {
                const qint64 s = subBlocksLength(d, pos + 15);
                return s < 0 ? -1 : s + 16;
            }
            case 0xF9:
                return 8;
            case 0xFE: {
                const qint64 s = subBlocksLength(d, pos + 2);
                return s < 0 ? -1 : s + 3;
            }
            case 0xFF: {
                const qint64 s = subBlocksLength(d, pos + 14);
                return s < 0 ? -1 : s + 15;
            }
            default:
                return -1;
            }
        }();
        length = sub;
    } else if (first == 0x2C) {
        // The ten descriptor bytes must exist before the packed byte at pos + 9 is read.
        if (pos + 10 > d.size())
            return -1;
        const qint64 table = colourTableSize(u8(d, pos + 9));
        const qint64 dataStart = pos + 10 + table + 1; // + LZW code size byte
        const qint64 sub = subBlocksLength(d, qsizetype(dataStart));
        length = sub < 0 ? -1 : 10 + table + 1 + sub + 1;
    }
    // This check also guarantees the 8 bytes of an 0xF9 block, which nextFrame reads directly.
    if (length < 0 || length > std::numeric_limits<int>::max() || pos + length > d.size())
        return -1;
    return int(length);
}

namespace {
// Steps from pos to the next frame and cuts it out; false when there is none.
bool nextFrame(QByteArrayView d, qsizetype &pos, QByteArrayView header, GifFrameData *frame)
{
    // Skip blocks until a control extension or a graphic block.
    for (;;) {
        if (pos >= d.size())
            return false;
        if (isControlExtension(d, pos) || isGraphic(d, pos))
            break;
        const int len = GifBlockLength(d, pos);
        if (len < 0 || d[pos] == char(0x3B))
            return false;
        pos += len;
    }
    const qsizetype start = pos;
    int delay = -1;
    int disposal = 0;
    // When several control extensions come before the graphic block, the last one's delay and
    // disposal win.
    while (!isGraphic(d, pos)) {
        const int len = GifBlockLength(d, pos);
        if (len < 0 || d[pos] == char(0x3B))
            return false;
        if (isControlExtension(d, pos)) {
            delay = u16le(d, pos + 4);
            disposal = (u8(d, pos + 3) >> 2) & 7;
        }
        pos += len;
        if (pos >= d.size())
            return false;
    }
    const int len = GifBlockLength(d, pos);
    if (len < 0)
        return false;
    if (frame) {
        frame->delay = delay;
        frame->disposal = disposal;
        // Only image blocks set a position and size here; plain-text blocks leave the defaults.
        if (d[pos] == char(0x2C)) {
            frame->left = u16le(d, pos + 1);
            frame->top = u16le(d, pos + 3);
            frame->width = u16le(d, pos + 5);
            frame->height = u16le(d, pos + 7);
        }
        frame->gif.reserve(header.size() + (pos + len - start) + 1);
        frame->gif.append(header.data(), header.size());
        frame->gif.append(d.data() + start, pos + len - start);
        frame->gif.append(char(0x3B));
    }
    pos += len;
    return true;
}
} // namespace

GifLayout SplitGif(QByteArrayView d)
{
    GifLayout layout;
    if (d.size() < kHeaderSize || !(d.startsWith("GIF87a") || d.startsWith("GIF89a")))
        return layout;
    layout.isGif = true;
    layout.width = u16le(d, 6);
    layout.height = u16le(d, 8);
    const int packed = u8(d, 10);
    const qint64 table = colourTableSize(packed);
    if (kHeaderSize + table > d.size())
        return layout; // a table that does not fit: no frames
    if (table > 0) {
        // The index at byte 11 picks a three-byte entry; an index past the table leaves background
        // as an invalid colour.
        const qint64 at = kHeaderSize + 3LL * u8(d, 11);
        if (at + 3 <= kHeaderSize + table)
            layout.background = QColor(u8(d, at), u8(d, at + 1), u8(d, at + 2));
    }
    const QByteArrayView header = d.first(qsizetype(kHeaderSize + table));
    qsizetype pos = header.size();
    // The counting pass copies nothing. Both passes step the same way, so with two or more blocks,
    // frames ends up with one entry per counted block.
    while (nextFrame(d, pos, header, nullptr))
        ++layout.graphicBlockCount;
    if (layout.graphicBlockCount < 2)
        return layout;
    pos = header.size();
    GifFrameData frame;
    while (nextFrame(d, pos, header, &frame)) {
        layout.frames.push_back(std::move(frame));
        // frame is reset after the move so that each frame starts from the defaults.
        frame = GifFrameData();
    }
    return layout;
}

} // namespace slate
