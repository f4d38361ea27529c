#include "shell/StatusArea.h"

#include <gtest/gtest.h>

#include <QLabel>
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
    const QRect connection = area.ConnectionLabel()->geometry().translated(area.pos());
    const QRect status = area.StatusLabel()->geometry().translated(area.pos());
    EXPECT_EQ(connection.topLeft(), QPoint(1000, 605));
    EXPECT_EQ(status.topLeft(), QPoint(1000, 605 + StatusArea::kRowHeight));
    EXPECT_EQ(connection.width(), area.LabelWidth());
    EXPECT_EQ(status.width(), area.LabelWidth());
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

    QTest::mouseClick(&area, Qt::LeftButton, {}, area.LinkLampRect().center());
    QTest::mouseClick(area.ConnectionLabel(), Qt::LeftButton, {}, area.ConnectionLabel()->rect().center());
    EXPECT_EQ(clicked.count(), 2);

    QTest::mouseClick(&area, Qt::RightButton, {}, area.LinkLampRect().center());
    QTest::mouseClick(&area, Qt::LeftButton, {}, area.StatusLampRect().center());
    QTest::mouseClick(area.StatusLabel(), Qt::LeftButton, {}, area.StatusLabel()->rect().center());
    EXPECT_EQ(clicked.count(), 2);
}

} // namespace
