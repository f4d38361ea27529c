// The player: ring bounds, a slow drawing that drops pictures and never
// frames, strides and decoded sizes, guarded start and stop, bindings changed
// while a picture is being drawn, and the real decoder with the painted sink.
#include "sim/procsim/SimPreviewClip.h"
#include "workarea/preview/PaintedPreviewSink.h"
#include "workarea/preview/PreviewPlayer.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace slate;
using namespace std::chrono_literals;

namespace {

// Polls a condition the player's threads bring about; gives up after 10 s.
// Yields `pictures` pictures of width x height (+ crop rows) per frame, with a stride wider than the width.
class FakeDecoder : public platform::VideoDecoder {
public:
    int pictures = 1;
    int width = 352, height = 240, cropBottom = 0, stride = 384;
    std::function<void(std::uint8_t)> onFrame; // the first byte of each frame decoded
    struct Planes {
        std::vector<std::uint8_t> y, uv;
    };
    // When set, the planes are lent, as the real decoder does, and shown to it.
    std::function<void(const std::shared_ptr<Planes> &)> onLend;
    bool Decode(std::span<const std::uint8_t> data, const PictureCallback &onPicture) override
    {
        if (onFrame && !data.empty())
            onFrame(data[0]);
        const int rows = height + cropBottom;
        auto planes = std::make_shared<Planes>();
        planes->y.assign(std::size_t(stride * rows), data.empty() ? 0 : data[0]);
        planes->uv.assign(std::size_t(stride / 2 * ((rows + 1) / 2)), 128);
        std::function<std::shared_ptr<const void>()> keep;
        if (onLend) {
            onLend(planes);
            keep = [planes] { return std::shared_ptr<const void>(planes); };
        }
        for (int i = 0; i < pictures; ++i)
            onPicture({planes->y.data(), planes->uv.data(), planes->uv.data(), stride, stride / 2, width, rows,
                       cropBottom, keep});
        return true;
    }
};

struct Drawn {
    const CellVideoSink *surface;
    int width, height, yPitch;
    std::uint8_t firstLuma;
    const std::uint8_t *y;
};

class RecordingSink : public PreviewVideoSink {
public:
    std::function<void()> onDraw; // runs inside Draw, with the surface locked
    bool declines = false; // takes nothing, as a sink that could make no window
    bool Draw(CellVideoSink &surface, const platform::YuvPlanes &p) override
    {
        if (onDraw)
            onDraw();
        std::lock_guard lock(m_lock);
        drawn.push_back({&surface, p.width, p.height, p.yPitch, p.y[0], p.y});
        return !declines;
    }
    std::vector<Drawn> Take()
    {
        std::lock_guard lock(m_lock);
        return drawn;
    }

private:
    std::mutex m_lock;
    std::vector<Drawn> drawn;
};

std::shared_ptr<CellVideoSink> Surface(int id, std::uintptr_t window = 1)
{
    auto s = std::make_shared<CellVideoSink>(id);
    s->window = window;
    s->live = true;
    return s;
}

PreviewPlayer::Settings FakeSettings(std::function<void(FakeDecoder &)> configure,
                                     std::shared_ptr<PreviewVideoSink> sink, std::chrono::milliseconds pace = 0ms)
{
    PreviewPlayer::Settings s;
    s.decoderFactory = [configure](const platform::VideoDecoderConfig &) {
        auto d = std::make_unique<FakeDecoder>();
        configure(*d);
        return d;
    };
    s.sink = std::move(sink);
    s.pace = pace;
    return s;
}

const std::uint8_t kFrameByte[] = {7};

TEST(PreviewPlayer, DecoderSizeInMacroblocks)
{
    EXPECT_EQ(PreviewPlayer::DecoderConfigFor(352, 240), (platform::VideoDecoderConfig{22, 15, 16}));
    EXPECT_EQ(PreviewPlayer::DecoderConfigFor(353, 241), (platform::VideoDecoderConfig{23, 16, 16}));
}

TEST(PreviewPlayer, RingOfAHundredDropsTheNextFrame)
{
    // A long pace: after its first frame the decode thread takes no other.
    auto sink = std::make_shared<RecordingSink>();
    PreviewPlayer player(FakeSettings([](FakeDecoder &) {}, sink, 1h));
    player.SetPictureSize(352, 240);
    player.Start();
    player.PushPacket(kFrameByte);
    ASSERT_TRUE(test::Eventually([&] { return player.counts().framesDecoded == 1; }));
    for (int i = 0; i < PreviewPlayer::kRingSlots; ++i)
        player.PushPacket(kFrameByte);
    EXPECT_EQ(player.counts().framesDropped, 0);
    player.PushPacket(kFrameByte);
    EXPECT_EQ(player.counts().framesDropped, 1);
    player.Stop(); // wakes the paced threads at once
    EXPECT_FALSE(player.IsRunning());
}

// A ring that has emptied starts again at its first slot: frames pushed in
// bursts and one by one come out in the order they went in.
TEST(PreviewPlayer, FramesKeepTheirOrderWhenTheRingEmpties)
{
    std::mutex lock;
    std::vector<int> seen;
    PreviewPlayer player(FakeSettings(
        [&](FakeDecoder &d) {
            d.onFrame = [&](std::uint8_t b) {
                std::lock_guard guard(lock);
                seen.push_back(b);
            };
        },
        std::make_shared<RecordingSink>()));
    player.Start();
    std::vector<int> pushed;
    for (int i = 1; i <= 150; ++i) {
        const std::uint8_t frame[] = {std::uint8_t(i)};
        player.PushPacket(frame);
        pushed.push_back(i);
        if (i % 7 == 0) { // now and then the ring runs empty before the next burst
            ASSERT_TRUE(test::Eventually([&] { return player.counts().framesDecoded == i; }));
        }
    }
    ASSERT_TRUE(test::Eventually([&] { return player.counts().framesDecoded == 150; }));
    player.Stop();
    EXPECT_EQ(player.counts().framesDropped, 0);
    EXPECT_EQ(seen, pushed);
}

// A drawing that stalls: the decoder still gets every frame meanwhile, the
// pictures that come while it stalls give way to newer ones, and the one
// drawn next is the newest. The receive thread neither decodes nor draws, so
// it goes on handing frames over while the drawing stalls.
TEST(PreviewPlayer, AStalledDrawingDropsPicturesNotFramesAndDrawsTheNewest)
{
    std::mutex lock;
    std::vector<std::thread::id> decodedOn, drawnOn;
    auto sink = std::make_shared<RecordingSink>();
    std::promise<void> stalled, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    sink->onDraw = [&] {
        {
            std::lock_guard guard(lock);
            drawnOn.push_back(std::this_thread::get_id());
        }
        if (first.exchange(false)) {
            stalled.set_value();
            released.wait();
        }
    };
    PreviewPlayer player(FakeSettings(
        [&](FakeDecoder &d) {
            d.onFrame = [&](std::uint8_t) {
                std::lock_guard guard(lock);
                decodedOn.push_back(std::this_thread::get_id());
            };
        },
        sink));
    auto output = Surface(0);
    player.SetOutput(0, output);
    player.Start();
    constexpr int kFrames = 10;
    std::atomic<int> handed{0};
    std::thread receiver([&] {
        const std::uint8_t one[] = {1};
        player.PushPacket(one);
        ++handed;
        stalled.get_future().wait(); // the first picture's drawing has begun
        for (int i = 2; i <= kFrames; ++i) {
            const std::uint8_t frame[] = {std::uint8_t(i)};
            player.PushPacket(frame);
            ++handed;
        }
    });
    const std::thread::id receiving = receiver.get_id();
    const bool allHanded = test::Eventually([&] { return handed == kFrames; }, 5s);
    const bool allDecoded = test::Eventually([&] { return player.counts().framesDecoded == kFrames; }, 5s);
    const int drawnWhileStalled = player.counts().picturesDrawn;
    release.set_value();
    receiver.join();
    EXPECT_TRUE(allHanded) << "the receive thread was held up by the drawing";
    EXPECT_TRUE(allDecoded) << "the decoder waited for the drawing";
    EXPECT_EQ(drawnWhileStalled, 0);
    ASSERT_TRUE(test::Eventually([&] { return player.counts().picturesDrawn >= 2; }));
    player.Stop();

    const PreviewPlayer::Counts counts = player.counts();
    EXPECT_EQ(counts.framesDecoded, kFrames);
    EXPECT_EQ(counts.framesDropped, 0);
    EXPECT_EQ(counts.picturesDrawn, 2);
    EXPECT_EQ(counts.picturesDropped, kFrames - 2); // the pictures of frames 2 to 9
    std::vector<int> shown;
    for (const Drawn &d : sink->Take())
        shown.push_back(d.firstLuma);
    EXPECT_EQ(shown, (std::vector<int>{1, kFrames}));
    std::lock_guard guard(lock);
    for (const auto &id : decodedOn)
        EXPECT_NE(id, receiving) << "decoded on the receive thread";
    for (const auto &id : drawnOn)
        EXPECT_NE(id, receiving) << "drawn on the receive thread";
}

// A picture counts as drawn only when a sink drew it: not when every surface
// has lost its window or the sink took nothing.
TEST(PreviewPlayer, APictureNoSinkTookIsNotCountedAsDrawn)
{
    auto sink = std::make_shared<RecordingSink>();
    sink->declines = true;
    PreviewPlayer player(FakeSettings([](FakeDecoder &) {}, sink));
    player.SetOutput(0, Surface(0, 0)); // its window is gone: the sink is not asked
    EXPECT_TRUE(player.BindCell(Surface(1)));
    player.Start();
    player.PushPacket(kFrameByte);
    ASSERT_TRUE(test::Eventually([&] { return sink->Take().size() == 1; }));
    player.Stop(); // the drawing's outcome is counted before the render thread ends
    EXPECT_EQ(player.counts().framesDecoded, 1);
    EXPECT_EQ(player.counts().picturesDrawn, 0);
    EXPECT_EQ(player.counts().pictureAgeTotal.count(), 0);
}

// The picture is taken from the decoder's planes with their stride and drawn
// packed, as wide as it is, without the cropped rows.
TEST(PreviewPlayer, DrawsTheCroppedPictureReadWithTheDecodersStride)
{
    auto sink = std::make_shared<RecordingSink>();
    PreviewPlayer player(FakeSettings(
        [](FakeDecoder &d) {
            d.height = 240;
            d.cropBottom = 8;
        },
        sink));
    auto output = Surface(0), cell = Surface(1), gone = Surface(2, 0);
    player.SetOutput(0, output);
    EXPECT_TRUE(player.BindCell(cell));
    EXPECT_TRUE(player.BindCell(gone)); // its window is gone: skipped
    player.Start();
    player.PushPacket(kFrameByte);
    ASSERT_TRUE(test::Eventually([&] { return player.counts().picturesDrawn == 1; }));
    player.Stop();
    const auto drawn = sink->Take();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].surface, output.get());
    EXPECT_EQ(drawn[1].surface, cell.get());
    for (const Drawn &d : drawn) {
        EXPECT_EQ(d.width, 352);
        EXPECT_EQ(d.height, 240); // 248 decoded rows less 8 cropped
        EXPECT_EQ(d.yPitch, 352); // read with the decoder's stride of 384
        EXPECT_EQ(d.firstLuma, 7);
    }
    std::unique_lock lock(gone->mutex(), std::try_to_lock); // released after the skip
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_EQ(player.boundCells(), 0); // Stop empties the cells
}

