/*
 * Exercises oRealEdit, a numeric line edit that clamps its value to a range, with typed keys and
 * focus changes. Also tests the real_edit rules behind it, ShapeForRange and AcceptsCharacter,
 * which fix the maximum length and decide which characters are accepted. The RealEdit fixture sets
 * the edit's control id and geometry, adds a second CMyEdit so focus can be moved away, and puts a
 * spy on realEditChanged. typeOver selects everything before typing, so the keys replace the
 * current text instead of adding to it. The last test checks that CMyEdit reports each focus loss
 * and draws its frame.
 */
#include "ControlTestSupport.h"

#include "controls/CMyEdit.h"
#include "controls/ControlIdMap.h"
#include "controls/RealEditRules.h"
#include "controls/oRealEdit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace slate;
using namespace slate::test;

namespace {

// Set through SetControlId; realEditChanged must report it as its first argument.
constexpr int kEditId = 3001;

struct RealEdit : ::testing::Test
{
    ShownWindow window;
    oRealEdit *edit = new oRealEdit(window.get());
    CMyEdit *other = new CMyEdit(window.get());
    std::unique_ptr<QSignalSpy> changed;

    void SetUp() override
    {
        SetControlId(edit, kEditId);
        edit->setGeometry(10, 10, 80, 24);
        other->setGeometry(10, 50, 80, 24);
        edit->show();
        other->show();
        changed = std::make_unique<QSignalSpy>(edit, &oRealEdit::realEditChanged);
    }
    void typeOver(const QString &keys)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }
};

TEST_F(RealEdit, EnterClampsToTheRangeAndReports)
{
    // Arguments as used here: initial value, minimum, maximum, then two colours. The first colour
    // is the frame colour, as FrameInTheRangesColour checks.
    edit->SetRange(100, 10, 512, skin::kAccent, skin::kFace);
    typeOver(QStringLiteral("5"));
    // A value below the minimum may be typed; clamping waits for Enter.
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Return);
    // 5 is raised to the minimum, 10.
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(edit->GetValue(), 10.0f);
    ASSERT_EQ(changed->count(), 1);
    EXPECT_EQ(changed->at(0).at(0).toInt(), kEditId);
}

TEST_F(RealEdit, TypingIsCutAtTheMaximumsDigitsAndEnterShowsTheLimit)
{
    edit->SetRange(0, 0, 144, skin::kFace, skin::kBackground);
    // The maximum 144 has three digits, so the length limit of 3 cuts "9999" to "999"; Enter then
    // clamps 999 down to 144.
    typeOver(QStringLiteral("9999"));
    EXPECT_EQ(edit->text(), QStringLiteral("999"));
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(edit->text(), QStringLiteral("144"));
    EXPECT_EQ(changed->count(), 1);
}

TEST_F(RealEdit, EnterOnAValueOnlySetByTheWindowReportsNothing)
{
    edit->SetRange(7, 0, 3840, skin::kAccent, skin::kFace);
    edit->setFocus();
    // 7 came from SetRange, not from the keyboard, so Enter, Escape and the focus change below all
    // leave the signal silent.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(changed->count(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    other->setFocus(); // leaving an untouched edit reports nothing either
    EXPECT_EQ(changed->count(), 0);
}

TEST_F(RealEdit, LeavingAfterTypingValidatesAndReports)
{
    edit->SetRange(0, 0, 3840, skin::kAccent, skin::kFace);
    typeOver(QStringLiteral("4000"));
    // Moving focus away clamps 4000 to the maximum 3840 and reports once, just as Enter does.
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("3840"));
    EXPECT_EQ(changed->count(), 1);
}

TEST_F(RealEdit, MinusSignOnlyAtTheStartAndOnlyForNegativeRanges)
{
    edit->SetRange(0, -100, 100, skin::kAccent, skin::kFace);
    edit->setFocus();
    // QLineEdit::end(false) moves the cursor after "0" without selecting; a minus typed there is
    // rejected because it is only allowed at the start.
    edit->end(false);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    typeOver(QStringLiteral("-5"));
    EXPECT_EQ(edit->text(), QStringLiteral("-5"));

    edit->SetRange(0, 0, 144, skin::kAccent, skin::kFace);
    // A non-negative range rejects the minus even when it would replace the whole selection.
    typeOver(QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("0")); // nothing replaced the selection
}

