/*
 * Checks the status area in the main window: where Place puts its two labels and two lamps, which
 * clicks raise linkClicked, when each lamp's blink timer runs, and that repainting one lamp alone
 * gives the same pixels as repainting the whole area. Each test builds a parent window, places the
 * area in it, then drives it through its setters and reads the lamp geometry back from
 * LinkLampRect and StatusLampRect rather than from fixed numbers.
 */
#include "shell/StatusArea.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace slate;

namespace {

TEST(StatusArea, PlacesItsLabelsWhereTheWindowSaysAndLinesUpTheLamps)
{
    QWidget window;
    window.resize(1150, 655);
    StatusArea area(&window);
    area.Place(1000, 605);
    // Label geometry is relative to the area, so translating by the area's position gives window
    // coordinates, the same ones Place was given.
    const QRect connection = area.ConnectionLabel()->geometry().translated(area.pos());
    const QRect status = area.StatusLabel()->geometry().translated(area.pos());
    EXPECT_EQ(connection.topLeft(), QPoint(1000, 605));
    // The status label sits one row lower: its top is 605 plus kRowHeight, at the same left edge.
    EXPECT_EQ(status.topLeft(), QPoint(1000, 605 + StatusArea::kRowHeight));
    EXPECT_EQ(connection.width(), area.LabelWidth());
    EXPECT_EQ(status.width(), area.LabelWidth());
    // Both lamps share a left edge and must lie wholly inside the area's own rectangle.
    EXPECT_EQ(area.LinkLampRect().left(), area.StatusLampRect().left());
    EXPECT_TRUE(area.rect().contains(area.LinkLampRect()));
    EXPECT_TRUE(area.rect().contains(area.StatusLampRect()));
}

TEST(StatusArea, OnlyTheLinkLampAndItsLabelAnswerAClick)
{
    QWidget window;
    StatusArea area(&window);
    area.Place(100, 0);
    window.resize(400, 100);
    QSignalSpy clicked(&area, &StatusArea::linkClicked);

    // A left click on the link lamp and one on the connection label each emit linkClicked, making
    // two.
    QTest::mouseClick(&area, Qt::LeftButton, {}, area.LinkLampRect().center());
    QTest::mouseClick(area.ConnectionLabel(), Qt::LeftButton, {}, area.ConnectionLabel()->rect().center());
    EXPECT_EQ(clicked.count(), 2);

    // None of these counts: a right click on the link lamp, or left clicks on the status lamp or
    // its label, leave the count at 2.
    QTest::mouseClick(&area, Qt::RightButton, {}, area.LinkLampRect().center());
    QTest::mouseClick(&area, Qt::LeftButton, {}, area.StatusLampRect().center());
    QTest::mouseClick(area.StatusLabel(), Qt::LeftButton, {}, area.StatusLabel()->rect().center());
    EXPECT_EQ(clicked.count(), 2);
}

} // namespace

namespace {

// A red lamp blinks on its own timer: repaints for other reasons neither flip
// it nor restart the timer, a green lamp has no timer, nor has a hidden area.
TEST(StatusArea, RedLampsBlinkOnTheirTimerOnly)
{
    QWidget window;
    StatusArea area(&window);
    area.Place(100, 0);
    window.resize(400, 100);
    window.show();
    // Showing the window starts the timers: the link is down at the start, so its lamp blinks,
    // while the status lamp has no timer.
    EXPECT_TRUE(area.IsLinkBlinkTimerActive()); // the link starts down
    EXPECT_FALSE(area.IsStatusBlinkTimerActive());

    const bool lit = area.IsLinkLampLit();
    // Forced repaints must not toggle the lit state; only the timer flips it, waited for up to 5
    // seconds.
    for (int i = 0; i < 3; ++i)
        area.repaint();
    EXPECT_EQ(area.IsLinkLampLit(), lit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.IsLinkLampLit() != lit; }, 5000)); // the timer flips it

    area.SetElectricalOk(false);
    EXPECT_TRUE(area.IsStatusBlinkTimerActive());
    area.SetLinkUp(true);
    EXPECT_FALSE(area.IsLinkBlinkTimerActive());

    // Hiding the parent stops the status timer and showing it again restarts it, as the fault
    // still holds; after Stop, not even a link going down starts a timer.
    window.hide();
    EXPECT_FALSE(area.IsStatusBlinkTimerActive());
    window.show();
    EXPECT_TRUE(area.IsStatusBlinkTimerActive());
    area.Stop();
    area.SetLinkUp(false);
    EXPECT_FALSE(area.IsLinkBlinkTimerActive());
    EXPECT_FALSE(area.IsStatusBlinkTimerActive());
}

// A blink repaints one lamp: that lamp then shows what a repaint of the whole
// area shows there, whatever the other lamp and the picture are.
TEST(StatusArea, ALampRepaintedAloneShowsWhatTheWholeAreaShows)
{
    struct Case {
        const char *name;
        bool linkUp;
        bool electricalOk;
    };
    const Case cases[] = {
        {"link down, electrical ok", false, true},
        {"link up, electrical ok", true, true},
        {"link up, electrical fault", true, false},
        {"link down, electrical fault", false, false},
    };
    for (const Case &c : cases) {
        QWidget window;
        StatusArea area(&window);
        area.Place(100, 0);
        window.resize(400, 100);
        // The backdrop paints blue; a lamp drawn alone without it would keep the magenta fill and
        // differ from the whole render.
        area.SetBackdrop([](QPainter &painter) { painter.fillRect(0, 0, 400, 100, Qt::blue); });
        area.SetLinkUp(c.linkUp);
        area.SetElectricalOk(c.electricalOk);
        QImage whole(area.size(), QImage::Format_RGB32);
        whole.fill(Qt::magenta);
        area.render(&whole);
        for (const QRect &lamp : {area.LinkLampRect(), area.StatusLampRect()}) {
            QImage alone(area.size(), QImage::Format_RGB32);
            alone.fill(Qt::magenta);
            // The lamp's region is rendered at its own top-left offset, so it lands where it sits
            // in the whole image and the two copies compare pixel for pixel.
            area.render(&alone, lamp.topLeft(), QRegion(lamp));
            EXPECT_EQ(alone.copy(lamp), whole.copy(lamp)) << c.name << ", lamp at " << lamp.y();
        }
    }
}

} // namespace