TEST(PreviewPlayer, StartAndStopAreGuarded)
{
    auto sink = std::make_shared<RecordingSink>();
    PreviewPlayer player(FakeSettings([](FakeDecoder &) {}, sink));
    player.Stop(); // never started
    player.Start();
    player.Start();
    EXPECT_TRUE(player.IsRunning());
    player.Stop();
    player.Stop();
    EXPECT_FALSE(player.IsRunning());
    player.Start(); // a new decoder after a stop
    EXPECT_TRUE(player.IsRunning());
    player.PushPacket(kFrameByte);
    EXPECT_TRUE(test::Eventually([&] { return player.counts().framesDecoded == 1; }));
}

TEST(PreviewPlayer, WithoutADecoderFramesAreDroppedAndTheOutputsKept)
{
    PreviewPlayer::Settings settings;
    settings.decoderFactory = [](const platform::VideoDecoderConfig &) { return nullptr; };
    settings.sink = std::make_shared<RecordingSink>();
    PreviewPlayer player(settings);
    auto output = Surface(0);
    output->resources = std::make_unique<SinkResources>();
    player.SetOutput(0, output);
    player.Start();
    EXPECT_FALSE(player.IsRunning());
    EXPECT_FALSE(player.HasDecoder());
    player.PushPacket(kFrameByte);
    EXPECT_EQ(player.counts().framesDropped, 1);
    player.Stop();
    EXPECT_TRUE(output->resources); // only a running decode thread's stop frees the outputs
}

