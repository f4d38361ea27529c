// Backgrounds end to end: the program's link on loopback (commands by UDP,
// chunks by TCP) against the simulated processor's background store. The
// upload's timers are the test's clock; the replies are real.
#include "OverlayTestSupport.h"
#include "UploadHarness.h"

#include "device/link/CFXSocket.h"
#include "device/protocol/ReplyIds.h"
#include "overlays/BackgroundCommands.h"
#include "sim/procsim/SimBackgrounds.h"
#include "sim/procsim/SimTcpSide.h"
#include "sim/procsim/SimulatorLink.h"
#include "support/Eventually.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <mutex>

namespace slate {
namespace {

using namespace std::chrono_literals;

struct BackgroundLoopback : ::testing::Test {
    sim::ProcessorSimulator processor{"127.0.0.2"};
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    sim::SimBackgrounds store;
    std::unique_ptr<CFXSocket> link;
    test::UploadHarness h;
    QTemporaryDir dir;

    std::mutex lock;
    std::deque<ReplyRecord> replies; // from the link's threads to the test's

    void SetUp() override
    {
        store.Install(processor);
        ASSERT_TRUE(processor.Start());
        ASSERT_TRUE(tcp.Start());
        link = sim::ConnectedLinkTo(processor);
        ASSERT_TRUE(link);
        std::promise<bool> connected;
        link->ConnectTcp(QStringLiteral("127.0.0.2"), tcp.Port(), kTcpConnectTimeoutMs,
                         [&](bool ok) { connected.set_value(ok); });
        ASSERT_TRUE(connected.get_future().get());
        link->SetConnected(true);
        for (std::int16_t key : {std::int16_t(RPL_ERASE_DONE), std::int16_t(RPL_UPLOAD_STATUS)})
            link->RegisterCallback([this](const ReplyRecord &r) {
                std::lock_guard g(lock);
                replies.push_back(r);
            }, key);
        h.onCommand = [this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); };
        h.onChunk = [this](int offset, int length, std::span<const std::uint8_t> data) {
            link->SendLargePackage(offset, length, data);
        };
    }
    void TearDown() override
    {
        link.reset();
        tcp.Stop();
        processor.Stop();
    }

    // Hands the replies that arrived to the upload, as the window thread does.
    void Drain()
    {
        std::deque<ReplyRecord> now;
        {
            std::lock_guard g(lock);
            now.swap(replies);
        }
        for (const ReplyRecord &r : now) {
            if (auto *e = std::get_if<EraseDoneReply>(&r))
                h.upload.OnEraseDone(e->values[1], e->values[0], e->values[2], e->values[3] == 0);
            else if (auto *s = std::get_if<UploadStatusReply>(&r))
                h.upload.OnUploadStatus(s->value3, s->offset);
        }
    }
    // Drains until the condition holds.
    bool Until(const std::function<bool()> &condition)
    {
        return test::Eventually([&] {
            Drain();
            return condition();
        });
    }
    // The pause after a header ends once the processor has the header (the
    // program waits out the link's spacing and 200 ms).
    bool HeaderPauseOver()
    {
        return Until([&] { return h.Armed(BackgroundUpload::kTimerHeaderPause) && store.Headers() == h.HeaderCommands(); }) &&
               h.Fire(BackgroundUpload::kTimerHeaderPause);
    }
    QString Picture(const QString &name, const test::BmpShape &shape)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::WriteFile(path, test::MakeBmp(shape)));
        return path;
    }
};

TEST_F(BackgroundLoopback, ThreeOutputsWithErasesSkippedResendsAndAGiveUp)
{
    const BackgroundUploadJob a{0, 0, MakePortId(0, 1, 0x0800), QStringLiteral("A"), Picture("a.bmp", {5, 5, 24})};
    const BackgroundUploadJob b{1, 0, MakePortId(1, 1, 0x0800), QStringLiteral("B"), Picture("b.bmp", {5, 5, 24})};
    const BackgroundUploadJob c0{2, 0, MakePortId(2, 1, 0x0800), QStringLiteral("C"), Picture("c0.bmp", {700, 3, 24})};
    const BackgroundUploadJob c1{2, 1, MakePortId(2, 1, 0x0800), QStringLiteral("C"), Picture("c1.bmp", {37, 80, 32})};
    // A's erase gets no answer, B's fails, the others succeed.
    store.SetEraseAnswers({sim::SimBackgrounds::EraseAnswer::Silence, sim::SimBackgrounds::EraseAnswer::Failure});
    // c0's first chunk is never answered; c1's second chunk is answered at its fifth resend.
    store.SetChunkAnswerAt(0, sim::SimBackgrounds::ChunkAnswer::Drop, 5);
    store.SetChunkAnswerAt(1344, sim::SimBackgrounds::ChunkAnswer::Drop, 5);

    ASSERT_TRUE(h.upload.Start({a, b, c0, c1}));
    // A: the processor stays silent; the erase time-out skips it.
    ASSERT_TRUE(Until([&] { return store.EraseRequests() == 1; }));
    ASSERT_TRUE(h.Fire(BackgroundUpload::kTimerErase));
    // B: the erase fails.
    ASSERT_TRUE(Until([&] { return h.messages.size() == 2; }));
    // C slot 0: the first chunk goes out five times, then the upload gives up.
    ASSERT_TRUE(HeaderPauseOver());
    for (int sendings = 1; sendings <= 5; ++sendings) {
        ASSERT_TRUE(Until([&] { return store.ChunksReceived() == sendings; }));
        ASSERT_TRUE(h.Fire(BackgroundUpload::kTimerAck));
    }
    ASSERT_EQ(h.messages.size(), 3u);
    EXPECT_TRUE(h.messages[2].contains(QStringLiteral("C Send Data Time Out")));
    // A late acknowledgement of the given-up chunk is not taken for the next slot's.
    h.upload.OnUploadStatus(0, 0);
    EXPECT_EQ(h.upload.CurrentPhase(), BackgroundUpload::Phase::Erasing);

    // C slot 1: offset 1344 unanswered five times, the fifth resend accepted.
    ASSERT_TRUE(HeaderPauseOver());
    ASSERT_TRUE(Until([&] { return h.upload.PendingOffset() == 1344; }));
    for (int sendings = 1; sendings <= 5; ++sendings) {
        ASSERT_TRUE(Until([&] { return store.ChunksReceived() == 5 + 1 + sendings; }));
        ASSERT_TRUE(h.Fire(BackgroundUpload::kTimerAck));
    }
    ASSERT_TRUE(Until([&] { return !h.upload.Running(); }));
    ASSERT_TRUE(Until([&] { return store.EndCommands() == 1; }));
    EXPECT_EQ(h.messages.size(), 3u);

    const auto pictures = store.Pictures();
    const auto it = pictures.find({2, 1, 1});
    ASSERT_NE(it, pictures.end());
    EXPECT_TRUE(it->second.complete);
    EXPECT_EQ(it->second.width, 37);
    EXPECT_EQ(it->second.height, 80);
    EXPECT_EQ(it->second.bytes, test::ExpectedStream(37, 80)); // the file's pixels, 32 bits read as 24
    EXPECT_FALSE(pictures.at({2, 1, 0}).complete);
    EXPECT_EQ(store.Erased().size(), 2u);
}

