// The flat cell table: a cell outside the table is never another cell's
// slot, and the count follows texts given and cleared.
#include "platform/WorkbookCells.h"

#include <gtest/gtest.h>

namespace {

using slate::platform::WorkbookCells;

TEST(WorkbookCells, CellsOutsideTheTableAreEmptyAndRefused)
{
    WorkbookCells cells(3);
    ASSERT_TRUE(cells.Set(1, 3, "c1"));
    ASSERT_TRUE(cells.Set(2, 1, "a2"));
    struct Case {
        int row;
        int column;
    };
    // Each beside a slot that holds a text: a wrong index would find it.
    const Case outside[] = {{1, 4}, {2, 0}, {0, 3}, {1, 0}, {3, 1}, {-1, 3}, {1, -1}, {1000000, 1}};
    for (const Case &c : outside)
        EXPECT_EQ(cells.Text(c.row, c.column), "") << c.row << "," << c.column;
    const Case refused[] = {{1, 4}, {2, 0}, {0, 1}, {-5, 2}};
    for (const Case &c : refused)
        EXPECT_FALSE(cells.Set(c.row, c.column, "x")) << c.row << "," << c.column;
    EXPECT_EQ(cells.Text(1, 3), "c1");
    EXPECT_EQ(cells.Text(2, 1), "a2");
    EXPECT_EQ(cells.Count(), 2);
    EXPECT_EQ(cells.Rows(), 2);

    WorkbookCells none;
    EXPECT_FALSE(none.Set(1, 1, "x"));
    EXPECT_EQ(none.Text(1, 1), "");
    EXPECT_EQ(none.Rows(), 0);
}

TEST(WorkbookCells, CountFollowsTextsGivenReplacedAndCleared)
{
    WorkbookCells cells(2);
    EXPECT_TRUE(cells.IsEmpty());
    cells.Set(5, 2, "late"); // rows before it get empty slots
    EXPECT_EQ(cells.Rows(), 5);
    cells.Set(1, 1, "first");
    cells.Set(1, 1, "again");
    EXPECT_EQ(cells.Count(), 2);
    EXPECT_EQ(cells.Text(1, 1), "again");
    cells.Set(1, 1, QString());
    cells.Set(9, 1, QString()); // clearing beyond the table adds no rows
    EXPECT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.Rows(), 5);
    cells.Set(5, 2, QString());
    EXPECT_TRUE(cells.IsEmpty());
}

} // namespace
