// The upload's decisions with its link and clock in the test's hand: erase,
// header, chunks with one outstanding, resends, skips and the end command.
#include "OverlayTestSupport.h"
#include "UploadHarness.h"

#include "device/files/SettingsFile.h"
#include "overlays/BackgroundCommands.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

using test::UploadHarness;

struct BackgroundUploadTest : ::testing::Test {
    QTemporaryDir dir;
    UploadHarness h;

    QString Picture(const QString &name, const test::BmpShape &shape)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::WriteFile(path, test::MakeBmp(shape)));
        return path;
    }
    BackgroundUploadJob Job(int output, int slot, const QString &path)
    {
        return {output, slot, MakePortId(output, 1, 0x0800), QStringLiteral("Out%1").arg(output), path};
    }
    // Acknowledges the pending chunk as the processor does.
    void Ack() { h.upload.OnUploadStatus(0, h.upload.PendingOffset()); }
    void Erased(const BackgroundUploadJob &job, bool ok = true)
    {
        h.upload.OnEraseDone(PortIndexOf(job.port), PortCardOf(job.port), job.slot, ok);
    }
};

TEST_F(BackgroundUploadTest, OneSlotGoesOutAsEraseHeaderChunksAndEnd)
{
    const auto job = Job(3, 1, Picture("a.bmp", {37, 80, 32})); // 8880 stream bytes: 7 chunks
    ASSERT_TRUE(h.upload.Start({job}));
    ASSERT_EQ(h.commands.size(), 1u);
    EXPECT_EQ(h.commands[0].second, BackgroundEraseParams(job.port, 1));
    EXPECT_TRUE(h.Armed(BackgroundUpload::kTimerErase));
    Erased(job);
    EXPECT_FALSE(h.Armed(BackgroundUpload::kTimerErase));
    EXPECT_EQ(h.commands.back().second, BackgroundHeaderParams(job.port, 1, 37, 80));
    EXPECT_TRUE(h.chunks.empty()); // the pause after the header first
    ASSERT_TRUE(h.Fire(BackgroundUpload::kTimerHeaderPause));
    while (h.upload.ChunkPending())
        Ack();
    std::vector<std::uint8_t> stream;
    for (std::size_t k = 0; k < h.chunks.size(); ++k) {
        const auto &c = h.chunks[k];
        EXPECT_EQ(c.offset, int(k * 1344));
        EXPECT_EQ(c.data.size(), 1344u);
        stream.insert(stream.end(), c.data.begin(), c.data.begin() + c.length);
        // The unused tail: 0xFF in the first chunk, 0x00 after.
        for (std::size_t i = std::size_t(c.length); i < c.data.size(); ++i)
            ASSERT_EQ(c.data[i], k == 0 ? 0xFF : 0x00) << k << " " << i;
    }
    EXPECT_EQ(h.chunks.size(), 7u);
    EXPECT_EQ(h.chunks.back().length, 8880 - 6 * 1344);
    EXPECT_EQ(stream, test::ExpectedStream(37, 80));
    EXPECT_EQ(h.EndCommands(), 1);
    EXPECT_EQ(h.finished, 1);
    EXPECT_FALSE(h.upload.Running());
    EXPECT_TRUE(h.armed.empty());
}

// The first chunk goes by TCP, the header by the command channel, where it
// may wait its turn: the pause between them counts from the header's
// departure, so the chunk never overtakes it.
TEST_F(BackgroundUploadTest, TheFirstChunkFollowsTheHeadersDepartureBy200Ms)
{
    const auto job = Job(0, 0, Picture("h.bmp", {2, 2, 24}));
    h.holdDepartures = true;
    h.upload.Start({job});
    Erased(job);
    ASSERT_EQ(h.HeaderCommands(), 1);
    ASSERT_EQ(h.held.size(), 2u); // the erase and the header
    EXPECT_FALSE(h.Armed(BackgroundUpload::kTimerHeaderPause));
    h.now = 1000; // the header left a second after it was handed over
    h.held[1](h.now);
    ASSERT_TRUE(h.Armed(BackgroundUpload::kTimerHeaderPause));
    EXPECT_EQ(h.armed[BackgroundUpload::kTimerHeaderPause], 200);
    EXPECT_TRUE(h.chunks.empty());
    ASSERT_TRUE(h.Fire(BackgroundUpload::kTimerHeaderPause));
    EXPECT_EQ(h.chunks.size(), 1u);
}

