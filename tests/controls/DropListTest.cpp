/*
 * Drives a CDropButton and its popup CDropList with real mouse and key events, then checks the
 * popup's geometry, the face text, the dropListSelect reports and the painted colours. The
 * DropList fixture creates the button in a shown window and puts a spy on dropListSelect before
 * each test body, so every count starts at zero. fill adds "Item i" entries whose item data is 100
 * plus i. Tests open the popup by clicking the button. They choose an item by clicking its visual
 * centre in the list viewport, so clickItem is only meaningful once the popup is open.
 */
#include "ControlTestSupport.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/DropItemData.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>

using namespace slate;
using namespace slate::test;

namespace {

// Passed to Create; each dropListSelect report must carry it back as its first argument.
constexpr int kDropId = 1300;

struct DropList : ::testing::Test
{
    ShownWindow window;
    CDropButton *button = new CDropButton;
    // Made in SetUp only after Create has succeeded, so the spy watches a ready button; a
    // QSignalSpy needs its sender when it is constructed.
    std::unique_ptr<QSignalSpy> selected;

    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs. "N/A" is the face text that tests
        // expect to stay when nothing is chosen.
        ASSERT_TRUE(button->Create(QStringLiteral("N/A"), QRect(20, 20, 120, 22), window.get(), kDropId));
        button->List()->SetBkColor(skin::kBackground);
        button->List()->SetHighlightBrush();
        selected = std::make_unique<QSignalSpy>(button, &CDropButton::dropListSelect);
    }
    void fill(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The index returned by AddItem, not i, receives the data, so the data stays with the
            // item that was actually added; for example, item 2 carries 102.
            const int at = button->List()->AddItem(QStringLiteral("Item %1").arg(i));
            button->List()->SetItemData(at, 100u + unsigned(i));
        }
    }
    QPoint itemCentre(int index) const
    {
        // visualItemRect is in viewport coordinates, which is why clickItem sends its click to the
        // viewport and not to the list itself.
        return button->List()->visualItemRect(button->List()->item(index)).center();
    }
    void open() { QTest::mouseClick(button, Qt::LeftButton); }
    void clickItem(int index) { QTest::mouseClick(button->List()->viewport(), Qt::LeftButton, {}, itemCentre(index)); }
};

// PopupListHeight(count, rowHeight): 3 rows of 15 give 45; 10 rows would give 150 but are held at
// 100; 0 rows also give 100, so an empty list opens at full height rather than collapsing.
TEST(DropPopup, HeightIsAllItemsUpToTheLimit)
{
    EXPECT_EQ(CDropButton::PopupListHeight(3, 15), 45);
    EXPECT_EQ(CDropButton::PopupListHeight(10, 15), 100);
    EXPECT_EQ(CDropButton::PopupListHeight(0, 15), 100);
}

TEST_F(DropList, OpensDirectlyBelowTheButtonAtTheRightHeight)
{
    fill(3);
    open();
    ASSERT_TRUE(button->IsDropped());
    // Three items give 45, the same value as PopupListHeight(3, 15) above.
    EXPECT_EQ(button->List()->height(), 45);
    // height() - 1 is the button's last pixel row, mapped to global coordinates, so the popup
    // overlaps the button by one row.
    const QPoint buttonBottom = button->mapToGlobal(QPoint(0, button->height() - 1));
    EXPECT_EQ(button->Popup()->geometry().top(), buttonBottom.y()); // the frame starts on the button's last row
    EXPECT_EQ(button->Popup()->width(), button->width() + 2);
    // A second click on the button closes it without a choice, whichever widget
    // the platform hands the press to first.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->IsDropped());
    open();
    // This press lands on the popup at the spot that covers the button at (5, 5), as it would
    // where the open popup gets the press first. The click that follows goes to the button,
    // standing for the press being passed on.
    QTest::mouseClick(button->Popup(), Qt::LeftButton, {}, button->Popup()->mapFromGlobal(button->mapToGlobal(QPoint(5, 5))));
    QTest::mouseClick(button, Qt::LeftButton); // the replayed press does not reopen it
    EXPECT_FALSE(button->IsDropped());
    // Lets the event loop run between the passed-on press and the next real click.
    QTest::qWait(1);
    open(); // and the next real click opens it again
    EXPECT_TRUE(button->IsDropped());
    EXPECT_EQ(selected->count(), 0);
}

TEST_F(DropList, LongListIsLimitedAndScrolls)
{
    fill(10);
    open();
    EXPECT_EQ(button->List()->height(), 100);
    // Ten items exceed the 100-pixel limit, so the rest must be reached by scrolling.
    EXPECT_TRUE(button->List()->verticalScrollBar()->isVisible());
}

TEST_F(DropList, EmptyListOpensAtTheLimit)
{
    open();
    EXPECT_EQ(button->List()->height(), 100);
}

