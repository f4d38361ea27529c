// Datagrams in, whole frames out: ordering, holes, duplicates, bounds, senders.
#include "PreviewDatagrams.h"

#include "workarea/preview/PreviewReassembler.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <ostream>
#include <string>

using namespace slate;
using namespace slate::test;

namespace {

// Both endpoints use the board port and differ only in address. Every reassembler below is built
// with kBoard as its expected sender, so a datagram from kStranger should be dropped.
constexpr PreviewEndpoint kBoard{0x7F0000ED, kPreviewBoardPort};
constexpr PreviewEndpoint kStranger{0x7F0000EE, kPreviewBoardPort};

// Frame copies the pushed bytes, because a std::span does not own its data and the checks run
// after PushFrame has returned.
struct Frame {
    int player;
    Bytes bytes;
};

// A player counts as running unless its number is in stopped. Frames are appended in push order,
// so the table checks the order as well as the contents.
class RecordingTarget : public PreviewFrameTarget {
public:
    std::set<int> stopped;
    std::vector<Frame> frames;
    bool IsPlayerRunning(int player) const override { return !stopped.count(player); }
    void PushFrame(int player, std::span<const std::uint8_t> frame) override
    {
        frames.push_back({player, Bytes(frame.begin(), frame.end())});
    }
};

// Step is one datagram fed to the reassembler. When failAfter is set, OnReceiveFailed is called
// right after that datagram.
struct Step {
    Bytes datagram;
    PreviewEndpoint sender = kBoard;
    bool failAfter = false; // a receive time-out follows
};

// In Case, frames lists the expected pushes in order as (player, length), pair is the
// reassembler's pair index, and stopped lists the players reported as not running.
struct Case {
    std::string name;
    std::optional<std::uint8_t> confirm; // the confirm's byte 7, none when no confirm comes
    std::vector<Step> steps;
    std::vector<std::pair<int, int>> frames; // player, length
    int pair = 0;
    std::set<int> stopped = {};
};

// P is the payload of a datagram that carries a header, and R is a whole datagram. A headerless
// continuation is all payload, so it adds R bytes, not P.
constexpr int P = kPreviewPayloadSize;
constexpr int R = kPreviewDatagramMax;

// Helper arguments as used here: First(stream, count, frame, length) and Next(stream, frame,
// index, length), where length defaults to a full payload. Example: "three packets in order" gives
// P + P + 100 = 2P + 100 bytes. Players are numbered 18 × pair + stream, so pair 1 stream 1 is
// player 19. Pair 1 stream 17 would be player 35, and that case expects nothing pushed with 35
// passed as the player count.
std::vector<Case> Cases()
{
    return {
        {"three packets in order", 1, {{First(0, 3, 1)}, {Next(0, 1, 1)}, {Next(0, 1, 2, 100)}}, {{0, 2 * P + 100}}},
        {"reordered continuation", 1, {{First(4, 3, 1)}, {Next(4, 1, 2, 7)}, {Next(4, 1, 1)}}, {{4, 2 * P + 7}}},
        {"a duplicate counts once", 1, {{First(0, 3, 1)}, {Next(0, 1, 1)}, {Next(0, 1, 1)}}, {}},
        {"a duplicate then the missing packet", 1,
         {{First(0, 3, 1)}, {Next(0, 1, 2, 9)}, {Next(0, 1, 2, 9)}, {Next(0, 1, 1)}}, {{0, 2 * P + 9}}},
        {"a hole is never handed on", 1, {{First(0, 3, 1)}, {Next(0, 1, 2, 9)}, {First(0, 1, 2, 50)}}, {{0, 50}}},
        {"continuation of another frame number", 1, {{First(0, 2, 1)}, {Next(0, 2, 1, 9)}}, {}},
        {"one packet frame", 1, {{First(3, 1, 1, 321)}}, {{3, 321}}},
        {"a lower frame number is lost, the next first packet taken", 1,
         {{First(0, 1, 9, 10)}, {First(0, 1, 5, 11)}, {First(0, 1, 3, 12)}}, {{0, 10}, {0, 12}}},
        {"truncated middle packet", 1, {{First(0, 3, 1)}, {Next(0, 1, 1, 1000)}, {Next(0, 1, 2, 9)}}, {}},
        {"truncated first packet of a longer frame", 1, {{First(0, 2, 1, 1000)}, {Next(0, 1, 1, 9)}}, {}},
        {"oversized datagram", 1, {{First(0, 1, 1, P + 1)}}, {}},
        {"empty one packet frame", 1, {{First(0, 1, 1, 0)}}, {}},
        {"empty last packet", 1, {{First(0, 2, 1)}, {Next(0, 1, 1, 0)}}, {}},
        {"short datagram without a whole header", 1, {{Bytes{0xFF, 0x01, 0x00, 0x00, 0, 0, 'b'}}}, {}},
        {"other magic", 1, {{[] { Bytes d = First(0, 1, 1, 5); d[2] = 1; return d; }()}}, {}},
        {"stray sender", 1, {{First(0, 1, 1, 5), kStranger}}, {}},
        {"stray continuation", 1, {{First(0, 2, 1)}, {Next(0, 1, 1, 5), kStranger}}, {}},
        {"packet count zero", 1, {{First(0, 0, 1, 5)}}, {}},
        {"packet count beyond the cap", 1, {{First(0, kPreviewMaxFramePackets + 1, 1)}}, {}},
        {"packet index beyond the count", 1, {{First(0, 2, 1)}, {Next(0, 1, 2, 5)}, {Next(0, 1, 1, 5)}}, {{0, P + 5}}},
        {"player not running", 1, {{First(2, 1, 1, 5)}}, {}, 0, {2}},
        {"stream beyond the players", 1, {{First(17, 1, 1, 5)}}, {}, 1},
        {"stream number beyond a pair", 1, {{First(18, 1, 1, 5)}}, {}},
        {"unknown type", 1, {{PreviewHeaderBytes(0, 'x')}}, {}},
        {"second pair maps to players 18 on", 1, {{First(1, 1, 1, 5)}}, {{19, 5}}, 1},
        {"headerless frame", 0, {{First(0, 3, 1)}, {Raw(1)}, {Raw(2, 200)}}, {{0, P + R + 200}}},
        {"headerless without any confirm", std::nullopt, {{First(0, 2, 1)}, {Raw(1, 30)}}, {{0, P + 30}}},
        {"headerless continuation ignored without a first packet", 0, {{Raw(1)}}, {}},
        {"headerless: continuation packets ignored", 0, {{Next(0, 1, 1, 5)}}, {}},
        {"headerless short middle datagram drops the frame", 0,
         {{First(0, 3, 1)}, {Raw(1, 100)}, {Raw(2, 100)}, {First(0, 1, 2, 5)}}, {{0, 5}}},
        {"headerless frame given up on a time-out", 0,
         {{First(0, 3, 1)}, {Raw(1), kBoard, true}, {Raw(2, 200)}}, {}},
        {"header mode ignores a later confirm", 1, {{Confirm(0)}, {First(0, 2, 1)}, {Next(0, 1, 1, 5)}}, {{0, P + 5}}},
    };
}

// gtest finds PrintTo by argument lookup and prints the case name in failure messages instead of
// the struct's bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class PreviewReassemblerCases : public testing::TestWithParam<Case> {};

TEST_P(PreviewReassemblerCases, HandsOnWholeFramesOnly)
{
    const Case &c = GetParam();
    RecordingTarget target;
    target.stopped = c.stopped;
    PreviewStreamMode mode;
    // Two pairs of 9 + 9 streams minus one: player 35 (stream 17 of pair 1) is
    // the last; pair 0 has all 18.
    PreviewReassembler reassembler(c.pair, 35, kBoard, mode, target);
    if (c.confirm) {
        ASSERT_EQ(reassembler.Feed(Confirm(*c.confirm), kBoard), PreviewReassembler::Outcome::Confirmed);
        // A confirm byte of 1 selects packet headers. Any other byte, including 0, leaves them
        // off.
        EXPECT_EQ(mode.packetHeaders, *c.confirm == 1);
    }
    for (const Step &step : c.steps) {
        // Feed's outcome is ignored for the steps. Only what reaches the target is checked.
        reassembler.Feed(step.datagram, step.sender);
        if (step.failAfter)
            reassembler.OnReceiveFailed();
    }
    // The sizes are asserted first so the indexing below stays in range.
    ASSERT_EQ(target.frames.size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_EQ(target.frames[i].player, c.frames[i].first) << i;
        EXPECT_EQ(int(target.frames[i].bytes.size()), c.frames[i].second) << i;
    }
}

// gtest test names accept only letters, digits and underscores. "a duplicate counts once"
// therefore becomes "a_duplicate_counts_once". The cast to unsigned char keeps isalnum defined for
// bytes above 127.
INSTANTIATE_TEST_SUITE_P(Table, PreviewReassemblerCases, testing::ValuesIn(Cases()),
                         [](const auto &info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Where every piece lands: packet p at p x 1445 with headers, the k-th raw
// datagram at k x 1460 - 15 without.
TEST(PreviewReassembler, PlacesPayloadsByPacketIndex)
{
    // Both modes run on one frame of three packets, numbered 7. The checks rely on the helpers
    // filling packet k's payload with the byte k + 1.
    for (std::uint8_t confirm : {1, 0}) {
        RecordingTarget target;
        PreviewStreamMode mode;
        PreviewReassembler reassembler(0, 18, kBoard, mode, target);
        reassembler.Feed(Confirm(confirm), kBoard);
        reassembler.Feed(First(0, 3, 7), kBoard);
        if (confirm == 1) {
            // Index 2 arrives before index 1, so a correct result shows placement by index, not by
            // arrival.
            reassembler.Feed(Next(0, 7, 2, 10), kBoard);
            reassembler.Feed(Next(0, 7, 1), kBoard);
        } else {
            reassembler.Feed(Raw(1), kBoard);
            reassembler.Feed(Raw(2, 10), kBoard);
        }
        ASSERT_EQ(target.frames.size(), 1u);
        const Bytes &f = target.frames[0].bytes;
        // With headers the third packet starts at 2P. Without headers it starts at P + R, because
        // the raw middle datagram is all payload. The last piece is 10 bytes long, so the frame
        // size is third + 10.
        const std::size_t second = std::size_t(P), third = confirm == 1 ? std::size_t(2 * P) : std::size_t(P + R);
        ASSERT_EQ(f.size(), third + 10);
        EXPECT_EQ(f.front(), 1);
        EXPECT_EQ(f[second - 1], 1);
        EXPECT_EQ(f[second], 2);
        EXPECT_EQ(f[third - 1], 2);
        EXPECT_EQ(f[third], 3);
        EXPECT_EQ(f.back(), 3);
        // A completed frame is no longer counted as unfinished.
        EXPECT_EQ(reassembler.unfinishedFrames(), 0);
    }
}

TEST(PreviewReassembler, ResetDiscardsUnfinishedFrames)
{
    RecordingTarget target;
    PreviewStreamMode mode;
    PreviewReassembler reassembler(0, 18, kBoard, mode, target);
    reassembler.Feed(Confirm(1), kBoard);
    reassembler.Feed(First(0, 2, 1), kBoard);
    // Two partial frames are open at once, on players 0 and 5.
    reassembler.Feed(First(5, 2, 1), kBoard);
    EXPECT_EQ(reassembler.unfinishedFrames(), 2);
    reassembler.Reset();
    EXPECT_EQ(reassembler.unfinishedFrames(), 0);
    // After Reset this continuation finds no first packet, so nothing is pushed.
    reassembler.Feed(Next(0, 1, 1, 5), kBoard);
    EXPECT_TRUE(target.frames.empty());
}

// The confirm is shared by the pairs: the first one sets the mode for all.
TEST(PreviewReassembler, OneConfirmSetsTheModeOfEveryPair)
{
    RecordingTarget target;
    PreviewStreamMode mode;
    // The two reassemblers share one mode object, and each has its own sender. The second pair's
    // stream 0 maps to player 18.
    PreviewReassembler first(0, 36, kBoard, mode, target), second(1, 36, kStranger, mode, target);
    EXPECT_EQ(first.Feed(Confirm(1), kBoard), PreviewReassembler::Outcome::Confirmed);
    // The mode is already confirmed, so the second confirm is dropped, and its byte 0 does not
    // turn headers off.
    EXPECT_EQ(second.Feed(Confirm(0), kStranger), PreviewReassembler::Outcome::Dropped);
    EXPECT_TRUE(mode.packetHeaders);
    second.Feed(First(0, 2, 1), kStranger);
    second.Feed(Next(0, 1, 1, 5), kStranger);
    ASSERT_EQ(target.frames.size(), 1u);
    EXPECT_EQ(target.frames[0].player, 18);
}

} // namespace
