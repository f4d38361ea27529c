/*
 * Tests FrameScanner::Scan and StreamReassembler. Scan walks a byte run and reports each command
 * frame whose checksum holds and each package whose checksum fails. StreamReassembler feeds reads
 * into the same search, keeping an unfinished frame or package until the rest arrives. A frame is
 * tagged through its first parameter byte, so each test compares the list of tags with the
 * expected order. Packages are built with a chosen count byte and a good or bad checksum, which
 * reaches the count and sum cases.
 */
#include "device/protocol/FrameScanner.h"
#include "device/protocol/LargePackage.h"
#include "device/link/StreamReassembler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a frame from blank params with params[0] set to tag; scans read that tag back through
// params()[0].
Bytes Frame(std::uint16_t id, std::uint8_t tag = 0)
{
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = tag;
    const auto f = CommandFrame::build(id, params);
    return {f.bytes().begin(), f.bytes().end()};
}

Bytes Corrupt(Bytes b)
{
    // Flipping every bit of the checksum byte guarantees it no longer matches the sum it held.
    b[CommandFrame::kChecksumOffset] ^= 0xFF;
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A received package holding `frames` back to back, with its count byte.
Bytes Package(const std::vector<Bytes> &frames, int count = -1, bool goodSum = true)
{
    Bytes data;
    for (const auto &f : frames)
        data.insert(data.end(), f.begin(), f.end());
    // buildChunk lays the frames out as a package's data; the count byte and checksum are then
    // overwritten so a test can give a count other than the number of frames, or a wrong sum.
    auto built = LargePackage::buildChunk(LargePackageKind::Package, 0, 0, data);
    Bytes b(built.bytes().begin(), built.bytes().end());
    b[LargePackage::kCountOffset] = std::uint8_t(count < 0 ? int(frames.size()) : count);
    std::uint8_t sum = 0;
    // The checksum is the byte-wise sum, modulo 256, of every byte before kChecksumOffset, taken
    // after the count byte is written; when goodSum is false, one is added so the sum is wrong by
    // exactly one.
    for (std::size_t i = 0; i < LargePackage::kChecksumOffset; ++i)
        sum = std::uint8_t(sum + b[i]);
    b[LargePackage::kChecksumOffset] = goodSum ? sum : std::uint8_t(sum + 1);
    return b;
}

Bytes Prefix(const Bytes &b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)); }

struct Seen {
    std::vector<int> tags;
    int badPackages = 0;
};

Seen ScanAll(const Bytes &run)
{
    Seen seen;
    // The second callback gets the first bytes of each package whose checksum fails; the check
    // inside holds that it is handed exactly kDataSize bytes.
    FrameScanner::Scan(
        run, [&](const CommandFrame &f) { seen.tags.push_back(f.params()[0]); },
        [&](std::span<const std::uint8_t> first) {
            EXPECT_EQ(first.size(), LargePackage::kDataSize);
            ++seen.badPackages;
        });
    return seen;
}

struct ScanCase {
    const char *name;
    Bytes run;
    std::vector<int> tags;
    int badPackages;
};

void PrintTo(const ScanCase &c, std::ostream *os) { *os << c.name; }

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, FindsTheValidFramesInOrder)
{
    const auto seen = ScanAll(GetParam().run);
    EXPECT_EQ(seen.tags, GetParam().tags);
    EXPECT_EQ(seen.badPackages, GetParam().badPackages);
}

// Five bytes that form no whole frame; afterJunk shows the scan steps past them to the frame
// behind.
const Bytes kJunk5{0x01, 0xED, 0x02, 0xD1, 0xE2};