// A cell unbound and detached while its picture is being drawn: unbinding
// does not wait for the draw, detaching does, and nothing is drawn after.
TEST(PreviewPlayer, UnbindDuringARender)
{
    auto sink = std::make_shared<RecordingSink>();
    std::promise<void> entered, release;
    auto releasedFuture = release.get_future().share();
    std::atomic<int> draws{0};
    sink->onDraw = [&] {
        if (draws++ == 0) {
            entered.set_value();
            releasedFuture.wait();
        }
    };
    PreviewPlayer player(FakeSettings([](FakeDecoder &) {}, sink));
    auto cell = Surface(1);
    player.BindCell(cell);
    player.Start();
    std::thread receiver([&] { player.PushPacket(kFrameByte); });
    entered.get_future().wait();
    player.UnbindCell(cell.get());
    EXPECT_EQ(player.boundCells(), 0);
    std::thread detach([&] { cell->Detach(); });
    release.set_value();
    detach.join();
    receiver.join();
    for (int i = 0; i < 5; ++i)
        player.PushPacket(kFrameByte);
    ASSERT_TRUE(test::Eventually([&] { return player.counts().framesDecoded == 6; }));
    player.Stop();
    EXPECT_EQ(sink->Take().size(), 1u);
    EXPECT_EQ(cell->window, 0u);
}

