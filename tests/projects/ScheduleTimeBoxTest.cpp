// The schedule editor's time box as an operator meets it: up and down buttons
// wide enough to aim at, with arrows that stand out from their face.
#include "projects/CCustomScheduleDlg.h"
#include "shell/ShownWindowFixture.h"

#include <QImage>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>

namespace slate {
namespace {

using testing_support::ShownWindowFixture;

struct ScheduleTimeBox : ShownWindowFixture {};

TEST_F(ScheduleTimeBox, ItsArrowsAreWideEnoughToAimAtAndSeen)
{
    ASSERT_TRUE(SwitchByMenu(MainMenu::kCustomSchedule));
    auto *editor = window->findChild<CCustomScheduleDlg *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }));
    QTimeEdit *time = editor->TimeEdit();
    time->setTime(QTime(12, 0, 0)); // both arrows enabled

    QStyleOptionSpinBox option;
    option.initFrom(time);
    option.rect = time->rect();
    option.frame = time->hasFrame();
    option.buttonSymbols = time->buttonSymbols();
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QImage picture = time->grab().toImage();
    const struct {
        QStyle::SubControl button;
        const char *name;
    } buttons[] = {{QStyle::SC_SpinBoxUp, "up"}, {QStyle::SC_SpinBoxDown, "down"}};
    for (const auto &[button, name] : buttons) {
        SCOPED_TRACE(name);
        const QRect rect = time->style()->subControlRect(QStyle::CC_SpinBox, &option, button, time);
        EXPECT_GE(rect.width(), 20);
        // The arrow: pixels of the button far lighter or darker than its face.
        int lightest = 0, darkest = 255;
        const QRect inside = rect.adjusted(2, 2, -2, -2) & picture.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const int lightness = QColor(picture.pixel(x, y)).lightness();
                lightest = std::max(lightest, lightness);
                darkest = std::min(darkest, lightness);
            }
        EXPECT_GE(lightest - darkest, 100);
    }
    // And a click there steps the time.
    const QRect up = time->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, time);
    QTest::mouseClick(time, Qt::LeftButton, {}, up.center());
    EXPECT_GT(time->time(), QTime(12, 0, 0));
}

} // namespace
} // namespace slate