TEST_F(DropList, MouseChoiceShowsTheTextAndReportsTheIndex)
{
    fill(4);
    open();
    clickItem(2);
    EXPECT_FALSE(button->IsDropped());
    EXPECT_EQ(button->text(), QStringLiteral("Item 2"));
    ASSERT_EQ(selected->count(), 1);
    // Report arguments are (control id, chosen index).
    EXPECT_EQ(selected->at(0).at(0).toInt(), kDropId);
    EXPECT_EQ(selected->at(0).at(1).toInt(), 2);
    EXPECT_EQ(button->List()->RememberedSelection(), 2);
}

TEST_F(DropList, ItemThatCannotBeChosenIsNeverReported)
{
    fill(4);
    // Item 1 is marked not choosable. Clicking it leaves the popup open and the face at "N/A".
    button->List()->SetItemFlags(1, CDropList::kItemNotChoosable);
    open();
    clickItem(1);
    EXPECT_EQ(selected->count(), 0);
    EXPECT_TRUE(button->IsDropped());
    EXPECT_EQ(button->text(), QStringLiteral("N/A"));
    clickItem(3); // another item still can be
    ASSERT_EQ(selected->count(), 1);
    EXPECT_EQ(selected->at(0).at(1).toInt(), 3);
}

TEST_F(DropList, KeyboardChangeRestoresThePreviousChoiceAndReportsNothing)
{
    fill(4);
    open();
    clickItem(1);
    open();
    // Item 1 was chosen with the mouse first. A Down key then closes the popup, but the selection
    // returns to 1 and no second report follows.
    QTest::keyClick(button->List(), Qt::Key_Down);
    EXPECT_FALSE(button->IsDropped());
    EXPECT_EQ(button->GetCurSel(), 1);
    EXPECT_EQ(selected->count(), 1);
    EXPECT_EQ(button->text(), QStringLiteral("Item 1"));
}

TEST_F(DropList, SetCurSelShowsTheItemWithoutReporting)
{
    fill(3);
    button->SetCurSel(2);
    EXPECT_EQ(button->text(), QStringLiteral("Item 2"));
    EXPECT_EQ(button->GetCurSel(), 2);
    EXPECT_EQ(selected->count(), 0);
    // SetCurSel leaves RememberedSelection at its starting 0; only a mouse choice, as in the test
    // above, changes it.
    EXPECT_EQ(button->List()->RememberedSelection(), 0);
    button->SetCurSel(7); // past the end: nothing shown, nothing selected
    EXPECT_EQ(button->text(), QStringLiteral("Item 2"));
    // The face keeps "Item 2" while GetCurSel reports -1, so after an out-of-range call the two no
    // longer agree.
    EXPECT_EQ(button->GetCurSel(), -1);
}

TEST_F(DropList, SelectByItemData)
{
    fill(3);
    // A search returns the index of the matching data. A miss and a null button both return 0, the
    // same as a match on the first item.
    EXPECT_EQ(FindDropItemByData(button, 102), 2);
    EXPECT_EQ(FindDropItemByData(button, 999), 0);
    EXPECT_EQ(FindDropItemByData(nullptr, 102), 0);
    SelectDropItemByData(button, 101);
    EXPECT_EQ(button->text(), QStringLiteral("Item 1"));
    // A miss selects index 0, so the face shows "Item 0".
    SelectDropItemByData(button, 999);
    EXPECT_EQ(button->text(), QStringLiteral("Item 0"));
    SelectDropItemByData(nullptr, 1); // nothing happens
    // Selecting by data never emits dropListSelect.
    EXPECT_EQ(selected->count(), 0);
}

TEST_F(DropList, DarkFaceFrameArrowAndListColours)
{
    fill(3);
    button->SetCurSel(1);
    const QImage face = Render(button);
    EXPECT_EQ(PixelAt(face, 0, 0), Ref(skin::kFrame));
    EXPECT_EQ(PixelAt(face, 3, 3), Ref(skin::kFace));
    const QFontMetrics fm(button->font());
    const int mw = fm.horizontalAdvance(QLatin1Char('M'));
    // The arrow is expected a third of the font height below the top of the text, with the text
    // centred vertically in the 22-pixel button. For a font 15 high, (22 - 15) / 2 = 3 and 15 / 3
    // = 5, so arrowY is 8 and the probe reads row 9.
    const int arrowY = (22 - fm.height()) / 2 + fm.height() / 3;
    EXPECT_EQ(PixelAt(face, 120 - mw / 2 - 5, arrowY + 1), Ref(skin::kText));

    button->setEnabled(false);
    // When disabled, the face is filled with the background colour instead of kFace.
    EXPECT_EQ(PixelAt(Render(button), 3, 3), Ref(skin::kBackground));
    button->setEnabled(true);

    open();
    const QImage list = Render(button->List()->viewport());
    const QRect selectedRect = button->List()->visualItemRect(button->List()->item(1));
    const QRect plainRect = button->List()->visualItemRect(button->List()->item(0));
    // The probe sits two pixels in from each row's right edge so the left-aligned item text cannot
    // cover it.
    EXPECT_EQ(PixelAt(list, selectedRect.right() - 2, selectedRect.center().y()), Ref(skin::kSelection));
    EXPECT_EQ(PixelAt(list, plainRect.right() - 2, plainRect.center().y()), Ref(skin::kBackground));
}

} // namespace