// A decoder that lends its planes: the picture is drawn from them with their
// stride, no copy made, and they go back to the decoder once drawn.
TEST(PreviewPlayer, DrawsTheDecodersLentPlanesAndGivesThemBack)
{
    std::mutex lock;
    std::vector<std::weak_ptr<FakeDecoder::Planes>> lent;
    auto sink = std::make_shared<RecordingSink>();
    PreviewPlayer player(FakeSettings(
        [&](FakeDecoder &d) {
            d.onLend = [&](const std::shared_ptr<FakeDecoder::Planes> &planes) {
                std::lock_guard guard(lock);
                lent.push_back(planes);
            };
        },
        sink));
    player.SetOutput(0, Surface(0));
    player.Start();
    player.PushPacket(kFrameByte);
    ASSERT_TRUE(test::Eventually([&] { return player.counts().picturesDrawn == 1; }));
    const auto givenBack = [&] {
        std::lock_guard guard(lock);
        return lent.size() == 1 && lent[0].expired();
    };
    EXPECT_TRUE(test::Eventually(givenBack)) << "the decoder's planes were held after the drawing";
    player.Stop();
    const auto drawn = sink->Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].yPitch, 384); // the decoder's stride
    EXPECT_EQ(drawn[0].width, 352);
    EXPECT_EQ(drawn[0].firstLuma, 7);
}

