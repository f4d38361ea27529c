// Caption pixels and commands: the output byte from colour and alpha, the
// runs of text and picture bytes, the picture checks, and the frames.
#include "OverlayTestSupport.h"

#include "overlays/CaptionCommands.h"
#include "overlays/CaptionPixels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

TEST(CaptionPixels, ByteFromColourAndAlpha)
{
    struct Case {
        std::uint32_t colorRef;
        int alpha;
        std::uint8_t expected;
    } cases[] = {
        {0x0000FF, 3, 0b11'11'00'00}, // red, opaque
        {0x00FF00, 0, 0b00'00'11'00}, // green, transparent
        {0xFF0000, 1, 0b01'00'00'11}, // blue
        {0xFFFFFF, 2, 0b10'11'11'11},
        {0x000000, 3, 0b11'00'00'00},
        {0x40807F, 3, 0b11'01'10'01}, // top two bits of each: R 0x7F, G 0x80, B 0x40
        {0x000000, 7, 0b11'00'00'00}, // only two bits of alpha
    };
    for (const Case &c : cases)
        EXPECT_EQ(CaptionPixelByte(c.colorRef, c.alpha), c.expected) << std::hex << c.colorRef << " " << c.alpha;
}

TEST(CaptionPixels, TextBitsGiveEightPixelsEachTopBitFirst)
{
    const std::vector<std::uint8_t> bits{0b1000'0001, 0x00};
    const auto out = ConvertCaptionTextBits(bits, 0xAA, 0x11);
    const std::vector<std::uint8_t> expected{0xAA, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0xAA,
                                             0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    EXPECT_EQ(out, expected);
}

TEST(CaptionPixels, TextIsDrawnInOneLineFromTheTopLeft)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(32);
    font.setBold(true);
    // 600 x 60: rows of 76 bytes, 4560 source bytes.
    const auto bits = RenderCaptionTextBits(QStringLiteral("Welcome"), font, 600, 60);
    ASSERT_EQ(bits.size(), 4560u);
    // Something is drawn in the top half (the last stored rows), nothing at the bottom (the first ones).
    const auto rowSet = [&](int imageRow) {
        const std::size_t stored = std::size_t(59 - imageRow) * 76;
        return std::any_of(bits.begin() + long(stored), bits.begin() + long(stored + 76), [](auto b) { return b != 0; });
    };
    EXPECT_TRUE(rowSet(15));
    EXPECT_FALSE(rowSet(55));
    // A line break starts no second line: the text keeps to one line's height.
    const auto broken = RenderCaptionTextBits(QStringLiteral("Wel\ncome"), font, 600, 100);
    ASSERT_EQ(broken.size(), 7600u);
    for (int row = 45; row < 100; ++row) {
        const std::size_t stored = std::size_t(99 - row) * 76;
        EXPECT_TRUE(std::all_of(broken.begin() + long(stored), broken.begin() + long(stored + 76), [](auto b) { return b == 0; }))
            << row;
    }
    EXPECT_TRUE(RenderCaptionTextBits(QStringLiteral("x"), font, 600, 129).empty());
    EXPECT_TRUE(RenderCaptionTextBits(QStringLiteral("x"), font, 0, 60).empty());
}

TEST(CaptionPixels, PictureRunsConsumePaddingLikePixels)
{
    // A 10 x 10 24-bit picture stores rows of 32 bytes: 320 bytes make 106
    // pixels, the 2 left over are not sent. The processor takes the rows as
    // stored, padding included.
    std::vector<std::uint8_t> pixels(320);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 37);
    const auto out24 = ConvertCaptionPicture(pixels, 24);
    ASSERT_EQ(out24.size(), 106u);
    EXPECT_EQ(out24[0], CaptionPixelByte(std::uint32_t(pixels[2]) | pixels[1] << 8 | pixels[0] << 16, 3));
    // Pixel 10 starts at byte 30: the two padding bytes of the first row and one of the next.
    EXPECT_EQ(out24[10], CaptionPixelByte(std::uint32_t(pixels[32]) | pixels[31] << 8 | pixels[30] << 16, 3));

    // 32 bits: the alpha is the low two bits of the fourth byte.
    const std::vector<std::uint8_t> four{0x00, 0x00, 0xFF, 0x01, 0xFF, 0x00, 0x00, 0xFE, 0x00};
    const auto out32 = ConvertCaptionPicture(four, 32);
    ASSERT_EQ(out32.size(), 2u);
    EXPECT_EQ(out32[0], 0b01'11'00'00);
    EXPECT_EQ(out32[1], 0b10'00'00'11);
}

TEST(CaptionPixels, PictureFilesAreCheckedAndReadFromTheirPixelOffset)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::WriteFile(path, bytes));
        return path;
    };
    // A gap between the headers and the pixels: the offset is honoured.
    const QString gap = write(QStringLiteral("gap.bmp"), test::MakeBmp({10, 10, 24, false, 6}));
    CaptionPictureFault fault = CaptionPictureFault::None;
    const auto picture = ReadCaptionPicture(gap, 21845, &fault);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels.size(), 320u);
    EXPECT_EQ(picture->pixels[0], test::PixelByte(0, 9, 0)); // bottom row first
    EXPECT_EQ(picture->pixels[30], 0xEE);                      // its padding

    QByteArray truncated = test::MakeBmp({10, 10, 24});
    truncated.chop(5);
    QByteArray hostile = test::MakeBmp({10, 10, 24});
    test::PutLe(hostile, 10, 0x7FFFFFF0, 4); // pixels far past the end
    QByteArray eightBit = test::MakeBmp({10, 10, 24});
    test::PutLe(eightBit, 28, 8, 2);
    struct Case {
        const char *name;
        QString path;
        int maxWidth;
        CaptionPictureFault fault;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("none.bmp")), 21845, CaptionPictureFault::CannotOpen},
        {"truncated", write(QStringLiteral("t.bmp"), truncated), 21845, CaptionPictureFault::NotBitmap},
        {"hostile offset", write(QStringLiteral("h.bmp"), hostile), 21845, CaptionPictureFault::NotBitmap},
        {"8 bits", write(QStringLiteral("e.bmp"), eightBit), 21845, CaptionPictureFault::NotBitmap},
        {"not a bitmap", write(QStringLiteral("n.bmp"), QByteArray(100, 'x')), 21845, CaptionPictureFault::NotBitmap},
        {"too tall", write(QStringLiteral("tall.bmp"), test::MakeBmp({4, 129, 24})), 21845, CaptionPictureFault::OverLimits},
        {"too wide", write(QStringLiteral("wide.bmp"), test::MakeBmp({40, 4, 32})), 39, CaptionPictureFault::OverLimits},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(ReadCaptionPicture(c.path, c.maxWidth, &fault)) << c.name;
        EXPECT_EQ(fault, c.fault) << c.name;
    }
    EXPECT_TRUE(ReadCaptionPicture(write(QStringLiteral("ok.bmp"), test::MakeBmp({40, 128, 32})), 40, &fault));
}

TEST(CaptionCommands, QuickAndFullSettings)
{
    _CAPTION_SETTING s;
    s.width = 0x1234;
    s.height = 60;
    s.hStart = 0x0102;
    s.vStart = 0x0304;
    s.direction = 1;
    s.speed = 7;
    s.on = 1;
    s.foreAlpha = 3;
    s.backAlpha = 2;
    s.foreColor = 0x00332211; // red 0x11, green 0x22, blue 0x33
    s.backColor = 0x00665544;
    const auto quick = CaptionQuickSettingsParams(s, 1);
    const std::vector<std::uint8_t> head{1, 1, 1, 7, 0x34, 0x12, 60, 1, 0x02, 0x01, 0x04, 0x03,
                                         3, 0x11, 0x22, 0x33, 2, 0x44, 0x55, 0x66};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), quick.begin()));
    EXPECT_TRUE(std::all_of(quick.begin() + 20, quick.end(), [](auto b) { return b == 0x55; }));

    const auto full = CaptionFullSettingsParams(s, 1, {24, 0x0310});
    EXPECT_EQ(full[7], 0);
    EXPECT_EQ(full[20], 24);
    EXPECT_EQ(full[21], 0x10);
    EXPECT_EQ(full[22], 0x03);
    EXPECT_TRUE(std::all_of(full.begin() + 23, full.end(), [](auto b) { return b == 0x55; }));
    EXPECT_EQ(CaptionFullSettingsParams(s, 0, {})[20], 1);
}

