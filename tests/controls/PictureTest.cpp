#include "ControlTestSupport.h"

#include "controls/CPictureEx.h"
#include "controls/GifFrames.h"
#include "controls/SkinResources.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>

using namespace slate;
using namespace slate::test;

namespace {

const QColor kRed(0xFF, 0, 0);
const QColor kGreen(0, 0xFF, 0);
const QColor kBlue(0, 0, 0xFF);

// Three 4 x 4 frames side by side on a 12 x 4 screen.
QByteArray threeFrames(int secondDisposal = 0)
{
    return MakeGif(12, 4, {{0, 0, 4, 4, 8, 0, 1}, {4, 0, 4, 4, 3, secondDisposal, 2}, {8, 0, 4, 4, -1, 0, 3}});
}

TEST(GifFrames, SplitsFramesWithTheirPlaceDelayAndDisposal)
{
    const GifLayout layout = SplitGif(threeFrames(2));
    ASSERT_TRUE(layout.isGif);
    EXPECT_EQ(layout.width, 12);
    EXPECT_EQ(layout.height, 4);
    EXPECT_EQ(layout.background, QColor(0x2E, 0x2E, 0x2E));
    ASSERT_EQ(layout.frames.size(), 3u);
    EXPECT_EQ(layout.frames[1].left, 4);
    EXPECT_EQ(layout.frames[1].width, 4);
    EXPECT_EQ(layout.frames[0].delay, 8);
    EXPECT_EQ(layout.frames[1].delay, 3);
    EXPECT_EQ(layout.frames[1].disposal, 2);
    EXPECT_EQ(layout.frames[2].delay, -1);
    // Each cut-out is a GIF of its own: header, table, the frame's blocks, trailer.
    const QImage decoded = QImage::fromData(layout.frames[1].gif);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_TRUE(layout.frames[1].gif.startsWith("GIF89a"));
    EXPECT_EQ(layout.frames[1].gif.back(), char(0x3B));
}

TEST(GifFrames, MalformedBlocksEndTheWalk)
{
    const QByteArray good = threeFrames();
    // Cut inside the last frame's data: the first two frames stay.
    const GifLayout cut = SplitGif(QByteArrayView(good).first(good.size() - 6));
    EXPECT_EQ(cut.graphicBlockCount, 2);
    EXPECT_EQ(cut.frames.size(), 2u);

    QByteArray unknown = good;
    unknown.insert(13 + 12, char(0x99)); // a byte that starts no block
    EXPECT_EQ(SplitGif(unknown).graphicBlockCount, 0);

    EXPECT_FALSE(SplitGif(QByteArray("GIF88a0000000")).isGif);
    EXPECT_FALSE(SplitGif(QByteArray("GIF89a")).isGif);
    EXPECT_EQ(GifBlockLength(QByteArray("\x21\xF9\x04"), 0), -1);  // extension past the end
    EXPECT_EQ(GifBlockLength(QByteArray("\x21\xFE\x05" "ab"), 0), -1); // sub-block past the end
    EXPECT_EQ(GifBlockLength(QByteArray("\x3B"), 0), 1);
}

struct Picture : ::testing::Test
{
    ShownWindow window;
    CPictureEx *picture = new CPictureEx(window.get());
    QColor at(int x) const { return QColor(picture->MemoryPicture().pixel(x, 1)); }
};

TEST_F(Picture, AnimationAdvancesByTheFrameDelays)
{
    ASSERT_TRUE(picture->Load(threeFrames()));
    EXPECT_EQ(picture->size(), QSize(12, 4));
    // Started before the frame timer, so a slow machine only makes it longer.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(picture->Draw()); // an animation starts rather than draws
    EXPECT_TRUE(picture->IsPlaying());
    EXPECT_EQ(picture->CurrentFrame(), 0);
    EXPECT_EQ(picture->CurrentWaitMs(), 80); // delay 8
    EXPECT_EQ(at(1), kRed);

    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->CurrentFrame() == 1; }, 5000));
    EXPECT_GE(clock.elapsed(), 76); // a coarse timer may fire 5 % early
    EXPECT_EQ(picture->CurrentWaitMs(), 100); // delay 3 plays as 100 ms
    EXPECT_EQ(at(5), kGreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->CurrentFrame() == 2; }, 5000));
    EXPECT_EQ(picture->CurrentWaitMs(), 100); // no delay at all
    EXPECT_EQ(at(9), kBlue);
    picture->StopAnimation();
    EXPECT_FALSE(picture->IsPlaying());
    const int frame = picture->CurrentFrame();
    test::RunTimersDueWithin(picture->CurrentWaitMs()); // the frame timer would be due by then
    EXPECT_EQ(picture->CurrentFrame(), frame);
}