// The players of one board pair share two threads. Frames pushed to several
// players in bursts, as a board sends them, are all decoded in each player's
// order, and each player ends showing its newest picture.
TEST(PreviewPlayer, PlayersSharingThreadsDecodeEveryFrameInOrderAndShowTheNewest)
{
    constexpr int kPlayers = 3, kFrames = 40;
    std::mutex lock;
    std::array<std::vector<int>, kPlayers> seen;
    auto sink = std::make_shared<RecordingSink>();
    const auto threads = std::make_shared<PreviewPlayerThreads>();
    std::vector<std::unique_ptr<PreviewPlayer>> players;
    std::vector<std::shared_ptr<CellVideoSink>> outputs;
    for (int p = 0; p < kPlayers; ++p) {
        PreviewPlayer::Settings settings = FakeSettings(
            [&, p](FakeDecoder &d) {
                d.onFrame = [&, p](std::uint8_t b) {
                    std::lock_guard guard(lock);
                    seen[std::size_t(p)].push_back(b);
                };
            },
            sink);
        settings.threads = threads;
        players.push_back(std::make_unique<PreviewPlayer>(settings));
        outputs.push_back(Surface(p));
        players.back()->SetOutput(0, outputs.back());
        players.back()->Start();
    }
    const auto decoded = [&](int count) {
        for (const auto &player : players)
            if (player->counts().framesDecoded != count)
                return false;
        return true;
    };
    std::vector<int> pushed;
    for (int i = 1; i <= kFrames; ++i) {
        const std::uint8_t frame[] = {std::uint8_t(i)};
        for (const auto &player : players)
            player->PushPacket(frame);
        pushed.push_back(i);
        if (i % 9 == 0) { // now and then every ring runs empty before the next burst
            ASSERT_TRUE(test::Eventually([&] { return decoded(i); }));
        }
    }
    ASSERT_TRUE(test::Eventually([&] { return decoded(kFrames); }));
    const auto newestShown = [&] {
        std::array<int, kPlayers> last{};
        for (const Drawn &d : sink->Take())
            for (int p = 0; p < kPlayers; ++p)
                if (d.surface == outputs[std::size_t(p)].get())
                    last[std::size_t(p)] = d.firstLuma;
        return std::all_of(last.begin(), last.end(), [](int luma) { return luma == kFrames; });
    };
    EXPECT_TRUE(test::Eventually(newestShown));
    for (const auto &player : players) {
        player->Stop();
        EXPECT_EQ(player->counts().framesDropped, 0);
    }
    std::lock_guard guard(lock);
    for (const auto &frames : seen)
        EXPECT_EQ(frames, pushed);
}

// A player started beside a running player of its pair that has no frames:
// a frame that comes after its start and before it has joined the shared
// threads wakes them while they do not have it yet, and they go back to
// sleep. The frames after it come to a ring that is not empty and wake
// nobody, so joining must look at the frames already there.
TEST(PreviewPlayer, AFrameThatCameBeforeThePlayerJoinedItsThreadsIsDecoded)
{
    auto sink = std::make_shared<RecordingSink>();
    PreviewPlayer::Settings settings = FakeSettings([](FakeDecoder &) {}, sink);
    const auto threads = std::make_shared<PreviewPlayerThreads>();
    settings.threads = threads;
    PreviewPlayer idle(settings), player(settings);
    idle.Start();
    bool slept = false;
    threads->SetBeforeAdding([&] {
        player.PushPacket(kFrameByte);
        // The wake it gave is spent on the idle player alone.
        slept = test::Eventually([&] { return threads->Idle(); });
    });
    player.SetOutput(0, Surface(0));
    player.Start();
    threads->SetBeforeAdding({});
    ASSERT_TRUE(slept);
    for (int i = 0; i < 3; ++i)
        player.PushPacket(kFrameByte);
    EXPECT_TRUE(test::Eventually([&] { return player.counts().framesDecoded == 4; }))
        << player.counts().framesDecoded << " of 4 frames decoded";
    EXPECT_TRUE(test::Eventually([&] { return player.counts().picturesDrawn >= 1; }));
    player.Stop();
    idle.Stop();
}

