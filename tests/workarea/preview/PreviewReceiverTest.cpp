// The receiver against a simulated board on loopback: frames reassembled from
// clean and spoiled streams reach a bound cell, a quiet board stops its pair
// and then everything, and stopping leaves no thread behind.
#include "sim/procsim/PreviewBoardRecord.h"
#include "sim/procsim/SimPreviewBoard.h"
#include "workarea/preview/PaintedPreviewSink.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QDir>

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

using namespace slate;
using namespace std::chrono_literals;

namespace {

const sim::SimPreviewClip &ReceiverClip()
{
    static const sim::SimPreviewClip clip = sim::SimPreviewClip::Make(30, 5, 10, 352, 240, 48);
    return clip;
}

constexpr PortId kInput = 0x1801;

_BOARD_INFO Record(int index) { return sim::PreviewBoardRecord(index, kInput); }

struct Rig {
    std::mutex lock;
    std::vector<int> stops; // posted pair stops
    std::unique_ptr<sim::SimPreviewBoard> board;
    std::unique_ptr<PreviewReceiver> receiver;
    std::shared_ptr<CellVideoSink> cell = std::make_shared<CellVideoSink>(1);

    explicit Rig(sim::SimPreviewBoard::Settings boardSettings, std::chrono::milliseconds timeout = 1000ms)
    {
        boardSettings.port = 0;
        board = std::make_unique<sim::SimPreviewBoard>(boardSettings, ReceiverClip());
        EXPECT_TRUE(board->Start());
        PreviewReceiver::Settings s;
        s.boardPort = board->port();
        s.receiveTimeout = timeout;
        s.player.decoderFactory = platform::H264DecoderFactory();
        s.player.sink = std::make_shared<PaintedPreviewSink>();
        s.hooks.postStop = [this](int pair) {
            std::lock_guard g(lock);
            stops.push_back(pair);
        };
        receiver = std::make_unique<PreviewReceiver>(s);
        const PortId inputs[] = {kInput};
        EXPECT_EQ(receiver->SetBoardInfo(Record(1), true, QStringLiteral("127.0.0.2"), std::nullopt, inputs),
                  PreviewReceiver::Cycle::Waiting);
        EXPECT_EQ(receiver->SetBoardInfo(Record(0), true, QStringLiteral("127.0.0.2"), std::nullopt, inputs),
                  PreviewReceiver::Cycle::StartDecoding);
        cell->window = 1; // painted: any window will do
        cell->width = 352;
        cell->height = 240;
        cell->live = true;
    }
    // What the sources panel and the canvas do with the players.
    void Play()
    {
        PreviewPlayer *player = receiver->player(0);
        player->SetPictureSize(352, 240);
        player->Start();
        const int stream = receiver->FindPreviewStream(kInput);
        ASSERT_EQ(stream, 0);
        ASSERT_TRUE(receiver->Bind(stream, cell));
        receiver->StartDecode();
    }
    std::vector<int> Stops()
    {
        std::lock_guard g(lock);
        return stops;
    }
};

bool NearPalette(QRgb pixel)
{
    for (const auto &c : ReceiverClip().palette)
        if (std::abs(qRed(pixel) - c.r) < 24 && std::abs(qGreen(pixel) - c.g) < 24 && std::abs(qBlue(pixel) - c.b) < 24)
            return true;
    return false;
}

struct Spoil {
    const char *name;
    bool headers;
    int drop, duplicate, reorder, truncate;
};

class PreviewReceiverStreams : public testing::TestWithParam<Spoil> {};

TEST_P(PreviewReceiverStreams, FramesReachTheBoundCell)
{
    ASSERT_GT(ReceiverClip().frames[1].size(), 2u * 1445) << "frames should span several datagrams";
    const Spoil &spoil = GetParam();
    sim::SimPreviewBoard::Settings b;
    b.packetHeaders = spoil.headers;
    b.frameInterval = 5ms;
    b.dropEvery = spoil.drop;
    b.duplicateEvery = spoil.duplicate;
    b.reorderEvery = spoil.reorder;
    b.truncateEvery = spoil.truncate;
    Rig rig(b);
    rig.Play();
    PreviewPlayer *player = rig.receiver->player(0);
    ASSERT_TRUE(test::Eventually([&] { return player->counts().picturesDrawn >= 10; }));
    // Twice round the clip: its frames are not all as many datagrams long,
    // so the second time round the spoiling meets each frame at other ones.
    ASSERT_TRUE(test::Eventually([&] { return rig.board->framesSent() >= 2 * int(ReceiverClip().frames.size()); }));
    rig.board->Pause(true);
    const auto handed = [player] {
        const auto counts = player->counts();
        return counts.framesDecoded + counts.decodeErrors + counts.framesDropped;
    };
    if (spoil.drop || spoil.truncate) {
        // Frames with holes are never handed on; the decoder conceals the
        // missing ones, so the colours are not checked.
        EXPECT_LT(handed(), rig.board->framesSent());
    } else {
        // Datagrams sent twice or out of their order lose no frame: once
        // the board is quiet, each frame sent has come whole.
        EXPECT_TRUE(test::Eventually([&] { return handed() == rig.board->framesSent(); }))
            << handed() << " of " << rig.board->framesSent() << " frames came whole";
        EXPECT_TRUE(NearPalette(PaintedPreviewSink::Snapshot(*rig.cell).pixel(176, 180)));
    }
    rig.receiver->StopAllDecode();
    EXPECT_EQ(rig.receiver->runningPairs(), 0);
    EXPECT_FALSE(player->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Spoiled, PreviewReceiverStreams,
                         testing::Values(Spoil{"clean", true, 0, 0, 0, 0}, Spoil{"headerless", false, 0, 0, 0, 0},
                                         Spoil{"dropped", true, 13, 0, 0, 0}, Spoil{"duplicated", true, 0, 3, 0, 0},
                                         Spoil{"reordered", true, 0, 0, 4, 0}, Spoil{"truncated", true, 0, 0, 0, 9}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PreviewReceiver, AQuietBoardStopsItsPairAndThenAll)
{
    sim::SimPreviewBoard::Settings b;
    Rig rig(b, 20ms);
    rig.board->Pause(true);
    rig.Play();
    ASSERT_TRUE(test::Eventually([&] { return rig.Stops().size() >= 2; }));
    const auto stops = rig.Stops();
    EXPECT_EQ(stops[0], 0);
    EXPECT_EQ(stops[1], kStopAllPairs); // the only pair
    EXPECT_EQ(rig.board->startRequests(), 1);
}

TEST(PreviewReceiver, StopRestartAndReleaseLeaveNoThread)
{
    // A sanitizer starts a helper thread with the first thread of the process.
    std::thread([] {}).join();
    const int before = test::ThreadCount();
    {
        sim::SimPreviewBoard::Settings b;
        b.frameInterval = 5ms;
        Rig rig(b);
        rig.Play();
        PreviewPlayer *player = rig.receiver->player(0);
        ASSERT_TRUE(test::Eventually([&] { return player->counts().picturesDrawn >= 3; }));
        rig.receiver->StopAllDecode();
        rig.receiver->StopAllDecode();
        EXPECT_EQ(rig.receiver->runningPairs(), 0);
        rig.Play(); // restart: a new start datagram, pictures again
        const int drawn = player->counts().picturesDrawn;
        ASSERT_TRUE(test::Eventually([&] { return player->counts().picturesDrawn >= drawn + 3; }));
        EXPECT_EQ(rig.board->startRequests(), 2);
        rig.receiver->StopBoardDecode(0, std::array<PortId, 1>{kInput});
        EXPECT_EQ(rig.receiver->FindPreviewStream(kInput), -1); // unbound
        EXPECT_FALSE(player->IsRunning());
        rig.receiver->boards().BindPreviewStream(0, kInput);
        rig.Play(); // shut down while streaming
        rig.receiver.reset();
        rig.board->Stop();
    }
    EXPECT_TRUE(test::Eventually([&] { return test::ThreadCount() == before; }, 5s)) << test::ThreadCount() << " vs " << before;
}

} // namespace
