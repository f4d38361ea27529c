// The H.264 layer: a clip made by the encoder decodes to pictures of its size
// with the decoder's strides; bytes that are no H.264 end the loop, and the
// next intra frame decodes again.
#include "platform/AvCodecLog.h"
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace slate;
using namespace slate::platform;

namespace {

TEST(H264Decoder, DecodesTheClipFrameByFrame)
{
    const auto clip = sim::SimPreviewClip::Make(20, 5, 10);
    ASSERT_EQ(clip.frames.size(), 20u);
    auto decoder = H264Decoder::Create({22, 15, 16});
    ASSERT_TRUE(decoder);
    int pictures = 0;
    for (const auto &frame : clip.frames) {
        int now = 0;
        EXPECT_TRUE(decoder->Decode(frame, [&](const DecodedPicture &p) {
            EXPECT_EQ(p.width, 352);
            EXPECT_EQ(p.height, 240);
            EXPECT_GE(p.yStride, p.width);
            EXPECT_GE(p.uvStride, p.width / 2);
            ++now;
        }));
        EXPECT_EQ(now, 1); // low delay: each frame yields its picture
        pictures += now;
    }
    EXPECT_EQ(pictures, 20);
}

// A picture kept beyond its callback stays as it was while the decoder goes
// on (with a band of noise, every frame writes every buffer it is given), and
// outlives the decoder.
TEST(H264Decoder, AKeptPictureStaysAsDecodedWhileLaterFramesAre)
{
    const auto clip = sim::SimPreviewClip::Make(30, 5, 10, 352, 240, 48);
    ASSERT_EQ(clip.frames.size(), 30u);
    auto decoder = H264Decoder::Create({22, 15, 16});
    ASSERT_TRUE(decoder);
    std::shared_ptr<const void> kept;
    DecodedPicture picture;
    std::vector<std::uint8_t> asDecoded;
    const auto rows = [](const DecodedPicture &p) {
        std::vector<std::uint8_t> bytes;
        for (int r = 0; r < p.height; ++r)
            bytes.insert(bytes.end(), p.y + std::ptrdiff_t(r) * p.yStride, p.y + std::ptrdiff_t(r) * p.yStride + p.width);
        for (int r = 0; r < (p.height + 1) / 2; ++r)
            for (const std::uint8_t *plane : {p.u, p.v})
                bytes.insert(bytes.end(), plane + std::ptrdiff_t(r) * p.uvStride,
                             plane + std::ptrdiff_t(r) * p.uvStride + (p.width + 1) / 2);
        return bytes;
    };
    ASSERT_TRUE(decoder->Decode(clip.frames[0], [&](const DecodedPicture &p) {
        ASSERT_TRUE(p.keep);
        kept = p.keep();
        picture = p;
        asDecoded = rows(p);
    }));
    ASSERT_TRUE(kept);
    for (std::size_t i = 1; i < clip.frames.size(); ++i)
        EXPECT_TRUE(decoder->Decode(clip.frames[i], [](const DecodedPicture &) {}));
    EXPECT_EQ(rows(picture), asDecoded);
    decoder.reset();
    EXPECT_EQ(rows(picture), asDecoded);
    kept.reset();
}

TEST(H264Decoder, RecoversAfterBytesThatAreNoH264)
{
    const auto clip = sim::SimPreviewClip::Make(11, 5, 10);
    ASSERT_EQ(clip.frames.size(), 11u);
    auto decoder = H264Decoder::Create({22, 15, 16});
    ASSERT_TRUE(decoder);
    const std::vector<std::uint8_t> garbage = {0, 0, 0, 1, 0x65, 0xFF, 0xFF, 0x13, 0x37, 0, 0, 1, 0x41, 9, 9};
    int pictures = 0;
    decoder->Decode(garbage, [&](const DecodedPicture &) { ++pictures; });
    decoder->Decode(clip.frames[5], [&](const DecodedPicture &) { ++pictures; }); // no reference yet
    decoder->Decode(clip.frames[10], [&](const DecodedPicture &p) {
        EXPECT_EQ(p.width, 352);
        ++pictures;
    });
    EXPECT_GE(pictures, 1);
}

} // namespace

namespace {
std::atomic<int> g_decoderLines{0};
}

// A hostile stream makes libavcodec complain at any rate: none of it reaches
// stderr; what reaches the sink the program bounds (the command log).
TEST(H264Decoder, ItsOwnLogNeverReachesStderr)
{
    SetAvCodecLogSink([](const char *) { ++g_decoderLines; });
    auto decoder = H264Decoder::Create({22, 15, 16});
    ASSERT_TRUE(decoder);
    std::vector<std::uint8_t> garbage = {0, 0, 0, 1, 0x67, 0xFF, 0xFF, 0xFF, 0x13, 0x37, 0, 0, 1, 0x68, 0xFF, 0xEE,
                                         0, 0, 1,    0x65, 0xFF, 0xFF, 0x13, 0x37, 0,    0, 1, 0x41, 9,    9};
    testing::internal::CaptureStderr();
    for (int i = 0; i < 50; ++i)
        decoder->Decode(garbage, [](const DecodedPicture &) {});
    const std::string stderrText = testing::internal::GetCapturedStderr();
    SetAvCodecLogSink(nullptr);
    EXPECT_EQ(stderrText, "");
    EXPECT_GT(g_decoderLines.load(), 0);
}