TEST_F(RealEdit, FrameInTheRangesColourAndUnsetEditIsFourDigits)
{
    // Before any SetRange the edit accepts up to four characters.
    EXPECT_EQ(edit->maxLength(), 4);
    edit->SetRange(0, 0, 99, skin::kAccent, skin::kFace);
    EXPECT_EQ(PixelAt(Render(edit), 0, 0), Ref(skin::kAccent));
}

TEST(RealEditRules, ShapeFollowsTheRange)
{
    using namespace real_edit;
    // The length is the digit count of the maximum: 144 gives 3, 999999 gives 6, 0 gives 1. For
    // -100..100 the sign adds one, since "-100" is four characters.
    EXPECT_EQ(ShapeForRange(0, 144, false).maxLength, 3);
    EXPECT_EQ(ShapeForRange(0, 999999, false).maxLength, 6);
    EXPECT_EQ(ShapeForRange(0, 0, false).maxLength, 1);
    const Shape signedShape = ShapeForRange(-100, 100, false);
    EXPECT_EQ(signedShape.maxLength, 4);
    EXPECT_EQ(signedShape.allowed, kDigits | kMinus);
    EXPECT_EQ(ShapeForRange(0, 10, true).allowed, kDigits | kPoint);
}

TEST(RealEditRules, CharacterRules)
{
    using namespace real_edit;
    // Built as {allowed characters, maxLength}, the same fields ShapeForRange returns.
    const Shape digits{kDigits, 4};
    const Shape all{kDigits | kMinus | kPoint, 8};
    struct Case
    {
        const char *text;
        // s and e give the selection [s, e) that the typed character replaces; s equal to e means
        // a plain insert at s.
        int s, e;
        char c;
        const Shape *shape;
        bool accepted;
    };
    const Case cases[] = {
        {"0", 1, 1, '0', &digits, false},  // a second leading zero
        {"0", 1, 1, '5', &digits, true},   // "05" can still be typed
        {"0", 0, 1, '0', &digits, true},   // replacing the zero
        {"10", 2, 2, '0', &digits, true},
        {"", 0, 0, '0', &digits, true},
        {"12", 0, 0, '-', &digits, false}, // no minus for a non-negative range
        {"12", 0, 0, '-', &all, true},
        {"12", 1, 1, '-', &all, false},    // only at the very start
        {"-0", 2, 2, '0', &all, false},
        {"-0", 1, 2, '0', &all, true},
        {"-", 1, 1, '0', &all, true},
        {"-", 1, 1, '7', &all, true},
        {"5", 1, 1, '.', &all, true},
        {"5", 0, 0, '.', &all, false},     // a point needs a digit before it
        {"-5", 1, 1, '.', &all, false},
        {"5.2", 1, 1, '.', &all, false},   // a second point
        {"5.2", 1, 2, '.', &all, true},    // replacing the old point
        {"5", 1, 1, 'a', &all, false},
        {"5", 1, 1, '.', &digits, false},
    };
    // Each case prints itself into the failure message, so a failing row can be identified.
    for (const Case &c : cases)
        EXPECT_EQ(AcceptsCharacter(QString::fromLatin1(c.text), c.s, c.e, QLatin1Char(c.c), *c.shape), c.accepted)
            << c.text << " [" << c.s << "," << c.e << ") '" << c.c << "'";
}

TEST(CMyEdit, ReportsEveryFocusLossAndDrawsItsFrame)
{
    ShownWindow window;
    auto *edit = new CMyEdit(window.get());
    auto *other = new CMyEdit(window.get());
    SetControlId(edit, 1019);
    edit->setGeometry(10, 10, 80, 24);
    other->setGeometry(10, 50, 80, 24);
    edit->show();
    other->show();
    QSignalSpy spy(edit, &CMyEdit::editKillFocus);
    // Two rounds of focus in and out must give exactly two editKillFocus reports, unlike
    // oRealEdit, which reports only after an edit.
    for (int i = 0; i < 2; ++i) {
        edit->setFocus();
        other->setFocus();
    }
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1019);
    const QImage img = Render(edit);
    EXPECT_EQ(PixelAt(img, 0, 0), Ref(skin::kFrame));
    // (40, 12) lies inside the 80x24 edit, away from the frame.
    EXPECT_EQ(PixelAt(img, 40, 12), Ref(skin::kFace));
}

} // namespace
