// The frames of backgrounds and logos, byte by byte, and the thumbnail bitmap.
#include "overlays/BackgroundCommands.h"

#include <QImage>

#include <gtest/gtest.h>

namespace slate {
namespace {

using Bytes = std::vector<int>; // -1: the filler 0x55 everywhere not named

// Starts from the blank parameter block and overwrites only the named positions, so every unnamed
// byte must still hold its blank value. The whole block is compared at once, and `what` labels a
// failure.
void ExpectParams(const CommandFrame::Params &p, std::initializer_list<std::pair<int, int>> named, const char *what)
{
    CommandFrame::Params expected = CommandFrame::blankParams();
    for (auto [at, v] : named)
        expected[std::size_t(at)] = std::uint8_t(v);
    EXPECT_EQ(p, expected) << what;
}

TEST(BackgroundCommandsTest, UploadFramesCarryTheSlotSizeAndPort)
{
    // Bytes 10 and 11 of the erase and header frames carry this port's first two numbers, 5 and 3.
    // The type 0x0800 appears in neither frame.
    const PortId port = MakePortId(5, 3, 0x0800);
    // Erase: byte 0 is 1 and byte 3 is the slot, 2. Bytes 4 and 5 hold 0x38 and 0x04, the same
    // pair the header uses for height 1080, although no size is passed to the erase.
    ExpectParams(BackgroundEraseParams(port, 2), {{0, 1}, {1, 0xAA}, {2, 0x55}, {3, 2}, {4, 0x38}, {5, 0x04}, {10, 5}, {11, 3}},
                 "erase");
    // 1920 x 1080: height 0x0438, width 0x0780, low bytes first.
    ExpectParams(BackgroundHeaderParams(port, 1, 1920, 1080),
                 {{0, 0}, {1, 0xAA}, {2, 0x55}, {3, 1}, {4, 0x38}, {5, 0x04}, {6, 0x80}, {7, 0x07}, {10, 5}, {11, 3}},
                 "header");
    // The end frame sets only byte 0, to 0. Every other byte stays blank.
    ExpectParams(BackgroundEndParams(), {{0, 0}}, "end");
}

TEST(BackgroundCommandsTest, LoadAndLogoCommands)
{
    const PortId port = MakePortId(2, 1, 0x0000);
    // The picture load puts the slot in byte 1 and the port's numbers in bytes 10 and 11. Byte 0
    // is not named, so it stays blank.
    ExpectParams(LoadBackgroundPictureParams(port, 2), {{1, 2}, {10, 2}, {11, 1}}, "picture");
    // Byte 1 holds 3 for a colour load. Red, green and blue follow in bytes 2 to 4.
    ExpectParams(LoadBackgroundColourParams(port, 10, 20, 30), {{1, 3}, {2, 10}, {3, 20}, {4, 30}, {10, 2}, {11, 1}},
                 "colour");
    // A logo colour takes two frames. The first (byte 0 = 2) carries the port's numbers, a 4 and
    // then the colour. The second (byte 0 = 1) repeats the port bytes without the colour.
    const auto colour = LogoColourParams(MakePortId(1, 2, 0x2000), 7, 8, 9);
    ASSERT_EQ(colour.size(), 2u);
    ExpectParams(colour[0], {{0, 2}, {1, 1}, {2, 2}, {3, 4}, {4, 7}, {5, 8}, {6, 9}}, "logo colour");
    ExpectParams(colour[1], {{0, 1}, {1, 1}, {2, 2}, {3, 4}}, "logo colour shown");
    // The thumbnail read puts the port's numbers in bytes 1 and 2 and the slot in byte 3. Bytes 4
    // and 5 are 96 and 54, the thumbnail size decoded below.
    ExpectParams(ReadThumbnailParams(MakePortId(3, 4, 0x0800), 2), {{0, 0x0F}, {1, 3}, {2, 4}, {3, 2}, {4, 96}, {5, 54}},
                 "thumbnail");
}

TEST(BackgroundCommandsTest, ElevenTriplesGoOutAsTenAndOne)
{
    std::vector<LogoSlotTriple> triples;
    for (int i = 0; i < 11; ++i)
        triples.push_back({MakePortId(i, 1, 0x2000), i % 5});
    const auto batches = LogoSlotsParams(1, triples);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0][0], 1);
    // Triples take three bytes each and start at byte 1, so triple 9 starts at 1 + 9 × 3 = 28,
    // with its choice at byte 30 and filler at byte 31.
    EXPECT_EQ(batches[0][28], 9);  // tenth triple: index 9
    EXPECT_EQ(batches[0][30], 4);  // its choice
    EXPECT_EQ(batches[0][31], 0x55);
    // The second frame holds only the eleventh triple: output 10, card 1, choice 0.
    ExpectParams(batches[1], {{0, 1}, {1, 10}, {2, 1}, {3, 0}}, "rest");
    // No triples produce no frames at all, not an empty one.
    EXPECT_TRUE(LogoSlotsParams(0, {}).empty());
}

TEST(BackgroundCommandsTest, ThumbnailPixelsSpreadTheirFiveSixFiveBits)
{
    QByteArray rgb565(96 * 54 * 2, '\0');
    auto put = [&](int i, std::uint16_t v) {
        // Each 16-bit pixel is stored low byte first.
        rgb565[2 * i] = char(v & 0xFF);
        rgb565[2 * i + 1] = char(v >> 8);
    };
    // The fields are spread by shifting, without filling the low bits. Five red ones become 0xF8,
    // six green ones become 0xFC, and five blue ones become 0xF8.
    put(0, 0xF800); // red bits only
    put(1, 0x07E0); // green bits only
    put(2, 0x001F); // blue bits only
    const QByteArray bmp = ThumbnailBitmap(rgb565);
    ASSERT_EQ(bmp.size(), 15608);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    const auto at = [&](int i) { return std::uint8_t(bmp[i]); };
    // Pixel 0: blue 0, green 0, red 0xF8; pixel 1: 0, 0xFC, 0; pixel 2: 0xF8, 0, 0.
    EXPECT_EQ((std::vector<int>{at(54), at(55), at(56)}), (std::vector<int>{0, 0, 0xF8}));
    EXPECT_EQ((std::vector<int>{at(57), at(58), at(59)}), (std::vector<int>{0, 0xFC, 0}));
    EXPECT_EQ((std::vector<int>{at(60), at(61), at(62)}), (std::vector<int>{0xF8, 0, 0}));
    const QImage image = QImage::fromData(bmp, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(96, 54));
    // The first pixel in the buffer decodes at the top-left corner, so buffer rows map to image
    // rows from the top down.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0xF8, 0, 0)); // top row first
}

TEST(BackgroundCommandsTest, OutputKindsByTypeBits)
{
    EXPECT_EQ(BackgroundKindOf(0x0000), BackgroundKind::SingleSlot);
    EXPECT_EQ(BackgroundKindOf(0x0800), BackgroundKind::Background);
    // Setting the low bits (| 3) does not change the kind; only the type bits decide.
    for (std::uint16_t type : {0x2000, 0x2800, 0x3000, 0x3800, 0x4000})
        EXPECT_EQ(BackgroundKindOf(PortId(type | 3)), BackgroundKind::Logo) << type;
    // 0x1000 and 0x1800 map to no background kind.
    EXPECT_EQ(BackgroundKindOf(0x1000), BackgroundKind::None);
    EXPECT_EQ(BackgroundKindOf(0x1800), BackgroundKind::None);
}

} // namespace
} // namespace slate