TEST_F(BackgroundUploadTest, AShortPictureFillsItsOnlyChunkWithFF)
{
    const auto job = Job(0, 0, Picture("s.bmp", {2, 2, 24}));
    h.upload.Start({job});
    Erased(job);
    h.Fire(BackgroundUpload::kTimerHeaderPause);
    ASSERT_EQ(h.chunks.size(), 1u);
    EXPECT_EQ(h.chunks[0].length, 12);
    EXPECT_EQ(h.chunks[0].data[12], 0xFF);
}

TEST_F(BackgroundUploadTest, ResendsOffsetZeroFourTimesAndOthersFiveThenGivesUp)
{
    const auto a = Job(0, 0, Picture("a.bmp", {1000, 3, 24}));
    const auto b = Job(1, 0, Picture("b.bmp", {1000, 3, 24}));
    h.upload.Start({a, b});
    Erased(a);
    h.Fire(BackgroundUpload::kTimerHeaderPause);
    int resends = 0;
    while (h.Fire(BackgroundUpload::kTimerAck) && h.upload.ChunkPending())
        ++resends;
    EXPECT_EQ(resends, 4);
    EXPECT_EQ(h.chunks.size(), 5u); // the first sending and four resends
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_TRUE(h.messages[0].contains(QStringLiteral("Out0 Send Data Time Out")));
    EXPECT_EQ(h.EndCommands(), 0); // no end for a skipped slot
    // A late acknowledgement of the skipped slot finds nothing pending.
    h.upload.OnUploadStatus(0, 0);
    EXPECT_EQ(h.upload.CurrentPhase(), BackgroundUpload::Phase::Erasing);

    Erased(b);
    h.Fire(BackgroundUpload::kTimerHeaderPause);
    Ack(); // offset 0 accepted; 1344 stays unanswered
    ASSERT_EQ(h.upload.PendingOffset(), 1344);
    const std::size_t before = h.chunks.size();
    resends = 0;
    while (h.Fire(BackgroundUpload::kTimerAck) && h.upload.ChunkPending())
        ++resends;
    EXPECT_EQ(resends, 5);
    EXPECT_EQ(h.chunks.size() - before, 5u);
    for (std::size_t k = before; k < h.chunks.size(); ++k)
        EXPECT_EQ(h.chunks[k].offset, 1344);
    EXPECT_EQ(h.messages.size(), 2u);
    EXPECT_FALSE(h.upload.Running());
}

// The link goes: the run ends at once, in whatever phase, and no slot after
// it waits out its erase; the slots it leaves without their pictures are
// named, the one under way first.
TEST_F(BackgroundUploadTest, ALostLinkEndsTheRunAtOnce)
{
    EXPECT_TRUE(h.upload.OnLinkLost().empty());
    const auto a = Job(0, 0, Picture("a.bmp", {1000, 3, 24}));
    const auto b = Job(1, 2, Picture("b.bmp", {1000, 3, 24}));
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE(phase);
        const int finished = h.finished;
        h.upload.Start({a, b});
        if (phase > 0)
            Erased(a);
        if (phase > 1)
            h.Fire(BackgroundUpload::kTimerHeaderPause);
        const std::size_t chunks = h.chunks.size();
        const auto notStored = h.upload.OnLinkLost();
        ASSERT_EQ(notStored.size(), 2u);
        EXPECT_EQ(notStored[0].path, a.path);
        EXPECT_EQ(notStored[1].path, b.path);
        EXPECT_FALSE(h.upload.Running());
        EXPECT_TRUE(h.armed.empty());
        EXPECT_EQ(h.finished, finished + 1);
        EXPECT_EQ(h.chunks.size(), chunks);
        EXPECT_TRUE(h.upload.OnLinkLost().empty());
    }
    EXPECT_EQ(h.EndCommands(), 0);
    EXPECT_TRUE(h.messages.empty()); // the window says it once
    EXPECT_EQ(LinkLostBackgroundsText({a, b}).toStdString(),
              "The link to the processor was lost: these background pictures were not stored:\n"
              "- Out0, index 1: a.bmp\n"
              "- Out1, index 3: b.bmp");
}

