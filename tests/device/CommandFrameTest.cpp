/*
 * Checks the device protocol's byte layouts: 39-byte command frames, large packages,
 * acknowledgement payloads and the bounds-checked ByteReader. Builders are compared byte by byte
 * with fixed expectations, and the matching isValid and parse must accept what was built and
 * reject single-byte damage. receivedPackage assembles an incoming package by hand, so parsing is
 * tested apart from the builders.
 */
#include "device/protocol/AckPayload.h"
#include "device/protocol/ByteReader.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/LargePackage.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace slate;

namespace {

// Copies the frame's bytes so a case can change them without touching the frame.
std::vector<std::uint8_t> bytesOf(const CommandFrame &f) { return {f.bytes().begin(), f.bytes().end()}; }

// One expected layout per header kind; bytes 2 and 3 and the checksum are what the cases expect to
// differ.
struct FrameCase {
    const char *name;
    std::uint16_t id;
    CommandFrame::Header header;
    std::uint8_t b2, b3, checksum;
};

void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }

class FrameBuild : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameBuild, HeaderIdFillerAndChecksum)
{
    const auto &c = GetParam();
    const auto frame = CommandFrame::build(c.id, CommandFrame::blankParams(), c.header);
    const auto &b = frame.bytes();
    EXPECT_EQ(b[0], 0xED);
    EXPECT_EQ(b[1], 0xCB);
    EXPECT_EQ(b[2], c.b2);
    EXPECT_EQ(b[3], c.b3);
    EXPECT_EQ(b[4], c.id & 0xFF);
    EXPECT_EQ(b[5], c.id >> 8);
    // Bytes 6 to 37 are the 32 parameter bytes, all 0x55 filler when blankParams is used.
    for (int i = 6; i < 38; ++i)
        EXPECT_EQ(b[i], 0x55) << i;
    EXPECT_EQ(frame.checksum(), c.checksum);
    EXPECT_TRUE(CommandFrame::isValid(b));
    EXPECT_EQ(frame.id(), c.id);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameBuild,
                         testing::Values(FrameCase{"state", 0x012C, CommandFrame::Header::Ordinary, 0x28, 0x00, 0xCD},
                                         FrameCase{"stateDirect", 0x012C, CommandFrame::Header::Direct, 0x00, 0x55, 0x22}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandFrame, ShortParamsArePaddedAndLongOnesCut)
{
    // Three bytes fill params 0 to 2 and the rest stay 0x55; forty bytes keep only the first 32,
    // and the frame is still valid.
    const std::vector<std::uint8_t> few{1, 2, 3};
    const auto frame = CommandFrame::build(0x0100, few);
    EXPECT_EQ(frame.params()[0], 1);
    EXPECT_EQ(frame.params()[2], 3);
    EXPECT_EQ(frame.params()[3], 0x55);

    std::vector<std::uint8_t> many(40, 7);
    const auto cut = CommandFrame::build(0x0100, many);
    EXPECT_EQ(cut.params()[31], 7);
    EXPECT_TRUE(CommandFrame::isValid(cut.bytes()));
}

TEST(CommandFrame, ReceiveValidation)
{
    auto good = bytesOf(CommandFrame::build(0x0110, CommandFrame::blankParams()));

    struct Case {
        const char *name;
        std::function<void(std::vector<std::uint8_t> &)> mutate;
        bool valid;
    } cases[] = {
        {"unchanged", [](auto &) {}, true},
        // Bytes 2 and 3 are not checked; byte 3 is in the sum, so keep it and change byte 2 only.
        {"any byte 2", [](auto &b) { b[2] = 0x99; }, true},
        {"byte 3 changed with sum", [](auto &b) { b[3] = 0x11; b[38] = std::uint8_t(b[38] + 0x11); }, true},
        {"bad sum", [](auto &b) { b[38] ^= 1; }, false},
        {"bad start", [](auto &b) { b[1] = 0xCC; }, false},
        {"too short", [](auto &b) { b.pop_back(); }, false},
        {"param flipped", [](auto &b) { b[20] ^= 0x80; }, false},
    };
    // parse must return a value exactly when isValid accepts the same bytes.
    for (const auto &c : cases) {
        auto bytes = good;
        c.mutate(bytes);
        EXPECT_EQ(CommandFrame::isValid(bytes), c.valid) << c.name;
        EXPECT_EQ(CommandFrame::parse(bytes).has_value(), c.valid) << c.name;
    }
}

TEST(LargePackage, ChunkHeaderMixesByteOrders)
{
    // 1344 is 0x0540; the expected header holds it low byte first, then two zero bytes, then high
    // byte first.
    std::vector<std::uint8_t> data(1344, 0xAB);
    const auto package = LargePackage::buildChunk(LargePackageKind::Package, 1344, 1344, data);
    const auto h = package.header();
    EXPECT_EQ(std::vector<std::uint8_t>(h.begin(), h.end()),
              (std::vector<std::uint8_t>{0x40, 0x05, 0x00, 0x00, 0x05, 0x40}));
    const auto &b = package.bytes();
    // A built chunk leaves byte 1358 zero, and its checksum is the sum of bytes 0 to 1358 wrapping
    // at 256.
    EXPECT_EQ(b[1358], 0);
    std::uint8_t sum = std::accumulate(b.begin(), b.begin() + 1359, std::uint8_t(0),
                                       [](std::uint8_t s, std::uint8_t v) { return std::uint8_t(s + v); });
    EXPECT_EQ(package.checksum(), sum);
    EXPECT_TRUE(LargePackage::isValid(b));
}

TEST(LargePackage, SceneHeaderNibbles)
{
    struct Case {
        int c;
        std::uint8_t byte10;
    } cases[] = {{0, 0x41}, {7, 0x07}};
    for (const auto &c : cases) {
        const auto package = LargePackage::buildScene(3, 0x1234, 0x123, c.c, 0x456, {});
        const auto h = package.header();
        EXPECT_EQ(h[0], 3);
        // Byte 1 is the low byte of 0x123, byte 3 the low byte of 0x456, and bytes 4 and 5 hold
        // 0x1234 high byte first.
        EXPECT_EQ(h[1], 0x23);
        EXPECT_EQ(h[2], c.byte10) << "c=" << c.c;
        EXPECT_EQ(h[3], 0x56);
        EXPECT_EQ(h[4], 0x12);
        EXPECT_EQ(h[5], 0x34);
        EXPECT_EQ(package.bytes()[0], 0xD2);
    }
}

// Writes the Package magic, then framesWritten 39-byte frames from offset 14 with ids counting up
// from 0x0100, the count at byte 1358 and a correct checksum at byte 1359.
LargePackage::Bytes receivedPackage(std::uint8_t count, int framesWritten)
{
    LargePackage::Bytes b{};
    const auto &m = LargePackage::magic(LargePackageKind::Package);
    std::copy(m.begin(), m.end(), b.begin());
    for (int i = 0; i < framesWritten; ++i) {
        auto f = CommandFrame::build(std::uint16_t(0x0100 + i), CommandFrame::blankParams());
        std::copy(f.bytes().begin(), f.bytes().end(), b.begin() + 14 + i * 39);
    }
    b[1358] = count;
    b[1359] = LargePackage::checksumOf(b);
    return b;
}

TEST(LargePackage, FramesInsideReceivedPackage)
{
    struct Case {
        std::uint8_t count;
        std::size_t expected;
    } cases[] = {{0, 0}, {3, 3}, {34, 34}, {200, 34}};
    for (const auto &c : cases) {
        const auto parsed = LargePackage::parse(receivedPackage(c.count, 34));
        ASSERT_TRUE(parsed);
        const auto frames = parsed->frames();
        ASSERT_EQ(frames.size(), c.expected) << int(c.count);
        if (!frames.empty()) {
            EXPECT_EQ(frames.back().id(), 0x0100 + c.expected - 1);
        }
    }
}

TEST(LargePackage, OnlyThePackageKindIsRecognisedOnReceipt)
{
    // Scene and Caption packages fail isValid; only the Package kind is accepted on receipt.
    for (auto kind : {LargePackageKind::Scene, LargePackageKind::Caption}) {
        const auto sent = kind == LargePackageKind::Scene ? LargePackage::buildScene(1, 0, 0, 0, 0, {})
                                                          : LargePackage::buildChunk(kind, 0, 10, {});
        EXPECT_FALSE(LargePackage::isValid(sent.bytes()));
    }
    auto broken = receivedPackage(1, 1);
    broken[1359] ^= 0xFF;
    EXPECT_FALSE(LargePackage::isValid(broken));
}

TEST(AckPayload, MatchesFramesAndPackages)
{
    const auto frame = CommandFrame::build(0x0110, CommandFrame::blankParams());
    auto params = CommandFrame::blankParams();
    // params[0] holds the frame's checksum and params 1 and 2 its id 0x0110 low byte first; params
    // 13 to 31 become the 19 deviceState bytes.
    params[0] = frame.checksum();
    params[1] = 0x10;
    params[2] = 0x01;
    for (int i = 13; i < 32; ++i)
        params[i] = std::uint8_t(i);
    const auto ack = AckPayload::parse(params);
    EXPECT_TRUE(ack.acknowledges(frame));
    EXPECT_EQ(ack.deviceState[0], 13);
    EXPECT_EQ(ack.deviceState[18], 31);

    params[2] = 0x02;
    EXPECT_FALSE(AckPayload::parse(params).acknowledges(frame));

    const auto package = LargePackage::buildChunk(LargePackageKind::Caption, 0x0540, 10, {});
    // For a package only the checksum and params[1] are compared; 0x40 is the low byte of 0x0540,
    // which the chunk header puts first.
    params[0] = package.checksum();
    params[1] = 0x40; // the package's byte 8; byte 2 is not compared
    params[2] = 0xEE;
    EXPECT_TRUE(AckPayload::parse(params).acknowledges(package));
}

TEST(ByteReader, ReadsBothOrdersAndNeverPastTheEnd)
{
    const std::uint8_t raw[] = {0x01, 0x02, 0x03, 0x04};
    ByteReader r(raw);
    EXPECT_EQ(*r.u16le(0), 0x0201);
    EXPECT_EQ(*r.u16be(0), 0x0102);
    EXPECT_EQ(*r.u24le(1), 0x040302u);
    EXPECT_EQ(*r.u24be(1), 0x020304u);
    EXPECT_EQ(*r.u32le(0), 0x04030201u);
    EXPECT_EQ(*r.u32be(0), 0x01020304u);
    // Reads whose span runs past the end give no value, even at offsets near SIZE_MAX where the
    // sum would overflow, and they leave ok() true.
    EXPECT_FALSE(r.u32le(1));
    EXPECT_FALSE(r.u8(4));
    EXPECT_FALSE(r.u16le(SIZE_MAX));
    EXPECT_FALSE(r.slice(2, SIZE_MAX));
    EXPECT_TRUE(r.ok());
    // The Or variant returns the fallback when bytes 3 and 4 are out of range, and afterwards ok()
    // is false.
    EXPECT_EQ(r.u16beOr(3, 0xBEEF), 0xBEEF);
    EXPECT_FALSE(r.ok());
}

} // namespace
