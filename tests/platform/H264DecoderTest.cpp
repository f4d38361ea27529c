// The H.264 layer: a clip made by the encoder decodes to pictures of its size
// with the decoder's strides; bytes that are no H.264 end the loop, and the
// next intra frame decodes again; sizes, picture buffers and samples beyond
// what a board sends are refused, and a decoder whose frames keep failing is
// made anew.
#include "platform/AvCodecLog.h"
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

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

using Bytes = std::vector<std::uint8_t>;

bool IsSequenceParameterSet(const Bytes &unit) { return sim::NalType(unit) == 7; }

// An intra frame given the sequence parameter set of another frame.
Bytes WithSetOf(const Bytes &intra, const Bytes &other)
{
    Bytes out;
    for (const Bytes &unit : sim::NalUnits(other))
        if (IsSequenceParameterSet(unit))
            out = unit;
    for (const Bytes &unit : sim::NalUnits(intra))
        if (!IsSequenceParameterSet(unit))
            out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// One 4096 x 2304 picture, more than a board sends (made once: its
// encoding takes a while).
const sim::SimPreviewClip &LargeClip()
{
    static const sim::SimPreviewClip clip = sim::SimPreviewClip::Make(1, 1, 1, 4096, 2304);
    return clip;
}

// This process's resident memory in bytes.
long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// A frame whose parameter set declares more than a board sends (an intra
// frame of the stream given the set of a 4096 x 2304 picture) is refused
// before libavcodec takes that size: no picture, nothing allocated for it.
// A 1920 x 1080 picture, the bound, still decodes, and so does the stream's
// next intra frame.
TEST(H264Decoder, RefusesAParameterSetDeclaringMoreThanTheBound)
{
    const auto clip = sim::SimPreviewClip::Make(11, 5, 10);
    const sim::SimPreviewClip &large = LargeClip();
    const auto full = sim::SimPreviewClip::Make(1, 1, 1, 1920, 1080);
    ASSERT_EQ(clip.frames.size(), 11u);
    ASSERT_EQ(large.frames.size(), 1u);
    ASSERT_EQ(full.frames.size(), 1u);
    auto decoder = H264Decoder::Create({22, 15, 16});
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->Decode(clip.frames[0], [](const DecodedPicture &) {}));

    const Bytes declaringMore = WithSetOf(clip.frames[0], large.frames[0]);
    const long before = ResidentBytes();
    int pictures = 0;
    EXPECT_FALSE(decoder->Decode(declaringMore, [&](const DecodedPicture &) { ++pictures; }));
    const long grown = ResidentBytes() - before;
    EXPECT_EQ(pictures, 0);
    EXPECT_LT(grown, 1920 * 1088 * 3 / 2) << "bytes taken for the frame refused";

    const auto decodesAs = [&](const Bytes &frame, int width, int height) {
        int shown = 0;
        const bool ok = decoder->Decode(frame, [&](const DecodedPicture &p) {
            EXPECT_EQ(p.width, width);
            EXPECT_EQ(p.height, height);
            ++shown;
        });
        return ok && shown == 1;
    };
    EXPECT_TRUE(decodesAs(full.frames[0], 1920, 1080));
    EXPECT_TRUE(decodesAs(clip.frames[10], 352, 240));
}

