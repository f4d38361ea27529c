// The picture checks and the stream the processor receives of a bitmap.
#include "OverlayTestSupport.h"
#include "overlays/BmpPicture.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace slate {
namespace {

using test::BmpShape;
using test::MakeBmp;
using test::PutLe;

// Parse passes ParseBmpHeader at most kBmpHeadBytes as the header span but the whole buffer's
// length as the file size, so the checks on the pixel offset and rows see the real end of the
// file, and a buffer shorter than the headers yields a shorter span.
std::optional<BmpInfo> Parse(const QByteArray &b, BmpFault *fault)
{
    return ParseBmpHeader(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(b.data()),
                                                        std::min<std::size_t>(std::size_t(b.size()), kBmpHeadBytes)),
                          b.size(), fault);
}

// One hostile variant: spoil edits a fresh, well-formed 5 x 3 24-bit file in place, and fault is
// the reason the parser must report for it.
struct FaultCase {
    const char *name;
    std::function<void(QByteArray &)> spoil;
    BmpFault fault;
};

TEST(BmpPictureTest, HostileFilesAreRefusedWithTheirReason)
{
    // The spoilers write little-endian BMP header fields: 10 pixel offset, 14 info header size, 18
    // width, 22 height, 26 planes, 28 bits per pixel, 30 compression.
    const FaultCase cases[] = {
        {"truncated headers", [](QByteArray &b) { b.truncate(40); }, BmpFault::TooShort},
        {"not BM", [](QByteArray &b) { b[0] = 'P'; }, BmpFault::NotBitmap},
        {"core header", [](QByteArray &b) { PutLe(b, 14, 12, 4); }, BmpFault::HeaderSize},
        {"two planes", [](QByteArray &b) { PutLe(b, 26, 2, 2); }, BmpFault::Planes},
        {"8 bits", [](QByteArray &b) { PutLe(b, 28, 8, 2); }, BmpFault::BitCount},
        {"16 bits", [](QByteArray &b) { PutLe(b, 28, 16, 2); }, BmpFault::BitCount},
        {"run-length", [](QByteArray &b) { PutLe(b, 30, 1, 4); }, BmpFault::Compression},
        {"bit fields on 24 bits", [](QByteArray &b) { PutLe(b, 30, 3, 4); }, BmpFault::Compression},
        {"zero width", [](QByteArray &b) { PutLe(b, 18, 0, 4); }, BmpFault::Size},
        {"negative width", [](QByteArray &b) { PutLe(b, 18, std::uint32_t(-5), 4); }, BmpFault::Size},
        {"zero height", [](QByteArray &b) { PutLe(b, 22, 0, 4); }, BmpFault::Size},
        {"height INT32_MIN", [](QByteArray &b) { PutLe(b, 22, 0x80000000u, 4); }, BmpFault::Size},
        {"huge width", [](QByteArray &b) { PutLe(b, 18, 70000, 4); }, BmpFault::Size},
        {"huge sizes within range", [](QByteArray &b) {
             // Both sides pass the size range, but a 65535-pixel 24-bit row needs 196605 bytes,
             // padded to 196608, and 65535 such rows lie far past the file's end, so the refusal
             // is PixelsOutside, not Size.
             PutLe(b, 18, 65535, 4);
             PutLe(b, 22, 65535, 4);
         }, BmpFault::PixelsOutside},
        {"pixels past the end", [](QByteArray &b) { PutLe(b, 10, std::uint32_t(b.size() - 4), 4); }, BmpFault::PixelsOutside},
        {"offset past the end", [](QByteArray &b) { PutLe(b, 10, 0x7FFFFFF0u, 4); }, BmpFault::PixelsOutside},
        {"pixels inside the headers", [](QByteArray &b) { PutLe(b, 10, 20, 4); }, BmpFault::PixelsOutside},
        {"one row missing", [](QByteArray &b) { b.chop(4); }, BmpFault::PixelsOutside},
    };
    // Each case starts from a new file, so no spoiler's edit carries into the next case.
    for (const FaultCase &c : cases) {
        QByteArray b = MakeBmp({5, 3, 24});
        c.spoil(b);
        // The fault starts at None, which no case expects, so a parser that refuses without
        // setting a reason fails the comparison.
        BmpFault fault = BmpFault::None;
        EXPECT_FALSE(Parse(b, &fault)) << c.name;
        EXPECT_EQ(fault, c.fault) << c.name;
    }
}