// A bad-sum frame is skipped and the next one is still found; a cut frame or lone start byte at
// the end yields nothing; a count of zero reports no frame; a count of 200 over 34 frames still
// reports only the 34 present; a package cut at 700 bytes reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Runs, Scan,
    testing::Values(
        ScanCase{"backToBack", Join({Frame(0x0102, 1), Frame(0x0102, 2)}), {1, 2}, 0},
        ScanCase{"afterJunk", Join({kJunk5, Frame(0x0102, 3)}), {3}, 0},
        ScanCase{"badSumSkipsItsWholeLength", Join({Corrupt(Frame(0x0102, 1)), Frame(0x0102, 2)}), {2}, 0},
        ScanCase{"cutFrameEndsTheRun",
                 Join({Frame(0x0102, 1), Prefix(Frame(0x0102, 2), 20)}),
                 {1},
                 0},
        ScanCase{"loneStartByteAtTheEnd", Join({Frame(0x0102, 1), Bytes{0xED}}), {1}, 0},
        ScanCase{"packageOfThree", Package({Frame(0x0102, 1), Frame(0x0102, 2), Frame(0x0102, 3)}), {1, 2, 3}, 0},
        ScanCase{"packageWithOneBadFrame",
                 Package({Frame(0x0102, 1), Corrupt(Frame(0x0102, 2)), Frame(0x0102, 3)}),
                 {1, 3},
                 0},
        ScanCase{"packageCountZero", Package({Frame(0x0102, 1)}, 0), {}, 0},
        ScanCase{"packageCountAbove34", Package(std::vector<Bytes>(34, Frame(0x0102, 9)), 200),
                 std::vector<int>(34, 9), 0},
        ScanCase{"badPackageThenFrame", Join({Package({Frame(0x0102, 1)}, -1, false), Frame(0x0102, 2)}), {2}, 1},
        ScanCase{"cutPackageIsDropped", Prefix(Package({Frame(0x0102, 1)}), 700),
                 {},
                 0},
        ScanCase{"framesBehindAPackage", Join({Package({Frame(0x0102, 1)}), Frame(0x0102, 2)}), {1, 2}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Scan, SceneAndCaptionPackagesAreNotRecognised)
{
    // A frame inside them is found byte by byte, as in any other junk.
    Bytes data = Frame(0x0102, 4);
    // The scene package's own header is not counted as a bad package either, so badPackages stays
    // zero.
    auto scene = LargePackage::buildScene(1, 2, 3, 4, 5, data);
    const auto seen = ScanAll(Bytes(scene.bytes().begin(), scene.bytes().end()));
    EXPECT_EQ(seen.tags, std::vector<int>{4});
    EXPECT_EQ(seen.badPackages, 0);
}

TEST(Scan, FramesOnlyIgnoresPackages)
{
    std::vector<int> tags;
    // The last argument true turns package handling off, so no bad-package callback is given.
    FrameScanner::Scan(
        Package({Frame(0x0102, 1)}), [&](const CommandFrame &f) { tags.push_back(f.params()[0]); }, {}, true);
    // The frame inside is still met byte by byte at its own offset.
    EXPECT_EQ(tags, std::vector<int>{1});
}

// ---------------------------------------------------------------- stream reads

struct StreamFixture : testing::Test {
    StreamReassembler stream;
    std::vector<int> tags;
    // Feeds the half-open range [from, to) as one read and appends each delivered frame's tag.
    void Feed(const Bytes &bytes, std::size_t from, std::size_t to)
    {
        stream.Feed(std::span<const std::uint8_t>(bytes).subspan(from, to - from),
                    [&](const CommandFrame &f) { tags.push_back(f.params()[0]); });
    }
};

TEST_F(StreamFixture, PackageSplitOverTwoReadsIsDeliveredOnceAfterTheSecond)
{
    // Cuts at 700, 5 and 1 bytes into the package: the first read must deliver nothing, the second
    // both frames, with nothing left pending.
    for (std::size_t cut : {std::size_t(700), std::size_t(5), std::size_t(1)}) {
        tags.clear();
        const Bytes pkg = Package({Frame(0x0102, 1), Frame(0x0102, 2)});
        Feed(pkg, 0, cut);
        EXPECT_TRUE(tags.empty()) << cut;
        Feed(pkg, cut, pkg.size());
        EXPECT_EQ(tags, (std::vector<int>{1, 2})) << cut;
        EXPECT_EQ(stream.pending(), 0u);
    }
}

TEST_F(StreamFixture, FrameSplitOverReadsIsDeliveredOnceWithTheOneAfterIt)
{
    const Bytes run = Join({Frame(0x0102, 1), Frame(0x0102, 2), Frame(0x0102, 3)});
    // The reads end at 50 and 60 bytes, splitting the run, so the reassembler must keep the
    // unfinished tail of a read and join it to the next.
    Feed(run, 0, 50);
    Feed(run, 50, 60);
    Feed(run, 60, run.size());
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
}

TEST_F(StreamFixture, ByteByByteStillFindsEverything)
{
    const Bytes run = Join({kJunk5, Frame(0x0102, 1), Package({Frame(0x0102, 2)}), Frame(0x0102, 3)});
    for (std::size_t i = 0; i < run.size(); ++i)
        Feed(run, i, i + 1);
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stream.pending(), 0u);
}

