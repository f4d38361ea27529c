/*
 * Renders CSxGroupBox and reads its pixels to check where the title breaks the top frame line, the
 * title alignment, the frame colours and the line width. A separate test checks that relabelling
 * repaints only the title band. gap scans the frame row for pixels that are not frame colour and
 * returns the half-open run [first, last + 1). Tests compare that run with the width of the text
 * padded with one space on each side. PaintedRegion records the region of each paint event its
 * widget gets, and the relabel test compares it with titleBand.
 */
#include "ControlTestSupport.h"

#include "controls/CSxGroupBox.h"
#include "controls/ControlIdMap.h"
#include "controls/SkinFonts.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QRegion>

using namespace slate;
using namespace slate::test;

namespace {

struct GroupBox : ::testing::Test
{
    CSxGroupBox box;

    void SetUp() override
    {
        box.resize(200, 80);
        box.SetFont(SkinPointFont(10));
        box.SetTextColor(skin::kText);
        box.SetBorderColor(skin::kFrame, skin::kWhite);
    }
    // The run of x on the top line that is not frame colour.
    std::pair<int, int> gap()
    {
        const QImage img = Render(&box);
        // The row comes from the box itself, so the scan follows whichever row the frame line is
        // drawn on.
        const int y = box.titleSpan().lineY;
        int first = -1;
        int last = -1;
        for (int x = 0; x < img.width(); ++x) {
            if (PixelAt(img, x, y) != Ref(skin::kFrame)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        // If every pixel is frame colour, first and last stay at -1 and the result is (-1, 0).
        return {first, last + 1};
    }
    int textWidth(const QString &s) { return QFontMetrics(box.titleFont()).horizontalAdvance(s); }
};

TEST_F(GroupBox, TitleInterruptsTheTopLineByExactlyItsPaddedWidth)
{
    box.setText(QStringLiteral("Signal"));
    const auto [x, d] = gap();
    // A left-aligned title starts at kTitleOffset; the gap is as wide as " Signal ".
    EXPECT_EQ(x, CSxGroupBox::kTitleOffset);
    EXPECT_EQ(d - x, textWidth(QStringLiteral(" Signal ")));
    const QImage img = Render(&box);
    // Bottom-left corner and the middle of the right edge of the 200x80 box, to show the rest of
    // the frame is drawn.
    EXPECT_EQ(PixelAt(img, 0, 79), Ref(skin::kFrame));
    EXPECT_EQ(PixelAt(img, 199, 40), Ref(skin::kFrame));
}

TEST_F(GroupBox, RightAlignedTitleEndsEightPixelsFromTheRight)
{
    box.AttachStyle(0x200);
    box.setText(QStringLiteral("Output"));
    const auto [x, d] = gap();
    // A right-aligned gap ends at 192, eight pixels from the 200-pixel edge.
    EXPECT_EQ(d, 200 - 8);
    EXPECT_EQ(d - x, textWidth(QStringLiteral(" Output ")));
    box.AttachStyle(0x300);
    EXPECT_EQ(box.GetAlignment(), CSxGroupBox::AlignCenter);
}

TEST_F(GroupBox, EmptyTitleStillLeavesTwoSpaces)
{
    const auto [x, d] = gap();
    // With no text the line is still broken, by the width of two spaces.
    EXPECT_EQ(d - x, textWidth(QStringLiteral("  ")));
}

TEST_F(GroupBox, DisabledBoxUsesTheDisabledFrameColour)
{
    box.SetDisabledBorderColor(skin::kGreyText, skin::kWhite);
    box.setText(QStringLiteral("Gamma"));
    box.setEnabled(false);
    const QImage img = Render(&box);
    // The bottom-left frame pixel takes the disabled frame colour.
    EXPECT_EQ(PixelAt(img, 0, 79), Ref(skin::kGreyText));
}

TEST_F(GroupBox, DarkStyleDrawsTwoPixelLines)
{
    box.ApplyDarkStyle();
    const QImage img = Render(&box);
    // Pixels one in from the bottom and right edges are frame colour as well, which matches a line
    // width of 2.
    EXPECT_EQ(PixelAt(img, 1, 78), Ref(skin::kFrame));
    EXPECT_EQ(PixelAt(img, 198, 40), Ref(skin::kFrame));
    EXPECT_EQ(box.lineWidth(), 2);
}

// What one widget repaints while installed.
struct PaintedRegion : QObject
{
    QWidget *watched;
    QRegion region;
    explicit PaintedRegion(QWidget *w) : watched(w) { w->installEventFilter(this); }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched && event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the widget still get and handle its paint.
        return false;
    }
};

TEST(GroupBoxRelabel, ALanguageTextRepaintsTheTitleBandNotTheBox)
{
    ShownWindow shown(300, 200);
    auto *frame = new CSxGroupBox(shown.get());
    frame->setGeometry(10, 10, 260, 160);
    frame->setText(QStringLiteral("Remark"));
    PaintedRegion painted(frame);
    frame->show();
    // Waits until the first paints have covered the whole rect, so any later paint comes only from
    // the relabel.
    ASSERT_TRUE(EventuallyWithEvents([&] { return painted.region == QRegion(frame->rect()); }));
    painted.region = QRegion();
    SetControlText(frame, QStringLiteral("备注"));
    QApplication::processEvents();
    EXPECT_EQ(frame->text(), QStringLiteral("备注"));
    EXPECT_FALSE(painted.region.isEmpty());
    // The new text must repaint inside titleBand only; the failure message gives how many rows
    // were touched.
    EXPECT_TRUE(painted.region.subtracted(frame->titleBand()).isEmpty())
        << painted.region.boundingRect().height() << " rows repainted of " << frame->height();
    // The same text again repaints nothing.
    painted.region = QRegion();
    // The same text a second time must not repaint at all.
    SetControlText(frame, QStringLiteral("备注"));
    QApplication::processEvents();
    EXPECT_TRUE(painted.region.isEmpty());
}

} // namespace
