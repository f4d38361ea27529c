/*
 * Checks CListCtrlCl's skinned painting (selected row, row colour, header gradient), its rules for
 * column headings and header height, and its in-place text edit. Also tests ListColorTable's
 * colour lookup and SetTableHeadings on a plain QTableWidget. The SkinnedList fixture builds nine
 * columns and three rows with cell text "r<row>c<column>", gives row 1 kLayerColour, keeps column
 * 8 out of the selection highlight, and puts a spy on listCellEdited, whose arguments are (row,
 * column). cellBackground renders the viewport and reads a pixel just inside a cell's top-right
 * corner, away from the text.
 */
#include "ControlTestSupport.h"

#include "controls/CHeaderCtrlCl.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/ListColorTable.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace slate;
using namespace slate::test;

namespace {

// Row 1's background; column 8 must keep it even while the row is selected.
constexpr COLORREF kLayerColour = 0x0000FF; // red

struct SkinnedList : ::testing::Test
{
    ShownWindow window{700, 300};
    CListCtrlCl *list = new CListCtrlCl(window.get());
    // A second widget that can take focus, so focus can leave the in-place edit.
    CMyEdit *elsewhere = new CMyEdit(window.get());
    std::unique_ptr<QSignalSpy> edited;

    void SetUp() override
    {
        elsewhere->setGeometry(0, 220, 100, 24);
        fill(list, QStringLiteral("C0"));
        list->SetNoHighlightColumn(8);
        list->SetItemBkColor(1, kLayerColour);
        elsewhere->show();
        edited = std::make_unique<QSignalSpy>(list, &CListCtrlCl::listCellEdited);
    }
    // Static so that RelabelledColumnsPaintTheirNewTitles can build a second list with another
    // first heading.
    static void fill(CListCtrlCl *list, const QString &firstHeading)
    {
        list->setGeometry(0, 0, 700, 200);
        for (int c = 0; c < 9; ++c)
            list->InsertColumn(c, c == 0 ? firstHeading : QStringLiteral("C%1").arg(c),
                               c == 1 ? CListCtrlCl::LVCFMT_CENTER : CListCtrlCl::LVCFMT_LEFT, 60);
        // The gradient starts at grey 83 and darkens by 6 per pixel row: row 1 is 77, row 13 is 83
        // - 78 = 5, and row 14 is held at 0 rather than going negative.
        list->SetHeaderBkColor(83, 83, 83, 6);
        list->SetHeaderTextColor(skin::kText);
        list->SetTextColor(skin::kText);
        list->SetRowHeight(22);
        for (int r = 0; r < 3; ++r) {
            list->InsertItem(r, QString::number(r + 1));
            for (int c = 1; c < 9; ++c)
                list->SetItemText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        }
        list->show();
    }
    QPoint cellCentre(int row, int column) const
    {
        return list->visualRect(list->model()->index(row, column)).center();
    }
    QColor cellBackground(int row, int column)
    {
        const QRect r = list->visualRect(list->model()->index(row, column));
        // right() - 1 and top() + 1 stay inside the cell and clear of left-aligned text.
        return PixelAt(Render(list->viewport()), r.right() - 1, r.top() + 1);
    }
    void doubleClick(int row, int column)
    {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }
};

TEST_F(SkinnedList, SelectedRowIsLightYellowExceptTheColourColumn)
{
    list->SetSelectionMark(1);
    EXPECT_EQ(cellBackground(1, 3), Ref(skin::kSelection));
    EXPECT_EQ(cellBackground(1, 0), Ref(skin::kSelection));
    EXPECT_EQ(cellBackground(1, 8), Ref(kLayerColour)); // the layer's colour stays visible
    EXPECT_EQ(cellBackground(0, 3), Ref(skin::kBackground));
    EXPECT_EQ(cellBackground(0, 8), Ref(skin::kBackground));
}

TEST_F(SkinnedList, HeaderDarkensBySixPerRowDownToBlack)
{
    const QImage header = Render(list->Header());
    const int x = list->columnViewportPosition(2) + 50; // clear of the caption
    ASSERT_GE(header.height(), 16);
    EXPECT_EQ(PixelAt(header, x, 0), QColor(83, 83, 83));
    EXPECT_EQ(PixelAt(header, x, 1), QColor(77, 77, 77));
    EXPECT_EQ(PixelAt(header, x, 13), QColor(5, 5, 5));
    EXPECT_EQ(PixelAt(header, x, 14), QColor(0, 0, 0));
    // The first pixel column of each item keeps the header's background.
    EXPECT_EQ(PixelAt(header, list->columnViewportPosition(2), 5), Ref(skin::kBackground));
    // Past the last column the gradient continues.
    const int past = list->columnViewportPosition(8) + list->columnWidth(8) + 10;
    ASSERT_LT(past, header.width());
    EXPECT_EQ(PixelAt(header, past, 1), QColor(77, 77, 77));
    // One digit per column; only column 1, the centred one, differs.
    EXPECT_EQ(list->Header()->Format(), QStringLiteral("010000000"));
    const int standard = list->Header()->sizeHint().height();
    list->SetHeaderHeight(1.5f);
    // A scale of 1.5 multiplies the standard height, truncated to int.
    EXPECT_EQ(list->Header()->sizeHint().height(), int(standard * 1.5f));
}

TEST_F(SkinnedList, RelabelledColumnsPaintTheirNewTitles)
{
    CListCtrlCl fresh(window.get());
    fill(&fresh, u"序号"_qs);

    // The first column's title as painted.
    const auto firstTitle = [](CListCtrlCl &l) {
        const QImage header = Render(l.Header());
        return header.copy(l.columnViewportPosition(0), 0, l.columnWidth(0), header.height());
    };
    const QImage before = firstTitle(*list);
    list->SetColumnHeading(0, u"序号"_qs);
    // A column index that does not exist is ignored, and the comparison below still holds.
    list->SetColumnHeading(42, "no such column");
    const QImage after = firstTitle(*list);
    EXPECT_NE(after, before);
    // The relabelled title must paint exactly like a list created with that heading.
    const QImage expected = firstTitle(fresh);
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_EQ(after, expected);
    EXPECT_EQ(list->Header()->Heading(0), u"序号"_qs);
}

TEST_F(SkinnedList, HeaderKeepsTheHeightOfItsTallestTitlesSoRowsStayPut)
{
    const int oneLine = list->Header()->sizeHint().height();
    const int rowsTop = list->viewport()->geometry().top();
    // Only the first heading is given; its two lines make the header taller and push the rows
    // down.
    list->SetColumnHeadings({QStringLiteral("two\nlines")});
    const int twoLines = list->Header()->sizeHint().height();
    ASSERT_GT(twoLines, oneLine);
    const int rowsBelowTwoLines = list->viewport()->geometry().top();
    EXPECT_GT(rowsBelowTwoLines, rowsTop);
    // Back to titles of one line (the other language again): nothing below moves.
    list->SetColumnHeadings({QStringLiteral("C0")});
    // The header keeps its tallest height, so the rows do not move back up.
    EXPECT_EQ(list->Header()->sizeHint().height(), twoLines);
    EXPECT_EQ(list->viewport()->geometry().top(), rowsBelowTwoLines);
    // A new scale starts again from the titles it has.
    list->SetHeaderHeight(1.0f);
    EXPECT_EQ(list->Header()->sizeHint().height(), oneLine);
}

TEST_F(SkinnedList, EnterCommitsTheCellOnce)
{
    list->AddEditColumn(2);
    doubleClick(0, 2);
    CMyEdit *edit = list->InPlaceEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("r0c2"));
    // The whole text starts selected, so typing replaces it; the markup is stored as plain
    // characters.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("r0c2"));
    QTest::keyClicks(edit, QStringLiteral("Name <i>x</i>"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("Name <i>x</i>"));
    ASSERT_EQ(edited->count(), 1);
    EXPECT_EQ(edited->at(0).at(0).toInt(), 0);
    EXPECT_EQ(edited->at(0).at(1).toInt(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(2, 4));
    // After a commit, a later click reports nothing more.
    EXPECT_EQ(edited->count(), 1); // a later click does not report the same edit again
}

TEST_F(SkinnedList, LosingFocusCommitsAndEscapeDrops)
{
    list->AddEditColumn(3);
    doubleClick(1, 3);
    QTest::keyClicks(list->InPlaceEdit(), QStringLiteral("kept"));
    // Moving focus away commits the typed text and reports once.
    elsewhere->setFocus();
    EXPECT_EQ(list->GetItemText(1, 3), QStringLiteral("kept"));
    ASSERT_EQ(edited->count(), 1);

    doubleClick(2, 3);
    QTest::keyClicks(list->InPlaceEdit(), QStringLiteral("dropped"));
    // Escape hides the edit and keeps the old text; the later focus change reports nothing.
    QTest::keyClick(list->InPlaceEdit(), Qt::Key_Escape);
    EXPECT_FALSE(list->InPlaceEdit()->isVisible());
    EXPECT_EQ(list->GetItemText(2, 3), QStringLiteral("r2c3"));
    elsewhere->setFocus();
    EXPECT_EQ(edited->count(), 1);
}

TEST_F(SkinnedList, ClickInTheListCommitsAnOpenEdit)
{
    list->AddEditColumn(2);
    doubleClick(0, 2);
    QTest::keyClicks(list->InPlaceEdit(), QStringLiteral("v"));
    // A click on another cell commits the open edit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(2, 5));
    EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("v"));
    EXPECT_EQ(edited->count(), 1);
}

TEST_F(SkinnedList, OnlyEditColumnAndNonEditColumnsOpenNoEdit)
{
    list->AddEditColumn(2);
    list->AddEditColumn(3);
    doubleClick(0, 5);
    EXPECT_EQ(list->InPlaceEdit(), nullptr);
    // Nine columns of 60 end at x = 540, so x = 690 lies past the last column.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(690, 190)); // outside any cell
    EXPECT_EQ(list->InPlaceEdit(), nullptr);

    list->SetOnlyEditColumn(2);
    // With the only-edit mode off, BeginEdit refuses every cell here, including edit column 2;
    // with it on, only column 2 opens, and only for a row that exists.
    list->EnableOnlyEditColumn(false);
    EXPECT_FALSE(list->BeginEdit(0, 2));
    EXPECT_FALSE(list->BeginEdit(0, 3));
    list->EnableOnlyEditColumn(true);
    EXPECT_FALSE(list->BeginEdit(0, 3));
    EXPECT_TRUE(list->BeginEdit(0, 2));
    EXPECT_FALSE(list->BeginEdit(7, 2)); // no such row
}

TEST(ListColorTable, CellWinsOverColumnAndEntriesStayWithTheRow)
{
    ListColorTable t;
    t.SetColColor(2, 0x111111);
    t.SetItemBkColor(4, 0x0000FF);
    // A second colour for row 4 replaces the first instead of adding another entry.
    t.SetItemBkColor(4, 0x00FF00); // replaces, does not add
    t.SetColTextColor(1, 0x222222);
    t.SetItemTextColor(3, 1, 0x333333);
    // (0, 2) gets its column colour; row 4's colour applies at any column, such as 8; row 5 has
    // none and gets the default passed in.
    EXPECT_EQ(t.Background(0, 2, 0x2E2E2E), 0x111111u);
    EXPECT_EQ(t.Background(4, 8, 0x2E2E2E), 0x00FF00u);
    EXPECT_EQ(t.Background(5, 8, 0x2E2E2E), 0x2E2E2Eu);
    // Text colour: column 1's colour for row 0, the cell colour for (3, 1), and the default for
    // (3, 0).
    EXPECT_EQ(t.TextColor(0, 1, 0xD5D5D5), 0x222222u);
    EXPECT_EQ(t.TextColor(3, 1, 0xD5D5D5), 0x333333u);
    EXPECT_EQ(t.TextColor(3, 0, 0xD5D5D5), 0xD5D5D5u);
    t.FreeColors();
    // FreeColors drops every entry, so lookups fall back to the default.
    EXPECT_EQ(t.Background(4, 8, 0x2E2E2E), 0x2E2E2Eu);
}

// Counts the paints a widget gets.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The bool adds 1 for each paint event; returning false lets the paint proceed.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(TableHeadings, NewHeadingsLayTheTableOutAtOnceAndRepaintNoRow)
{
    ShownWindow window(400, 300);
    auto *table = new QTableWidget(3, 3, window.get());
    table->setGeometry(0, 0, 300, 200);
    table->show();
    // Returns true when the headings change; all three columns are named.
    EXPECT_TRUE(SetTableHeadings(*table, {QStringLiteral("IP"), QStringLiteral("User"), QStringLiteral("On")}));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("On"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const int rowsTop = table->viewport()->geometry().top();

    // A taller heading moves the rows before any event is handled.
    EXPECT_TRUE(SetTableHeadings(*table, {QStringLiteral("IP\naddress")}));
    EXPECT_GT(table->viewport()->geometry().top(), rowsTop);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("User"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();

    // Headings of the same height (another language): the rows stay as drawn.
    PaintCounter rows;
    table->viewport()->installEventFilter(&rows);
    // Headings with the same number of lines keep the header height, so the rows are not repainted
    // over three rounds of events.
    EXPECT_TRUE(SetTableHeadings(*table, {QStringLiteral("IP\nAdresse"), QStringLiteral("Benutzer")}));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(rows.paints, 0);
    // Setting the same heading again returns false.
    EXPECT_FALSE(SetTableHeadings(*table, {QStringLiteral("IP\nAdresse")}));
    table->viewport()->removeEventFilter(&rows);
}

} // namespace
