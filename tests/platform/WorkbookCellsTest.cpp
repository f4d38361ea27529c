// The flat cell table: a cell outside the table is never another cell's
// slot, texts decoded into the one buffer keep their own length, and the
// count follows texts given and cleared.
#include "platform/WorkbookCells.h"

#include <gtest/gtest.h>

namespace {

using slate::platform::WorkbookCells;

TEST(WorkbookCells, CellsOutsideTheTableAreEmptyAndRefused)
{
    WorkbookCells cells(3);
    ASSERT_TRUE(cells.Set(1, 3, u"c1"));
    ASSERT_TRUE(cells.Set(2, 1, u"a2"));
    struct Case {
        int row;
        int column;
    };
    // Each beside a slot that holds a text: a wrong index would find it.
    const Case outside[] = {{1, 4}, {2, 0}, {0, 3}, {1, 0}, {3, 1}, {-1, 3}, {1, -1}, {1000000, 1}};
    for (const Case &c : outside)
        EXPECT_TRUE(cells.Text(c.row, c.column).isEmpty()) << c.row << "," << c.column;
    const Case refused[] = {{1, 4}, {2, 0}, {0, 1}, {-5, 2}};
    for (const Case &c : refused)
        EXPECT_FALSE(cells.Set(c.row, c.column, u"x")) << c.row << "," << c.column;
    EXPECT_EQ(cells.Text(1, 3), u"c1");
    EXPECT_EQ(cells.Text(2, 1), u"a2");
    EXPECT_EQ(cells.Count(), 2);
    EXPECT_EQ(cells.Rows(), 2);

    WorkbookCells none;
    EXPECT_FALSE(none.Set(1, 1, u"x"));
    EXPECT_TRUE(none.Text(1, 1).isEmpty());
    EXPECT_EQ(none.Rows(), 0);
}

TEST(WorkbookCells, DecodedTextsKeepTheirOwnLength)
{
    struct Case {
        QByteArray utf8;
        QString text;
    };
    // Texts of fewer UTF-16 units than bytes, each followed by the next.
    const Case cases[] = {
        {"admin", u"admin"_qs},
        {"операто́р", QString::fromUtf8("операто́р")},
        {"", QString()},
        {"\xF0\x9F\x93\xB7 cam", QString::fromUtf8("\xF0\x9F\x93\xB7 cam")},
        {"bad \xC3", QString::fromUtf8("bad \xC3")},
        {"camera on the north wall \xC3\xA9", QString::fromUtf8("camera on the north wall \xC3\xA9")},
        {QByteArray("nul\0inside", 10), QString::fromUtf8(QByteArray("nul\0inside", 10))},
        {"after", u"after"_qs},
    };
    WorkbookCells cells(1);
    int row = 0;
    for (const Case &c : cases) {
        WorkbookCells::Piece piece;
        ASSERT_TRUE(cells.Add(QByteArrayView(c.utf8), piece));
        ASSERT_TRUE(cells.Place(++row, 1, piece));
    }
    row = 0;
    for (const Case &c : cases)
        EXPECT_EQ(cells.Text(++row, 1).toString(), c.text) << c.utf8.constData();
}

TEST(WorkbookCells, CountFollowsTextsGivenSharedReplacedAndCleared)
{
    WorkbookCells cells(2);
    EXPECT_TRUE(cells.IsEmpty());
    cells.Set(5, 2, u"late"); // rows before it get empty slots
    EXPECT_EQ(cells.Rows(), 5);
    WorkbookCells::Piece shared;
    ASSERT_TRUE(cells.Add(QByteArrayView("admin"), shared));
    cells.Place(1, 1, shared);
    cells.Place(2, 1, shared);
    EXPECT_EQ(cells.Text(1, 1).constData(), cells.Text(2, 1).constData());
    cells.Set(1, 1, u"again");
    EXPECT_EQ(cells.Count(), 3);
    EXPECT_EQ(cells.Text(1, 1), u"again");
    EXPECT_EQ(cells.Text(2, 1), u"admin");
    cells.Set(1, 1, QStringView());
    cells.Set(9, 1, QStringView()); // clearing beyond the table adds no rows
    EXPECT_EQ(cells.Count(), 2);
    EXPECT_EQ(cells.Rows(), 5);
    cells.Place(2, 1, {});
    cells.Set(5, 2, QStringView());
    EXPECT_TRUE(cells.IsEmpty());
}

} // namespace
