// Where the split-pattern picker's cells and check pictures lie, and what a
// click there chooses.
#include "workarea/SplitPickerLayout.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(SplitPickerLayout, CellsRunInThreeColumnsFromTheClientCorner)
{
    const SplitPickerLayout atOrigin(QRect(0, 0, 600, 400));
    EXPECT_EQ(atOrigin.Cell(0), QRect(100, 30, 64, 64));
    EXPECT_EQ(atOrigin.Cell(2), QRect(288, 30, 64, 64));
    EXPECT_EQ(atOrigin.Cell(3), QRect(100, 114, 64, 64));
    EXPECT_EQ(atOrigin.Cell(11), QRect(288, 282, 64, 64)); // right 352, bottom 346
    EXPECT_EQ(SplitPickerLayout(QRect(10, 20, 600, 400)).Cell(11), QRect(298, 302, 64, 64));
}

TEST(SplitPickerLayout, ChecksSitLeftOfTheirCellsCentred)
{
    const SplitPickerLayout layout(QRect(0, 0, 600, 400));
    EXPECT_EQ(layout.CheckRect(0, QSize(16, 16)), QRect(82, 54, 16, 16));
    EXPECT_EQ(layout.CheckRect(5, QSize(21, 15)), QRect(288 - 23, 114 + 32 - 7, 21, 15));
}

TEST(SplitPickerLayout, AClickChoosesTheCellOrItsCheckAndNothingInAGap)
{
    const SplitPickerLayout layout(QRect(0, 0, 600, 400));
    const QSize check(16, 16);
    struct Case {
        QPoint at;
        int pattern;
    } cases[] = {
        {{100, 30}, 0},   {{163, 93}, 0},   {{164, 60}, -1}, // right edge of cell 0 is outside
        {{170, 60}, -1},  {{100, 100}, -1},                  // gaps between columns and rows
        {{190, 60}, 1},                                      // cell 1's check picture (176..191 wide)
        {{280, 150}, 5},  {{300, 150}, 5},                   // pattern 5: its check, then its picture
        {{352, 300}, -1}, {{351, 345}, 11}, {{0, 0}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(layout.PatternAt(c.at, check), c.pattern) << c.at.x() << "," << c.at.y();
}