TEST_F(Picture, AfterTheLastFrameThePictureIsClearedBeforeTheFirst)
{
    ASSERT_TRUE(picture->Load(threeFrames()));
    picture->Draw();
    picture->Advance();
    picture->Advance();
    EXPECT_EQ(at(5), kGreen);
    picture->Advance(); // back to the first frame
    EXPECT_EQ(picture->CurrentFrame(), 0);
    EXPECT_EQ(at(1), kRed);
    EXPECT_EQ(at(5), picture->BackgroundColor());
    EXPECT_EQ(at(9), picture->BackgroundColor());
}

TEST_F(Picture, DisposalToBackgroundClearsTheFrameArea)
{
    ASSERT_TRUE(picture->Load(threeFrames(2)));
    picture->Draw();
    picture->Advance();
    EXPECT_EQ(at(5), kGreen);
    picture->Advance();
    EXPECT_EQ(at(5), picture->BackgroundColor());
    EXPECT_EQ(at(1), kRed); // frame 0 kept (disposal 0)
}

TEST_F(Picture, SingleFrameGifIsAStillPicture)
{
    ASSERT_TRUE(picture->Load(MakeGif(6, 3, {{0, 0, 6, 3, 10, 0, 2}})));
    EXPECT_TRUE(picture->Draw());
    EXPECT_FALSE(picture->IsPlaying());
    EXPECT_EQ(picture->FrameCount(), 0);
    EXPECT_EQ(at(2), kGreen);
}

TEST_F(Picture, OtherPictureFormatsLoadWhole)
{
    QImage png(5, 7, QImage::Format_RGB32);
    png.fill(kBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    ASSERT_TRUE(picture->Load(bytes));
    EXPECT_FALSE(picture->IsGif());
    EXPECT_EQ(picture->size(), QSize(5, 7));
    EXPECT_TRUE(picture->Draw());
    EXPECT_EQ(at(2), kBlue);
}

TEST_F(Picture, UnreadableDataLeavesTheControlEmpty)
{
    EXPECT_FALSE(picture->Load(QByteArray("GIF89a\x04\x00\x04\x00\x00\x00\x00\x99", 14)));
    EXPECT_FALSE(picture->Load(QByteArray("not a picture")));
    EXPECT_FALSE(picture->IsLoaded());
    EXPECT_FALSE(picture->Draw());
    picture->StopAnimation(); // never played: returns at once
    EXPECT_FALSE(picture->IsPlaying());
}

TEST_F(Picture, BusyAnimationResource)
{
    ASSERT_TRUE(picture->LoadGif());
    EXPECT_EQ(picture->size(), QSize(126, 22));
    EXPECT_EQ(picture->FrameCount(), 8);
    EXPECT_FALSE(picture->Draw());
    EXPECT_EQ(picture->CurrentWaitMs(), 100);
    const QImage shown = Render(picture);
    EXPECT_EQ(PixelAt(shown, 8, 11), QColor(0xEF, 0x9C, 0x00)); // the first block lit
}

} // namespace