// While one player's drawing stalls, the frames of every player of the pair
// are still decoded, and another player's stop does not wait for it.
TEST(PreviewPlayer, PlayersSharingThreadsAreNotHeldUpByOneStalledDrawing)
{
    auto sink = std::make_shared<RecordingSink>();
    std::promise<void> stalled, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    sink->onDraw = [&] {
        if (first.exchange(false)) {
            stalled.set_value();
            released.wait();
        }
    };
    PreviewPlayer::Settings settings = FakeSettings([](FakeDecoder &) {}, sink);
    settings.threads = std::make_shared<PreviewPlayerThreads>();
    PreviewPlayer stalling(settings), other(settings);
    stalling.SetOutput(0, Surface(0));
    other.SetOutput(0, Surface(1));
    stalling.Start();
    other.Start();
    stalling.PushPacket(kFrameByte);
    stalled.get_future().wait(); // its first picture's drawing has begun, and stays
    constexpr int kFrames = 5;
    for (int i = 0; i < kFrames; ++i) {
        stalling.PushPacket(kFrameByte);
        other.PushPacket(kFrameByte);
    }
    const bool allDecoded = test::Eventually([&] {
        return stalling.counts().framesDecoded == kFrames + 1 && other.counts().framesDecoded == kFrames;
    });
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        other.Stop();
        stopped = true;
    });
    const bool stopReturned = test::Eventually([&] { return stopped.load(); });
    release.set_value();
    stopper.join();
    EXPECT_TRUE(allDecoded) << "decoding waited for a drawing";
    EXPECT_TRUE(stopReturned) << "a stop waited for another player's drawing";
    ASSERT_TRUE(test::Eventually([&] { return stalling.counts().picturesDrawn == 2; }));
    stalling.Stop();
    EXPECT_EQ(stalling.counts().picturesDropped, kFrames - 1);
    EXPECT_EQ(other.counts().picturesDrawn, 0); // the drawing was taken while it ran
}

bool Near(QRgb pixel, const sim::ClipColour &c)
{
    return std::abs(qRed(pixel) - c.r) < 24 && std::abs(qGreen(pixel) - c.g) < 24 && std::abs(qBlue(pixel) - c.b) < 24;
}

TEST(PreviewPlayer, PlaysTheClipIntoAPaintedSurface)
{
    const auto clip = sim::SimPreviewClip::Make(10, 5, 10);
    ASSERT_EQ(clip.frames.size(), 10u);
    PreviewPlayer::Settings settings;
    settings.decoderFactory = platform::H264DecoderFactory();
    settings.sink = std::make_shared<PaintedPreviewSink>();
    settings.pace = 0ms;
    PreviewPlayer player(settings);
    player.SetPictureSize(352, 240);
    auto cell = Surface(1);
    cell->width = 176;
    cell->height = 120;
    cell->dest = {0, 0, 176, 120};
    player.BindCell(cell);
    player.Start();
    std::vector<QRgb> seen;
    for (const auto &frame : clip.frames) {
        const int drawn = player.counts().picturesDrawn;
        player.PushPacket(frame);
        ASSERT_TRUE(test::Eventually([&] { return player.counts().picturesDrawn > drawn; }));
        const QImage image = PaintedPreviewSink::Snapshot(*cell);
        ASSERT_EQ(image.size(), QSize(176, 120));
        seen.push_back(image.pixel(88, 60));
    }
    player.Stop();
    EXPECT_TRUE(Near(seen.front(), clip.palette[0]));
    EXPECT_TRUE(Near(seen.back(), clip.palette[1]));
}

} // namespace