TEST_F(BackgroundUploadTest, WrongAcknowledgementsLeaveTheChunkPending)
{
    const auto job = Job(0, 0, Picture("a.bmp", {1000, 3, 24}));
    h.upload.Start({job});
    Erased(job);
    h.Fire(BackgroundUpload::kTimerHeaderPause);
    h.upload.OnUploadStatus(0, 1344); // another offset
    h.upload.OnUploadStatus(1, 0);    // refused
    EXPECT_TRUE(h.upload.ChunkPending());
    EXPECT_EQ(h.chunks.size(), 1u);
    EXPECT_TRUE(h.Armed(BackgroundUpload::kTimerAck));
}

TEST_F(BackgroundUploadTest, EraseFailuresAndTimeOutsSkipWithMessagesAndProgressCountsTwoStepsASlot)
{
    const QString path = Picture("a.bmp", {4, 4, 24});
    const auto a = Job(0, 0, path), b = Job(1, 2, path), c = Job(2, 1, path);
    h.upload.Start({a, b, c});
    // An answer for another slot, or while none is awaited, is not this erase's.
    h.upload.OnEraseDone(PortIndexOf(a.port), PortCardOf(a.port), 1, true);
    EXPECT_EQ(h.upload.CurrentPhase(), BackgroundUpload::Phase::Erasing);
    ASSERT_TRUE(h.Fire(BackgroundUpload::kTimerErase)); // a: no answer
    Erased(b, false);                                    // b: erase failed
    Erased(c);
    h.Fire(BackgroundUpload::kTimerHeaderPause);
    Ack();
    ASSERT_EQ(h.messages.size(), 2u);
    EXPECT_TRUE(h.messages[0].contains(QStringLiteral("Out0 Erase Time Out")));
    EXPECT_TRUE(h.messages[1].contains(QStringLiteral("Out1 Erase Error")));
    EXPECT_EQ(h.CountCommands(1), 3);
    EXPECT_EQ(h.EndCommands(), 1);
    EXPECT_EQ((h.started), (std::vector<int>{0, 12, 21}));
    // Range six; the erase texts at 0, 2, 4; the third slot's transfer at 5.
    std::vector<int> positions;
    for (const auto &[text, range, position] : h.progress) {
        EXPECT_EQ(range, 6);
        positions.push_back(position);
    }
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(std::get<0>(h.progress[0]), QStringLiteral("Erase Output Port:Out0,Index:1 ..."));
    EXPECT_EQ(std::get<0>(h.progress[2]), QStringLiteral("Erase Output Port:Out2,Index:2 ..."));
    EXPECT_EQ(std::get<2>(h.progress[2]), 4);
    EXPECT_EQ(std::get<0>(h.progress.back()), QStringLiteral("Setting Background 100%"));
    EXPECT_EQ(positions.back(), 6);
    EXPECT_EQ(h.finished, 1);
}

TEST_F(BackgroundUploadTest, AFileThatIsNoPictureIsRefusedBeforeItsSlotIsErased)
{
    const QString bad = dir.filePath("bad.bmp");
    ASSERT_TRUE(test::WriteFile(bad, QByteArray("BM not a picture")));
    const auto a = Job(0, 0, bad), b = Job(1, 0, dir.filePath("missing.bmp")), c = Job(2, 0, Picture("c.bmp", {3, 3, 24}));
    h.upload.Start({a, b, c});
    EXPECT_EQ(h.CountCommands(1), 1); // only c's slot is erased
    EXPECT_EQ(h.messages.size(), 2u);
    EXPECT_EQ(h.commands[0].second, BackgroundEraseParams(c.port, 0));
}

TEST_F(BackgroundUploadTest, APictureChangedAfterTheEraseSkipsItsSlotOnly)
{
    const QString path = Picture("a.bmp", {4, 4, 24});
    const auto a = Job(0, 0, path), b = Job(1, 0, Picture("b.bmp", {4, 4, 24}));
    h.upload.Start({a, b});
    ASSERT_TRUE(test::WriteFile(path, QByteArray("gone")));
    Erased(a);
    EXPECT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.upload.CurrentPhase(), BackgroundUpload::Phase::Erasing); // b's turn
    EXPECT_TRUE(h.upload.Running());
}

} // namespace
} // namespace slate