// What libavcodec's own picture-size bound lets through is refused as well:
// a 1920 x 1080 stream that keeps more frames of references than a board's
// picture buffer holds, and samples other than 8-bit 4:2:0. No picture, and
// the frame counts as failed; the stream's next intra frame decodes.
TEST(H264Decoder, RefusesWhatTheLibrarysSizeBoundLetsThrough)
{
    const auto clip = sim::SimPreviewClip::Make(11, 5, 10);
    ASSERT_EQ(clip.frames.size(), 11u);
    struct Case {
        const char *name;
        sim::SimPreviewClip declaring;
        std::function<bool(const H264SequenceSize &)> declares;
    };
    const Case cases[] = {
        {"five frames of references at 1920 x 1080",
         sim::SimPreviewClip::Make(1, 1, 10, 1920, 1080, 0, {.referenceFrames = 5}),
         [](const H264SequenceSize &s) { return s.referenceFrames == 5 && s.widthMacroblocks == 120; }},
        {"4:4:4", sim::SimPreviewClip::Make(1, 1, 1, 352, 240, 0, {.fullChroma = true}),
         [](const H264SequenceSize &s) { return s.chromaFormat == 3; }},
        {"10-bit", sim::SimPreviewClip::Make(1, 1, 1, 352, 240, 0, {.bitDepth = 10}),
         [](const H264SequenceSize &s) { return s.bitDepth == 10; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.declaring.frames.size(), 1u);
        const Bytes &frame = c.declaring.frames[0];
        std::optional<H264SequenceSize> declared;
        for (const Bytes &unit : sim::NalUnits(frame))
            if (IsSequenceParameterSet(unit))
                declared = ReadH264SequenceSize(std::span(unit).subspan(unit[2] == 1 ? 4 : 5));
        ASSERT_TRUE(declared && c.declares(*declared)) << "the encoder made another stream";
        auto decoder = H264Decoder::Create({22, 15, 16});
        ASSERT_TRUE(decoder);
        int pictures = 0;
        EXPECT_FALSE(decoder->Decode(frame, [&](const DecodedPicture &) { ++pictures; }));
        EXPECT_EQ(pictures, 0);
        EXPECT_TRUE(decoder->Decode(clip.frames[10], [&](const DecodedPicture &p) {
            EXPECT_EQ(p.width, 352);
            ++pictures;
        }));
        EXPECT_EQ(pictures, 1);
    }
}

// Frames that keep failing make the decoder anew, with nothing of what they
// made it keep; a frame decoded between them starts the count again. The
// stream goes on at its next intra frame, which brings its parameter sets.
TEST(H264Decoder, IsMadeAnewWhenFramesKeepFailing)
{
    const auto clip = sim::SimPreviewClip::Make(11, 5, 10);
    const sim::SimPreviewClip &large = LargeClip();
    ASSERT_EQ(clip.frames.size(), 11u);
    ASSERT_EQ(large.frames.size(), 1u);
    const Bytes failing = WithSetOf(clip.frames[0], large.frames[0]);
    auto decoder = H264Decoder::Create({22, 15, 16});
    ASSERT_TRUE(decoder);
    const auto fail = [&](int times) {
        for (int i = 0; i < times; ++i)
            EXPECT_FALSE(decoder->Decode(failing, [](const DecodedPicture &) {}));
    };
    fail(H264Decoder::kFailuresBeforeRenewal - 1);
    EXPECT_TRUE(decoder->Decode(clip.frames[0], [](const DecodedPicture &) {}));
    fail(H264Decoder::kFailuresBeforeRenewal - 1);
    EXPECT_EQ(decoder->renewals(), 0);
    fail(1);
    EXPECT_EQ(decoder->renewals(), 1);
    int pictures = 0;
    EXPECT_TRUE(decoder->Decode(clip.frames[10], [&](const DecodedPicture &p) {
        EXPECT_EQ(p.width, 352);
        ++pictures;
    }));
    EXPECT_EQ(pictures, 1);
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
    std::vector<std::uint8_t> garbage = {0, 0, 0, 1, 0x68, 0xFF, 0xFF, 0xFF, 0x13, 0x37, 0, 0, 1, 0x68, 0xFF, 0xEE,
                                         0, 0, 1,    0x65, 0xFF, 0xFF, 0x13, 0x37, 0,    0, 1, 0x41, 9,    9};
    testing::internal::CaptureStderr();
    for (int i = 0; i < 50; ++i)
        decoder->Decode(garbage, [](const DecodedPicture &) {});
    const std::string stderrText = testing::internal::GetCapturedStderr();
    SetAvCodecLogSink(nullptr);
    EXPECT_EQ(stderrText, "");
    EXPECT_GT(g_decoderLines.load(), 0);
}
