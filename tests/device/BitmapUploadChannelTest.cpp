// The one picture upload at a time: start, go, chunks one at a time, resends
// on an injected clock, end; replies of another kind or while idle change
// nothing, and a second upload never interleaves with the first.
#include "device/link/BitmapUploadChannel.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace slate;

namespace {

struct SentChunk {
    int at; // ms on the test's clock
    int offset;
    int length;
    std::vector<std::uint8_t> data;
};

// The channel's link and timer, on a clock the test advances.
struct UploadChannelTest : ::testing::Test {
    int now = 0;
    std::optional<int> deadline;
    std::vector<CommandFrame::Params> commands;
    std::vector<SentChunk> chunks;
    std::vector<BitmapUploadOutcome> outcomes;
    int started = 0;
    int afterStart = 0;
    // What was sent leaves at once, unless held: then the test tells it.
    bool holdDepartures = false;
    std::vector<DepartureNotice> held;
    BitmapUploadChannel channel{Ops()};

    void Depart(DepartureNotice departed)
    {
        if (holdDepartures)
            held.push_back(std::move(departed));
        else if (departed)
            departed(now);
    }

    BitmapUploadChannel::Ops Ops()
    {
        BitmapUploadChannel::Ops ops;
        ops.sendCommand = [this](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
            EXPECT_EQ(id, CMD_BITMAP_UPLOAD_CONTROL);
            commands.push_back(p);
            Depart(std::move(departed));
        };
        ops.sendChunk = [this](int offset, int length, std::span<const std::uint8_t> data, DepartureNotice departed) {
            chunks.push_back({now, offset, length, {data.begin(), data.end()}});
            Depart(std::move(departed));
        };
        ops.startTimer = [this](int ms) { deadline = now + ms; };
        ops.stopTimer = [this] { deadline.reset(); };
        ops.now = [this] { return std::int64_t(now); };
        return ops;
    }

    void Advance(int ms)
    {
        const int until = now + ms;
        while (deadline && *deadline <= until) {
            now = *deadline;
            deadline.reset();
            channel.OnTimer();
        }
        now = until;
    }

    BitmapUploadChannel::Request Remark(std::size_t size)
    {
        BitmapUploadChannel::Request r;
        r.kind = BitmapKind::Remark;
        r.bytes.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            r.bytes[i] = std::uint8_t(i % 251);
        r.afterStart = [this] { ++afterStart; };
        r.started = [this] { ++started; };
        r.finished = [this](BitmapUploadOutcome o) { outcomes.push_back(o); };
        return r;
    }

    void Go(std::uint8_t kind = 1) { channel.OnUploadAnswer({0, kind}); }
    void Ack(int offset, std::uint8_t kind = 1, std::uint8_t ok = 1) { channel.OnChunkAck({offset, ok, kind}); }
};

CommandFrame::Params Control(std::uint8_t channel, std::uint8_t what, std::uint8_t kind)
{
    CommandFrame::Params p;
    p.fill(0x55);
    p[0] = channel;
    p[1] = what;
    p[2] = kind;
    return p;
}

} // namespace

TEST_F(UploadChannelTest, ChunksGoOneAtATimeWithTheirFill)
{
    // 512 x 22 pixels: 1408 bytes, a full chunk and one of 64.
    ASSERT_TRUE(channel.Begin(Remark(1408)));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], Control(0, 0x01, 1));
    EXPECT_EQ(afterStart, 1);
    EXPECT_TRUE(chunks.empty());

    Go();
    EXPECT_EQ(started, 1);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].offset, 0);
    EXPECT_EQ(chunks[0].length, kBitmapChunkBytes);
    EXPECT_EQ(chunks[0].data[1343], std::uint8_t(1343 % 251));
    Go(); // a second go changes nothing
    EXPECT_EQ(chunks.size(), 1u);

    Ack(0);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].offset, 1344);
    EXPECT_EQ(chunks[1].length, 64);
    EXPECT_EQ(chunks[1].data[63], std::uint8_t(1407 % 251));
    EXPECT_EQ(chunks[1].data[64], 0x00); // later chunks are filled with 0x00
    EXPECT_EQ(chunks[1].data[1343], 0x00);

    Ack(1344);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1], Control(0, 0xFF, 1));
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::Done});
    EXPECT_FALSE(channel.Busy());
    EXPECT_FALSE(deadline);
}

TEST_F(UploadChannelTest, TheFirstChunkIsFilledWith0xFF)
{
    // 10 x 25 pixels: 100 bytes, one chunk.
    ASSERT_TRUE(channel.Begin(Remark(100)));
    Go();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].length, 100);
    EXPECT_EQ(chunks[0].data[100], 0xFF);
    EXPECT_EQ(chunks[0].data[1343], 0xFF);
    Ack(0);
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::Done});
}

TEST_F(UploadChannelTest, AnUnacknowledgedChunkIsResentAt10_12And14SecondsAndGivenUpAt16)
{
    ASSERT_TRUE(channel.Begin(Remark(100)));
    Go();
    Advance(20000);
    std::vector<int> times;
    for (const SentChunk &c : chunks) {
        times.push_back(c.at);
        EXPECT_EQ(c.data, chunks[0].data);
        EXPECT_EQ(c.offset, 0);
    }
    EXPECT_EQ(times, (std::vector{0, 10000, 12000, 14000}));
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::TimedOut});
    // Given up: no end command, which would pass the half picture off as complete.
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_FALSE(channel.Busy());
    EXPECT_FALSE(channel.TimerArmed());
    // A late acknowledgement finds nothing to do.
    Ack(0);
    EXPECT_EQ(chunks.size(), 4u);
    EXPECT_EQ(outcomes.size(), 1u);
}