TEST_F(StreamFixture, EverySplitPointOfAPackageDeliversItOnce)
{
    const Bytes pkg = Package({Frame(0x0102, 1), Frame(0x0102, 2)});
    // Tries every cut from 1 to size - 1; Reset clears any bytes kept from the previous cut so
    // each starts from an empty buffer.
    for (std::size_t cut = 1; cut < pkg.size(); ++cut) {
        tags.clear();
        stream.Reset();
        Feed(pkg, 0, cut);
        Feed(pkg, cut, pkg.size());
        ASSERT_EQ(tags, (std::vector<int>{1, 2})) << cut;
    }
}

// Bytes that only look like the start of a frame or package, right before
// real replies: the replies still arrive, in one read and byte by byte.
struct StrayCase {
    const char *name;
    Bytes stray;
    int badPackages;
};

struct StrayStarts : testing::TestWithParam<StrayCase> {};

TEST_P(StrayStarts, NeverSwallowTheRepliesBehindThem)
{
    Bytes run = GetParam().stray;
    std::vector<int> expected;
    // Enough replies to fill a package's length behind a stray magic.
    for (int tag = 1; tag <= 40; ++tag) {
        const Bytes f = Frame(0x0102, std::uint8_t(tag));
        run.insert(run.end(), f.begin(), f.end());
        expected.push_back(tag);
    }
    // Read sizes are the whole run at once, one byte at a time, and 39 bytes, which moves the cut
    // points around within the frames.
    for (std::size_t readSize : {run.size(), std::size_t(1), std::size_t(39)}) {
        StreamReassembler stream;
        std::vector<int> tags;
        int bad = 0;
        // The last read is shortened with min so the subspan never runs past the end of the run.
        for (std::size_t at = 0; at < run.size(); at += readSize)
            stream.Feed(std::span<const std::uint8_t>(run).subspan(at, std::min(readSize, run.size() - at)),
                        [&](const CommandFrame &f) { tags.push_back(f.params()[0]); },
                        [&](std::span<const std::uint8_t>) { ++bad; });
        EXPECT_EQ(tags, expected) << readSize;
        EXPECT_EQ(bad, GetParam().badPackages) << readSize;
    }
    // A few bytes kept from a short read, then a read longer than a package.
    StreamReassembler stream;
    std::vector<int> tags;
    int bad = 0;
    const auto all = std::span<const std::uint8_t>(run);
    for (const auto read : {all.first(5), all.subspan(5)})
        stream.Feed(read, [&](const CommandFrame &f) { tags.push_back(f.params()[0]); },
                    [&](std::span<const std::uint8_t>) { ++bad; });
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(bad, GetParam().badPackages);
    EXPECT_EQ(stream.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Stream, StrayStarts,
    testing::Values(StrayCase{"frameStart", Bytes{0xED, 0xCB, 0x28}, 0},
                    StrayCase{"loneStartByte", Bytes{0xED}, 0},
                    StrayCase{"cutFrame", Prefix(Frame(0x0102, 99), 20), 0},
                    StrayCase{"magicPrefix", Bytes{0xD1, 0xE2, 0xF3, 0x04}, 0},
                    StrayCase{"wholeMagic", Bytes{0xD1, 0xE2, 0xF3, 0x04, 0x15, 0x26, 0x37, 0x48}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StreamFixture, JunkIsNotKept)
{
    // Bytes that cannot start a frame or package are dropped at once, so nothing stays pending.
    Feed(Bytes{0x00, 0x11, 0x22}, 0, 3);
    EXPECT_EQ(stream.pending(), 0u);
    Feed(Bytes{0x11, 0xD1, 0xE2, 0xF3}, 0, 4); // a magic's beginning waits
    // The leading 0x11 is dropped; only the three bytes that could still begin the magic are kept.
    EXPECT_EQ(stream.pending(), 3u);
    Feed(Bytes{0x99}, 0, 1); // not the magic after all
    EXPECT_EQ(stream.pending(), 0u);
}

} // namespace
