/*
 * Exercises CButtonST, the painted icon button, and CGdipButton, the picture button. Each test
 * renders a button offscreen and compares pixels or whole images, or sends mouse, enter and leave
 * events through the helpers of ControlTestSupport.h. The CButtonST tests cover the gradient face,
 * check mode, template styles, palette changes and click counting. The ImageButtons fixture makes
 * picture buttons inside one shown window and covers radio and toggle behaviour, hover, the
 * disabled look, Create and missing pictures. The last test checks the two colour matrices
 * directly.
 */
#include "ControlTestSupport.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/ControlIdMap.h"
#include "controls/SkinResources.h"
#include "controls/SkinFonts.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace slate;
using namespace slate::test;

namespace {

// --- icon button ---

TEST(CButtonST, FaceIsTwoGreyGradientsInEveryState)
{
    CButtonST button;
    button.SetFlat(false);
    button.resize(80, 32);
    // Both states must give the same two samples, so pressing changes neither gradient.
    for (bool down : {false, true}) {
        button.setDown(down);
        const QImage img = Render(&button);
        // Upper band: 0x53 toward 0x2F over 16 rows; lower band: 0x17 toward 0x07.
        EXPECT_EQ(PixelAt(img, 40, 8), QColor(65, 65, 65)) << down;
        EXPECT_EQ(PixelAt(img, 40, 24), QColor(15, 15, 15)) << down;
    }
}

TEST(CButtonST, CheckedCheckButtonPaintsLikePressedWithoutShift)
{
    CButtonST button;
    button.SetFlat(false);
    button.setText(QStringLiteral("PAGE"));
    button.setFont(SkinFont(18, QFont::Bold));
    button.SetColor(CButtonST::BTNST_COLOR_FG_IN, skin::kAccent);
    button.resize(120, 36);
    button.SetCheckMode(true);
    button.setDown(true);
    const QImage pressed = Render(&button);
    button.setDown(false);
    button.SetChecked(true);
    // In check mode, a checked button that is not held must render byte for byte as the pressed
    // one.
    const QImage checked = Render(&button);
    EXPECT_EQ(pressed, checked);

    CButtonST plain; // not in check mode: a press shifts the caption by one pixel
    plain.SetFlat(false);
    plain.setText(button.text());
    plain.setFont(button.font());
    plain.SetColor(CButtonST::BTNST_COLOR_FG_IN, skin::kAccent);
    plain.resize(120, 36);
    plain.setDown(true);
    // The same caption pressed outside check mode differs, so the check-mode render must skip the
    // press shift.
    EXPECT_NE(Render(&plain), checked);
}

TEST(CButtonST, TemplateStyleDecidesCheckModeAndDefaultButton)
{
    CButtonST check;
    check.AttachStyle(0x3); // auto check box
    EXPECT_TRUE(check.IsCheckMode());
    EXPECT_FALSE(check.IsDefaultButton());

    CButtonST def;
    // The test expects style 0x1 to mark a default button without turning on check mode.
    def.AttachStyle(0x1);
    EXPECT_TRUE(def.IsDefaultButton());
    EXPECT_FALSE(def.IsCheckMode());
    def.SetFlat(false);
    def.resize(40, 20);
    // The outline reaches the very corner pixel of a non-flat default button.
    EXPECT_EQ(PixelAt(Render(&def), 0, 0), QColor(Qt::black)); // the default button's black outline
}

TEST(CButtonST, MissingIconLeavesTheButtonWithoutOne)
{
    CButtonST button;
    // An id that has no icon returns 0 and leaves the button without one.
    EXPECT_EQ(button.SetIcon(9999), 0u);
    EXPECT_FALSE(button.menu().hasHandle()); // no drop-down menu is ever attached
    EXPECT_FALSE(BCMenu::IsKnownSubMenu(nullptr));
}

TEST(CButtonST, FlatButtonShowsItsRaisedFrameWithoutHover)
{
    CButtonST button;
    button.resize(40, 20);
    ASSERT_FALSE(button.IsHovered());
    const QImage img = Render(&button);
    // Flat by default and not hovered, yet drawn raised: Light at the top-left corner, Dark at the
    // bottom-right.
    EXPECT_EQ(PixelAt(img, 0, 0).rgb(), button.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(PixelAt(img, 39, 19).rgb(), button.palette().color(QPalette::Dark).rgb());
}

TEST(CButtonST, SystemColourChangeRestoresDefaultCaptionColours)
{
    CButtonST button;
    button.SetColor(CButtonST::BTNST_COLOR_FG_OUT, skin::kAccent);
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    // The palette change reaches the button only through processed events, and it replaces the
    // accent colour set above.
    QApplication::setPalette(changed);
    QApplication::processEvents();
    EXPECT_EQ(button.GetColor(CButtonST::BTNST_COLOR_FG_OUT), RGBRef(1, 2, 3));
    // Put back so that later tests see the original application palette.
    QApplication::setPalette(saved);
}

TEST(CButtonST, CheckModeClickTogglesBeforeTheOwnerHearsAndDoubleClickCountsTwice)
{
    ShownWindow window;
    auto *button = new CButtonST(window.get());
    button->SetCheckMode(true);
    button->resize(60, 24);
    button->show();
    std::vector<bool> seen;
    // The lambda records the check state at the moment clicked is emitted, which shows whether the
    // toggle came first.
    QObject::connect(button, &QAbstractButton::clicked, [&] { seen.push_back(button->GetChecked()); });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(button->hasFocus());

    seen.clear();
    // A fast second click arrives as a double-click and must still count as a click.
    QTest::mouseClick(button, Qt::LeftButton);
    // The click and the double-click with its release should give one clicked each, so two in all.
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(seen.size(), 2u);
    // Checked after the first click, then toggled off and on again: true.
    EXPECT_TRUE(button->GetChecked()); // toggled twice
}

// --- image button ---

constexpr int kChoice = 32877;
// kChoiceChosen is always loaded as the alternate picture of kChoice, and showsChosen tells the
// two apart by one pixel.
constexpr int kChoiceChosen = 32876;
constexpr int kFace = 162;

struct ImageButtons : ::testing::Test
{
    // Every button is made as a child of this window, so the window deletes them all when the
    // fixture ends.
    ShownWindow window;

    CGdipButton *make(int std, int alt = 0)
    {
        auto *b = new CGdipButton(window.get());
        b->LoadStdImage(std);
        if (alt)
            b->LoadAltImage(alt);
        // Sized from its hint, which the loaded picture decides, so that the sampled pixels fall
        // inside the picture.
        b->resize(b->sizeHint());
        b->show();
        SendLeave(b); // wherever the pointer was left, the test starts without hover
        return b;
    }
    // Inside the check box of the choice pictures: orange when chosen.
    static bool showsChosen(CGdipButton *b) { return PixelAt(Render(b), 12, 16) == Ref(skin::kAccent); }
};

TEST_F(ImageButtons, RadioButtonClearsItsSiblingsAndKeepsTheAlternatePicture)
{
    CGdipButton *a = make(kChoice, kChoiceChosen);
    CGdipButton *b = make(kChoice, kChoiceChosen);
    CGdipButton *c = make(kChoice, kChoiceChosen);
    b->move(0, 40);
    c->move(0, 80);
    for (CGdipButton *x : {a, b, c}) {
        x->EnableRadio(true);
        // The exclusivity is wired here by the test: each click calls CheckOnlyButton over the
        // whole group.
        QObject::connect(x, &QAbstractButton::clicked, [=] { CheckOnlyButton({a, b, c}, x); });
    }
    a->SetChecked(true);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_FALSE(c->GetChecked());
    // The click leaves the pointer over b, so hover is cleared first and the brightening cannot
    // change the sampled pixel.
    SendLeave(b);
    EXPECT_TRUE(showsChosen(b));
    EXPECT_FALSE(showsChosen(a));

    QTest::mouseClick(b, Qt::LeftButton); // a radio press never unchecks
    EXPECT_TRUE(b->GetChecked());
}

TEST_F(ImageButtons, ToggleFlipsOnPressBeforeTheClickReachesTheOwner)
{
    CGdipButton *b = make(kChoice, kChoiceChosen);
    b->EnableToggle(true);
    std::vector<bool> atClick;
    QObject::connect(b, &QAbstractButton::clicked, [&] { atClick.push_back(b->GetChecked()); });

    // The press alone already checks the button. Press plus release then gives the first clicked,
    // seeing true, and the next click presses it off before its clicked, seeing false.
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_TRUE(b->GetChecked()); // already on while the button is held
    QTest::mouseRelease(b, Qt::LeftButton);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(atClick, (std::vector<bool>{true, false}));

    SendLeave(b);
    // Off after the two toggles, so the standard picture is shown.
    EXPECT_FALSE(showsChosen(b));
    QTest::mouseClick(b, Qt::LeftButton);
    SendLeave(b);
    EXPECT_TRUE(showsChosen(b)); // successive clicks alternate the pictures
}

TEST_F(ImageButtons, PressToggleWithoutAlternateShowsTheStandardPicture)
{
    CGdipButton *b = make(kFace);
    // There is no alternate picture, so the press toggle has nothing else to show.
    b->SetPressToggle(true);
    const QImage standard = Render(b);
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_EQ(Render(b), standard);
    QTest::mouseRelease(b, Qt::LeftButton);
    SendLeave(b);
    EXPECT_EQ(Render(b), standard);
    EXPECT_FALSE(b->IsShowingAlternate());
}

TEST_F(ImageButtons, HoverBrightensEveryTimeTheMouseComesBack)
{
    CGdipButton *b = make(kFace);
    const QColor normal = PixelAt(Render(b), 40, 8);
    // Two passes, so that a leave must undo the brightening and a second enter must apply it
    // again.
    for (int pass = 0; pass < 2; ++pass) {
        SendEnter(b);
        ASSERT_TRUE(b->IsHovering());
        const QColor lit = PixelAt(Render(b), 40, 8);
        // Each channel is scaled by 1.05 and raised by 0.05·255, with the result truncated to an
        // integer.
        EXPECT_EQ(lit.red(), int(normal.red() * 1.05 + 0.05 * 255)) << pass;
        SendLeave(b);
        EXPECT_EQ(PixelAt(Render(b), 40, 8), normal);
    }
}

TEST_F(ImageButtons, DisabledLookShowsStandardPictureEmbossedCaptionAndIgnoresHover)
{
    CGdipButton *b = make(kChoice, kChoiceChosen);
    b->EnableRadio(true);
    b->SetChecked(true);
    b->setText(QStringLiteral("MMMM"));
    b->setFont(SkinFont(18, QFont::Black));
    // Disabled while checked, so the test can show that the checked state does not choose the
    // picture.
    b->EnableButton(false);
    const QImage still = Render(b);
    EXPECT_NE(PixelAt(still, 12, 16), Ref(skin::kAccent)); // standard picture although checked
    SendEnter(b);
    // Entering must not brighten a disabled button.
    EXPECT_EQ(Render(b), still);
    // Counts pixels in the caption-shadow colour. The large black-weight caption guarantees the
    // emboss leaves some behind.
    int shadow = 0;
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x)
            shadow += PixelAt(still, x, y) == Ref(skin::kDisabledCaptionShadow);
    EXPECT_GT(shadow, 0);
}

TEST_F(ImageButtons, CreatedAsAChildWithCaptionAndId)
{
    CGdipButton button;
    // Create places the button at the given rectangle as a child of the window and gives it id 1.
    ASSERT_TRUE(button.Create(QStringLiteral("OK"), QRect(5, 6, 80, 32), window.get(), 1));
    EXPECT_EQ(button.parentWidget(), window.get());
    EXPECT_EQ(button.geometry(), QRect(5, 6, 80, 32));
    EXPECT_EQ(ControlId(&button), 1);
    EXPECT_EQ(button.CaptionColor(), skin::kImageCaption);
    // Without a parent, Create fails.
    EXPECT_FALSE(CGdipButton().Create(QString(), QRect(), nullptr, 2));
}

TEST_F(ImageButtons, MissingPictureDrawsNothingFromIt)
{
    // Drawn exactly as a button that never asked for a picture.
    auto *missing = new CGdipButton(window.get());
    EXPECT_FALSE(missing->LoadStdImage(4242));
    auto *plain = new CGdipButton(window.get());
    for (CGdipButton *b : {missing, plain}) {
        b->resize(30, 20);
        // Both buttons are hovered, so not even the hover brightening may add anything to the one
        // whose picture failed to load.
        SendEnter(b);
    }
    EXPECT_EQ(Render(missing), Render(plain));
}

TEST(ImagePictures, ColourMatrices)
{
    QImage one(1, 1, QImage::Format_ARGB32);
    one.setPixel(0, 0, qRgba(100, 200, 0, 255));
    // Following the hover formula: 100·1.05 + 12.75 = 117.75 → 117, 200·1.05 + 12.75 = 222.75 →
    // 222, and 0 + 12.75 → 12.
    EXPECT_EQ(QColor(BrightenedImage(one).pixel(0, 0)), QColor(117, 222, 12));
    EXPECT_EQ(QColor(GreyscaleImage(one).pixel(0, 0)), QColor(148, 148, 148));
}

} // namespace