TEST(BmpPictureTest, PlainFilesAreTakenWithTheirRowLayout)
{
    BmpFault fault;
    // 1366 pixels at 3 bytes are 4098 bytes; rounding up to a multiple of four gives the 4100-byte
    // stride, and the stream carries only the 4098.
    auto info = Parse(MakeBmp({1366, 2, 24}), &fault);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rowStride, 4100); // two padding bytes
    EXPECT_EQ(info->streamRowBytes(), 4098);

    // A 32-bit row of 5 pixels is 20 bytes, already a multiple of four, so the stride needs no
    // padding.
    info = Parse(MakeBmp({5, 7, 32, true}), &fault);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->topDown);
    EXPECT_EQ(info->height, 7);
    EXPECT_EQ(info->rowStride, 20);

    // 32 bits with the plain bit fields after a 40-byte header.
    QByteArray fields = MakeBmp({2, 2, 32, false, 12});
    // Compression 3 with the masks at 54, 58 and 62 is taken only as red 0x00FF0000, green
    // 0x0000FF00 and blue 0x000000FF; a swapped mask is refused with the Compression fault.
    PutLe(fields, 30, 3, 4);
    PutLe(fields, 54, 0x00FF0000u, 4);
    PutLe(fields, 58, 0x0000FF00u, 4);
    PutLe(fields, 62, 0x000000FFu, 4);
    EXPECT_TRUE(Parse(fields, &fault));
    PutLe(fields, 54, 0x000000FFu, 4); // red where blue belongs
    EXPECT_FALSE(Parse(fields, &fault));
    EXPECT_EQ(fault, BmpFault::Compression);
}

// Reads the header through a QBuffer, then drains BmpRowStream in reads of piece bytes, keeping
// only the got bytes of each read.
std::vector<std::uint8_t> StreamOf(const QByteArray &file, std::size_t piece)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    auto info = ReadBmpInfo(buffer);
    EXPECT_TRUE(info);
    if (!info)
        return {};
    BmpRowStream stream(buffer, *info);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> chunk(piece);
    while (!stream.AtEnd()) {
        std::size_t got = 0;
        EXPECT_TRUE(stream.Read(chunk.data(), chunk.size(), got));
        out.insert(out.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got));
        // A read that yields nothing ends the loop, so a stream that never reaches AtEnd cannot
        // spin forever.
        if (got == 0)
            break;
    }
    return out;
}

TEST(BmpPictureTest, TheStreamIsTheTopRowFirstWithoutPaddingOrFourthBytes)
{
    const BmpShape shapes[] = {
        {5, 3, 24}, {5, 3, 24, true}, {7, 4, 32}, {7, 4, 32, true}, {1, 1, 24}, {3, 5, 24, false, 17},
    };
    for (const BmpShape &s : shapes) {
        // Reads of 1344, 7 and 1 bytes split rows at different points, and the result must be the
        // same for each.
        for (std::size_t piece : {std::size_t(1344), std::size_t(7), std::size_t(1)})
            EXPECT_EQ(StreamOf(MakeBmp(s), piece), test::ExpectedStream(s.width, s.height))
                << s.width << "x" << s.height << "x" << s.bits << (s.topDown ? " top-down" : "") << " by " << piece;
    }
}

TEST(BmpPictureTest, ARowCrossesAChunkBoundary)
{
    // The fourth chunk of a 1366-wide picture holds the top row's last 66
    // bytes and the next row's first 1278.
    const auto stream = StreamOf(MakeBmp({1366, 3, 24}), 1344);
    const auto expected = test::ExpectedStream(1366, 3);
    ASSERT_EQ(stream, expected);
    EXPECT_EQ(4098 - 3 * 1344, 66);
}

TEST(BmpPictureTest, AFileShorterThanItsHeaderSaysFailsTheRead)
{
    QByteArray b = MakeBmp({4, 4, 24});
    QBuffer buffer;
    buffer.setData(b);
    buffer.open(QIODevice::ReadOnly);
    auto info = ReadBmpInfo(buffer);
    ASSERT_TRUE(info);
    buffer.buffer().chop(20); // the file shrank after it was checked
    // A 4 x 4 24-bit picture has 12-byte rows and 48 pixel bytes, and the chop removes 20 of them,
    // so the one 1344-byte read must report failure instead of returning the rest.
    BmpRowStream stream(buffer, *info);
    std::vector<std::uint8_t> out(1344);
    std::size_t got = 0;
    EXPECT_FALSE(stream.Read(out.data(), out.size(), got));
}

} // namespace
} // namespace slate