TEST_F(BackgroundLoopback, StoredPicturesEqualTheFilesPixels)
{
    const test::BmpShape shapes[] = {{1366, 4, 24}, {31, 9, 24, true}, {13, 7, 32}, {2, 2, 24}};
    std::vector<BackgroundUploadJob> jobs;
    for (int i = 0; i < int(std::size(shapes)); ++i)
        jobs.push_back({i, i % 3, MakePortId(i, 0, 0x0800), QStringLiteral("O%1").arg(i),
                        Picture(QStringLiteral("p%1.bmp").arg(i), shapes[i])});
    ASSERT_TRUE(h.upload.Start(jobs));
    ASSERT_TRUE(Until([&] {
        if (h.Armed(BackgroundUpload::kTimerHeaderPause) && store.Headers() == h.HeaderCommands())
            h.Fire(BackgroundUpload::kTimerHeaderPause);
        return !h.upload.Running();
    }));
    ASSERT_TRUE(Until([&] { return store.EndCommands() == 4; }));
    EXPECT_TRUE(h.messages.empty());
    const auto pictures = store.Pictures();
    for (int i = 0; i < int(std::size(shapes)); ++i) {
        const auto &p = pictures.at({i, 0, i % 3});
        EXPECT_TRUE(p.complete) << i;
        EXPECT_EQ(p.bytes, test::ExpectedStream(shapes[i].width, shapes[i].height)) << i;
    }
    // 16392 stream bytes make thirteen chunks, each sent once.
    EXPECT_EQ(store.ChunkOffsets().size(), 13u + 1 + 1 + 1);
}

} // namespace
} // namespace slate

namespace slate {
namespace {

TEST_F(BackgroundLoopback, ThumbnailsArriveAsEightDataPackagesAndBadPartsAreDropped)
{
    std::mutex partsLock;
    std::vector<SlotDataPart> parts;
    link->RegisterCallback([&](const ReplyRecord &r) {
        if (auto *p = std::get_if<SlotDataPart>(&r)) {
            std::lock_guard g(partsLock);
            parts.push_back(*p);
        }
    }, KEY_SLOT_DATA);
    QByteArray thumbnail(10736, '\0');
    for (int i = 0; i < thumbnail.size(); ++i)
        thumbnail[i] = char(i * 13);
    store.SetThumbnail({4, 1, 2}, thumbnail);
    link->SendCommand(CMD_READ_DATA, ReadThumbnailParams(MakePortId(4, 1, 0x0800), 2));
    ASSERT_TRUE(test::Eventually([&] {
        std::lock_guard g(partsLock);
        return parts.size() == 8;
    }));
    // A part out of range on the same path is dropped by the link.
    ASSERT_FALSE(processor.Datagrams().empty());
    processor.SendTo(sim::SimBackgrounds::ThumbnailPart(4, 1, 5, 0, 8, thumbnail), processor.Datagrams().back().from);
    processor.SendTo(sim::SimBackgrounds::ThumbnailPart(4, 1, 0, 8, 9, thumbnail), processor.Datagrams().back().from);
    link->SendCommand(CMD_READ_DATA, ReadThumbnailParams(MakePortId(4, 1, 0x0800), 2));
    ASSERT_TRUE(test::Eventually([&] {
        std::lock_guard g(partsLock);
        return parts.size() == 16;
    }));
    std::lock_guard g(partsLock);
    QByteArray joined;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(parts[std::size_t(k)].part, k);
        EXPECT_EQ(parts[std::size_t(k)].slot, 2);
        joined += parts[std::size_t(k)].data;
    }
    EXPECT_EQ(joined, thumbnail);
}

} // namespace
} // namespace slate
