// The H.264 layer: a clip made by the encoder decodes to pictures of its size
// with the decoder's strides; bytes that are no H.264 end the loop, and the
// next intra frame decodes again.
#include "platform/AvCodecLog.h"
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"

#include <gtest/gtest.h>

#include <atomic>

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