TEST(CaptionCommands, OutputsGoFourToAFrame)
{
    std::vector<CaptionOutputEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back({MakePortId(i, 1, 0x2000), std::uint16_t(100 + i), std::uint16_t(-16)});
    const auto frames = CaptionChannelFrames(1, entries);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][0], 1);
    const PortId p3 = MakePortId(3, 1, 0x2000);
    const std::vector<std::uint8_t> fourth{std::uint8_t(p3), std::uint8_t(p3 >> 8), 103, 0, 0xF0, 0xFF};
    EXPECT_TRUE(std::equal(fourth.begin(), fourth.end(), frames[0].begin() + 19));
    // The last frame: one entry, then the 0x55 filler to the end.
    EXPECT_EQ(frames[1][1] | frames[1][2] << 8, MakePortId(4, 1, 0x2000));
    EXPECT_TRUE(std::all_of(frames[1].begin() + 7, frames[1].end(), [](auto b) { return b == 0x55; }));
    EXPECT_TRUE(std::all_of(frames[0].begin() + 25, frames[0].end(), [](auto b) { return b == 0x55; }));
    EXPECT_TRUE(CaptionChannelFrames(0, {}).empty());
    EXPECT_EQ(CaptionInitParams(1)[0], 1);
    EXPECT_EQ(CaptionInitParams(1)[1], 0x55);
}

} // namespace
} // namespace slate