// On a 4800-baud line a chunk takes 2.8 s to go out, longer than the wait
// between resends: each wait counts from when the chunk has left, so no
// chunk is resent while it is still going out.
TEST_F(UploadChannelTest, EachWaitCountsFromTheDepartureOfWhatItWaitsOn)
{
    constexpr int kChunkOnTheLineMs = 2834;
    holdDepartures = true;
    ASSERT_TRUE(channel.Begin(Remark(100)));
    Advance(15000); // the start command waits its turn: no answer is due yet
    EXPECT_TRUE(outcomes.empty());
    ASSERT_EQ(held.size(), 1u);
    held[0](now);
    held.clear();
    Go();
    std::vector<int> leftAt;
    for (int sending = 0; sending < 4; ++sending) {
        ASSERT_EQ(held.size(), 1u);
        leftAt.push_back(now + kChunkOnTheLineMs);
        held[0](leftAt.back());
        held.clear();
        Advance(20000);
    }
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[1].at - leftAt[0], 10000);
    EXPECT_EQ(chunks[2].at - leftAt[1], 2000);
    EXPECT_EQ(chunks[3].at - leftAt[2], 2000);
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::TimedOut});
}

TEST_F(UploadChannelTest, AnAcknowledgementOfAnotherOffsetResetsTheResendsButKeepsWaiting)
{
    ASSERT_TRUE(channel.Begin(Remark(2000)));
    Go();
    Advance(12000); // resent at 10 s and 12 s
    ASSERT_EQ(chunks.size(), 3u);
    Ack(999); // not the pending offset
    EXPECT_EQ(chunks.size(), 3u);
    Advance(6000); // three resends again from here (14, 16, 18 s) ...
    EXPECT_EQ(chunks.size(), 6u);
    EXPECT_TRUE(outcomes.empty());
    Advance(2000); // ... and the give-up 2 s after the last
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::TimedOut});
}

TEST_F(UploadChannelTest, RepliesThatAreNotForTheRunningUploadChangeNothing)
{
    // Nothing runs: a go and an acknowledgement are ignored.
    Go();
    Ack(0);
    EXPECT_TRUE(chunks.empty());
    EXPECT_TRUE(commands.empty());

    ASSERT_TRUE(channel.Begin(Remark(2000)));
    Ack(0); // no go yet
    Go(0);  // a caption's go
    EXPECT_TRUE(chunks.empty());
    Go();
    ASSERT_EQ(chunks.size(), 1u);
    Ack(0, 0);    // a caption's acknowledgement
    Ack(0, 1, 0); // not ok
    EXPECT_EQ(chunks.size(), 1u);
    Ack(0);
    EXPECT_EQ(chunks.size(), 2u);
}

TEST_F(UploadChannelTest, ASecondUploadWaitsItsTurn)
{
    ASSERT_TRUE(channel.Begin(Remark(100)));
    BitmapUploadChannel::Request caption = Remark(50);
    caption.kind = BitmapKind::Caption;
    caption.channel = 1;
    EXPECT_FALSE(channel.Begin(caption));
    EXPECT_EQ(commands.size(), 1u); // nothing sent for it
    EXPECT_EQ(channel.RunningKind(), BitmapKind::Remark);
    Go();
    Ack(0);
    ASSERT_TRUE(channel.Begin(caption));
    EXPECT_EQ(commands.back(), Control(1, 0x01, 0));
}

TEST_F(UploadChannelTest, NoAnswerToTheStartEndsTheUploadAfter10Seconds)
{
    ASSERT_TRUE(channel.Begin(Remark(100)));
    Advance(9999);
    EXPECT_TRUE(outcomes.empty());
    Advance(1);
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::NoAnswer});
    EXPECT_EQ(commands.size(), 1u); // the start only: nothing was sent to end
    EXPECT_TRUE(chunks.empty());
    Go(); // too late
    EXPECT_TRUE(chunks.empty());
}

TEST_F(UploadChannelTest, ARefusalEndsTheUploadWithoutAnEndCommand)
{
    ASSERT_TRUE(channel.Begin(Remark(100)));
    channel.OnUploadAnswer({1, 1});
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::Refused});
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_FALSE(deadline);
    EXPECT_FALSE(channel.Busy());
}

TEST_F(UploadChannelTest, AHeldGoWaitsForTheUploadsOwnSends)
{
    // A go before the release starts nothing; the release starts the chunks.
    BitmapUploadChannel::Request r = Remark(10);
    r.holdGo = true;
    ASSERT_TRUE(channel.Begin(std::move(r)));
    Go();
    EXPECT_TRUE(chunks.empty());
    Advance(20000); // the go came: no "no answer" while the sends are on their way
    EXPECT_TRUE(outcomes.empty());
    channel.ReleaseGo();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(started, 1);
    Ack(0);
    EXPECT_EQ(outcomes, std::vector{BitmapUploadOutcome::Done});

    // Released first: the go starts the chunks at once.
    r = Remark(10);
    r.holdGo = true;
    ASSERT_TRUE(channel.Begin(std::move(r)));
    channel.ReleaseGo();
    EXPECT_EQ(chunks.size(), 1u);
    Go();
    EXPECT_EQ(chunks.size(), 2u);
}
