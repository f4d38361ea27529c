/*
 * Drives a bitmap slider together with the numeric edit linked to it by the slider's control id.
 * The fixture gives the slider its id and images, lets the edit find it in the window, sets the
 * range and links the two. Linking sizes the slider and sets its page. Changes made on the slider
 * update the edit's text and raise smartEditChanged with the slider's id. Typed text moves the
 * slider without raising it. SliderGeometry tests check the mapping between values and thumb
 * positions, and a table of characters checks which mask bits let them through.
 */
#include "ControlTestSupport.h"

#include "controls/CBitmapSlider.h"
#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/ControlIdMap.h"
#include "controls/SliderGeometry.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWheelEvent>

using namespace slate;
using namespace slate::test;

namespace {

// The edit looks the slider up in the window by this id.
constexpr int kSliderId = 2001;

struct SliderPair : ::testing::Test
{
    ShownWindow window;
    CBitmapSlider *slider = new CBitmapSlider(window.get());
    CSmartEdit_bmpSlider *edit = new CSmartEdit_bmpSlider(window.get());
    std::unique_ptr<QSignalSpy> changed;

    void SetUp() override
    {
        // The id must be set before SetSlider, which finds the slider through it.
        SetControlId(slider, kSliderId);
        ASSERT_TRUE(slider->LoadChannelImage("PNG"));
        ASSERT_TRUE(slider->LoadThumbImage("PNG"));
        slider->SetBackgroundBitmap(106);
        edit->setGeometry(150, 5, 50, 22);
        ASSERT_TRUE(edit->SetSlider(window.get(), kSliderId));
        // The range comes before LinkSlider, which takes its page and maximum from it.
        edit->SetRange(0, 100, 50);
        ASSERT_TRUE(edit->LinkSlider());
        edit->SetCharMask(SES_NUMBERS);
        ASSERT_TRUE(edit->SetValue(0));
        slider->show();
        edit->show();
        // The spy is made last, so signals raised during setup are not counted.
        changed = std::make_unique<QSignalSpy>(edit, &CSmartEdit_bmpSlider::smartEditChanged);
    }
    // The thumb's orange grip, one pixel left of the thumb centre.
    bool thumbAt(int centre) { return PixelAt(Render(slider), centre - 1, 12) == Ref(skin::kAccent); }
};

TEST(SliderGeometry, ProgramImagesPutTheThumbAndValuesWhereExpected)
{
    // A 140 x 25 channel with a 28 x 35 thumb. The thumb centre runs from 14, half the thumb's
    // width, to 126, which is 140 - 14.
    const SliderGeometry g{140, 25, 28, 35, 0, 0};
    EXPECT_EQ(g.thumbTop(), -3); // the thumb's top rows are cut off
    EXPECT_EQ(g.thumbCentreX(0, 0, 100), 14);
    EXPECT_EQ(g.thumbCentreX(100, 0, 100), 126);
    EXPECT_EQ(g.clampCentreX(0), 14);
    EXPECT_EQ(g.clampCentreX(500), 126);
    EXPECT_EQ(g.valueAtX(14, 0, 100), 0);
    EXPECT_EQ(g.valueAtX(118, 0, 100), 100); // the maximum is reached 8 pixels before the end
    EXPECT_EQ(g.valueAtX(117, 0, 100), 100);
    EXPECT_EQ(g.valueAtX(116, 0, 100), 99);
    // When the minimum equals the maximum, every position gives that single value.
    EXPECT_EQ(g.valueAtX(0, 5, 5), 5);
    // This channel is narrower than the thumb, so there is no track to divide over and the minimum
    // comes back.
    const SliderGeometry tooSmall{20, 25, 28, 35, 0, 0};
    EXPECT_EQ(tooSmall.valueAtX(10, 0, 100), 0); // no division by a track without room
}

TEST_F(SliderPair, LinkingSizesTheSliderAndSetsItsPage)
{
    // Linking gives the slider the channel's width of 140 and the thumb's height of 35.
    EXPECT_EQ(slider->size(), QSize(140, 35));
    EXPECT_EQ(slider->GetPageSize(), 2);
    EXPECT_EQ(slider->GetRangeMax(), 100);
    EXPECT_TRUE(thumbAt(14));
    EXPECT_EQ(PixelAt(Render(edit), 0, 0), Ref(skin::kFrame));
}

TEST_F(SliderPair, ClickOnTheTrackJumpsTheThumbUnderThePointer)
{
    // A click at x 70 moves the thumb there and sets the value at once. The click is reported
    // once, with the slider's id.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(70, 12));
    EXPECT_EQ(slider->GetPos(), 54);
    EXPECT_EQ(edit->text(), QStringLiteral("54"));
    ASSERT_EQ(changed->count(), 1);
    EXPECT_EQ(changed->at(0).at(0).toInt(), kSliderId);
    EXPECT_TRUE(thumbAt(slider->ThumbCentreX()));
}

TEST_F(SliderPair, DraggingTheThumbUpdatesTextContinuouslyAndReportsOnceOnRelease)
{
    ASSERT_TRUE(edit->SetValue(50));
    ASSERT_EQ(slider->ThumbCentreX(), 70);
    // The press keeps the thumb's offset under the pointer, so the value does not jump. Later
    // moves shift the value by the pointer's movement.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(75, 12)); // on the thumb, 5 right of centre
    EXPECT_EQ(slider->GetPos(), 50);                                // no jump
    QTest::mouseMove(slider, QPoint(85, 12));
    EXPECT_EQ(slider->GetPos(), 64);
    EXPECT_EQ(edit->text(), QStringLiteral("64"));
    QTest::mouseMove(slider, QPoint(95, 12));
    EXPECT_EQ(edit->text(), QString::number(slider->GetPos()));
    // Dragging rewrites the text on each move but reports nothing until the button is released.
    EXPECT_EQ(changed->count(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(95, 12));
    EXPECT_EQ(changed->count(), 1);
}

TEST_F(SliderPair, KeysMoveTheSliderAndTheEditFollows)
{
    slider->setFocus();
    // Right adds 1, PageDown adds a page of 2, and End goes to 100.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    QTest::keyClick(slider, Qt::Key_Right); // limited
    EXPECT_EQ(slider->GetPos(), 100);
    // Four keys give four reports, including the Right at the maximum that did not move the
    // slider.
    EXPECT_EQ(changed->count(), 4);
    // A wheel notch of -120 moves the slider one page back, from 100 to 98.
    QWheelEvent back(QPointF(70, 12), slider->mapToGlobal(QPointF(70, 12)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &back);
    EXPECT_EQ(edit->text(), QStringLiteral("98")); // one page back
    EXPECT_EQ(changed->count(), 5);
}

TEST_F(SliderPair, TypedTextIsLimitedAndMovesTheSliderWithoutReporting)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("-a250"));
    // The SES_NUMBERS mask drops the minus sign and the letter, leaving 250.
    EXPECT_EQ(edit->text(), QStringLiteral("250")); // "-" and letters are not numbers of this edit
    edit->SyncSliderFromText();
    // Syncing clamps the out-of-range 250 to the maximum and writes the clamped value back into
    // the edit.
    EXPECT_EQ(slider->GetPos(), 100);
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    EXPECT_EQ(changed->count(), 0);
    // A value above the range is refused and the text stays as it was.
    EXPECT_FALSE(edit->SetValue(101));
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
}

TEST_F(SliderPair, RealModeShowsOneDecimalAndOneStepPagesOverTheWholeRange)
{
    // The real range is 1.0 to 3.5 with one decimal, and the slider behind it runs from 0 to 1000.
    edit->SetRealRange(1.0, 3.5, 1);
    ASSERT_TRUE(edit->LinkSlider());
    // In real mode the integer setter is refused.
    EXPECT_FALSE(edit->SetValue(2));
    ASSERT_TRUE(edit->SetValueReal(1.0));
    edit->OnSliderPos(400, false);
    // Slider position 400 shows 1.0 + 400 / 1000 × 2.5 = 2.0.
    EXPECT_EQ(edit->text(), QStringLiteral("2.0"));
    slider->SetPos(0);
    slider->setFocus();
    // One page covers the whole range, so a single PageDown from 0 reaches 1000, which shows 3.5.
    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(slider->GetPos(), 1000);
    EXPECT_EQ(edit->text(), QStringLiteral("3.5"));
    edit->setText(QStringLiteral("9.9"));
    // 9.9 is above the range, so it is clamped to 3.5.
    edit->SyncSliderFromText();
    EXPECT_EQ(edit->text(), QStringLiteral("3.5"));
    edit->setText(QStringLiteral("2.0"));
    edit->SyncSliderFromText();
    EXPECT_EQ(slider->GetPos(), 400);
}

TEST(SmartEditClasses, MasksLetThroughTheirCharacters)
{
    struct Case
    {
        char c;
        std::uint16_t mask;
        bool passes;
    };
    // Bit 1 lets digits and backspace through. Adding 16 (giving 17) also lets the minus sign
    // through. Bit 4 allows '.' and 'e', and bit 64 allows 'b' and 'x' but not 'g'. Bit 8 allows
    // '_'.
    const Case cases[] = {{'7', 1, true},  {'-', 1, false}, {'-', 17, true}, {'.', 4, true},  {'e', 4, true},
                          {'x', 4, false}, {'b', 64, true}, {'x', 64, true}, {'g', 64, false}, {'_', 8, true},
                          {'/', 1, false}, {'\b', 1, true}};
    for (const Case &c : cases)
        EXPECT_EQ(bool(SmartEditClassOf(QLatin1Char(c.c)) & c.mask), c.passes) << c.c << " " << c.mask;
}

} // namespace
