#include "shell/BusyDisplay.h"

#include "controls/CPictureEx.h"
#include "shell/CProgressDlg.h"
#include "support/OperatorClicks.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using namespace slate;

namespace {

struct BusyDisplayTest : ::testing::Test {
    QWidget window;
    std::vector<bool> guarded; // each arming (true) and stop (false) of the time-out
    BusyDisplay busy{&window, [this](bool on) { guarded.push_back(on); }};
    // The progress window if the display made it.
    CProgressDlg *made() const { return window.findChild<CProgressDlg *>(); }
    const QString text = QStringLiteral("Busy");

    // The window shown with a button in it, the button holding the focus and
    // counting its clicks in `clicks`; null when the window never showed.
    QPushButton *ShowWithAButton(int &clicks)
    {
        auto *button = new QPushButton(QStringLiteral("Act"), &window);
        button->setGeometry(10, 10, 80, 30);
        window.resize(300, 200);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        button->setFocus();
        return button;
    }
};

TEST_F(BusyDisplayTest, OnlyAWaitForTheProcessorHasTheTimeOut)
{
    using Wait = BusyDisplay::Wait;
    struct Case {
        const char *name;
        std::function<void(BusyDisplay &, const QString &)> show;
        bool guarded;
        bool topmost;
    } cases[] = {
        {"search, with its own time-out", [](BusyDisplay &b, const QString &t) { b.ShowBusy(true, &t); }, false, false},
        {"the program's own work", [](BusyDisplay &b, const QString &) { b.SetBusyState(1); }, false, true},
        {"upload bar", [](BusyDisplay &b, const QString &t) { b.ShowProgressBar(t, 10, 1); }, false, false},
        {"processor busy", [](BusyDisplay &b, const QString &t) { b.ShowBusy(true, &t, Wait::ForProcessor); }, true,
         false},
        {"background loading", [](BusyDisplay &b, const QString &) { b.SetBusyState(1, Wait::ForProcessor); }, true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        guarded.clear();
        c.show(busy, text);
        EXPECT_TRUE(busy.IsShown());
        EXPECT_FALSE(test::TakesInput(&window));
        EXPECT_EQ(busy.IsTopmost(), c.topmost);
        EXPECT_EQ(guarded, std::vector<bool>{c.guarded});
        // A reply of the processor starts the time-out again only while it is waited for.
        busy.ProcessorAnswered();
        EXPECT_EQ(guarded.size(), c.guarded ? 2u : 1u);
        busy.ShowBusy(false);
        EXPECT_FALSE(busy.IsShown());
        EXPECT_TRUE(test::TakesInput(&window));
        EXPECT_FALSE(guarded.back());
        busy.ProcessorAnswered();
        EXPECT_FALSE(guarded.back());
    }
}

TEST_F(BusyDisplayTest, ADisplayForTheProgramReplacingAProcessorWaitStopsItsTimeOut)
{
    busy.ShowBusy(true, &text, BusyDisplay::Wait::ForProcessor);
    busy.SetBusyState(1);
    EXPECT_EQ(guarded, (std::vector<bool>{true, false}));
    EXPECT_FALSE(busy.WaitsForProcessor());
    EXPECT_TRUE(busy.IsShown());
}

// What the operator meets: a click on the window while busy does nothing,
// the window manager's close leaves the display up, and once it ends the
// same click acts. Alike whether the window shows at once, is held back for
// short work, or shows when that work outlasts the delay.
TEST_F(BusyDisplayTest, TheOperatorCannotActOnTheWindowWhileBusy)
{
    int clicks = 0;
    QPushButton *button = ShowWithAButton(clicks);
    ASSERT_TRUE(button);

    struct Case {
        const char *name;
        std::function<void(BusyDisplay &)> show;
        bool shown;
    } cases[] = {
        {"shown at once", [](BusyDisplay &b) { b.SetBusyState(1); }, true},
        {"held back", [](BusyDisplay &b) { b.ShowAfterDelay(QStringLiteral("Saving")); }, false},
        {"held, then shown",
         [](BusyDisplay &b) {
             b.ShowAfterDelay(QStringLiteral("Saving"));
             b.ShowHeld();
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        c.show(busy);
        EXPECT_TRUE(busy.IsShown());
        EXPECT_FALSE(test::TakesInput(button));
        if (c.shown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(busy.Progress()));
        }
        EXPECT_EQ(busy.Progress()->isVisible(), c.shown);
        ASSERT_TRUE(test::ClickAsOperator(button));
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        EXPECT_EQ(clicks, 0);
        QCloseEvent close; // the window manager's close, as the platform delivers it
        QCoreApplication::sendEvent(busy.Progress()->windowHandle(), &close);
        EXPECT_TRUE(busy.IsShown());
        ASSERT_TRUE(test::ClickAsOperator(button));
        EXPECT_EQ(clicks, 0);

        busy.SetBusyState(0);
        EXPECT_FALSE(busy.IsShown());
        EXPECT_TRUE(test::TakesInput(button));
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        ASSERT_TRUE(test::ClickAsOperator(button));
        EXPECT_EQ(clicks, 2);
    }
}

// Short work ends before the delay: no window, no text set, no time-out;
// work that outlasts it shows the latest text topmost.
TEST_F(BusyDisplayTest, WorkOutlastingTheDelayShowsTheWindow)
{
    busy.ShowAfterDelay(QStringLiteral("Saving"));
    EXPECT_TRUE(busy.IsHeld());
    EXPECT_EQ(made(), nullptr);
    busy.SetBusyState(0);
    EXPECT_FALSE(busy.IsHeld());
    EXPECT_EQ(made(), nullptr);
    EXPECT_TRUE(std::find(guarded.begin(), guarded.end(), true) == guarded.end());

    busy.SetShowDelay(std::chrono::milliseconds(1));
    busy.ShowAfterDelay(QStringLiteral("Saving"));
    busy.ShowAfterDelay(QStringLiteral("Opening")); // the latest text shows
    ASSERT_TRUE(QTest::qWaitFor([this] { return made() && made()->isVisible(); }));
    EXPECT_FALSE(busy.IsHeld());
    EXPECT_TRUE(busy.IsTopmost());
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Opening"));
    busy.End();
    EXPECT_FALSE(busy.IsShown());
}

// The window is made at the first display, with the text it is given or,
// after an end, blank; nothing before that makes it.
TEST_F(BusyDisplayTest, TheWindowIsMadeAtItsFirstDisplay)
{
    struct Case {
        const char *name;
        std::function<void(BusyDisplay &)> before;
        QString shownText;
    } cases[] = {
        {"a text set first", [](BusyDisplay &b) { b.SetText(QStringLiteral("Reading")); }, QStringLiteral("Reading")},
        {"an end first", [](BusyDisplay &b) { b.End(); }, QString()},
        {"nothing first", [](BusyDisplay &) {}, QStringLiteral("Loading")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        BusyDisplay display{&owner, nullptr};
        EXPECT_FALSE(display.IsShown());
        EXPECT_FALSE(display.IsTopmost());
        display.SetBusyState(0);
        c.before(display);
        EXPECT_EQ(owner.findChild<CProgressDlg *>() != nullptr, c.shownText == QLatin1String("Reading"));
        display.SetBusyState(1);
        auto *progress = owner.findChild<CProgressDlg *>();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_TRUE(display.IsTopmost());
        EXPECT_EQ(progress->Text(), c.shownText);
        EXPECT_FALSE(test::TakesInput(&owner));
        display.End();
    }
}

// A wait for the processor while held shows at once, with its time-out
// and its text.
TEST_F(BusyDisplayTest, AProcessorWaitDuringAHeldDisplayShowsAtOnce)
{
    busy.ShowAfterDelay(QStringLiteral("Opening"));
    busy.ShowBusy(true, &text, BusyDisplay::Wait::ForProcessor);
    EXPECT_FALSE(busy.IsHeld());
    EXPECT_TRUE(busy.Progress()->isVisible());
    EXPECT_EQ(busy.Progress()->Text(), text);
    EXPECT_TRUE(busy.WaitsForProcessor());
    EXPECT_EQ(guarded.back(), true);
    busy.End();
}

// A press made before the hold ends where it began: its release comes
// through, and the button comes up with its click. A press the hold kept
// takes its release with it, also when the hold has ended meanwhile. Alike
// for the mouse and the space key; the repeats of a key held down since
// before the hold are kept, its release is not.
TEST_F(BusyDisplayTest, APressMadeBeforeTheHoldIsLetGoDuringIt)
{
    int clicks = 0;
    QPushButton *button = ShowWithAButton(clicks);
    ASSERT_TRUE(button);
    QWindow *handle = window.windowHandle();
    const QPoint at = button->geometry().center();

    struct Case {
        const char *name;
        std::function<void()> press;
        std::function<void()> release;
    } cases[] = {
        {"mouse", [&] { QTest::mousePress(handle, Qt::LeftButton, {}, at); },
         [&] { QTest::mouseRelease(handle, Qt::LeftButton, {}, at); }},
        {"space key", [&] { QTest::keyPress(handle, Qt::Key_Space); },
         [&] {
             QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
             QCoreApplication::sendEvent(button, &repeat);
             QTest::keyRelease(handle, Qt::Key_Space);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        c.press();
        ASSERT_TRUE(button->isDown());
        busy.ShowAfterDelay(QStringLiteral("Saving"));
        c.release();
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(clicks, 1);

        c.press();
        c.release();
        EXPECT_FALSE(button->isDown());
        c.press();
        busy.SetBusyState(0);
        c.release();
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(clicks, 1);
    }
}

// A message shown while held takes the operator's answer, as it would over
// the shown progress window; the window behind it still does not.
TEST_F(BusyDisplayTest, AMessageWhileHeldTakesInput)
{
    window.show();
    busy.ShowAfterDelay(QStringLiteral("Saving"));
    QDialog message(&window);
    auto *ok = new QPushButton(QStringLiteral("OK"), &message);
    QObject::connect(ok, &QPushButton::clicked, &message, &QDialog::accept);
    QTimer::singleShot(0, &message, [&] {
        EXPECT_TRUE(test::TakesInput(ok));
        EXPECT_FALSE(test::TakesInput(&window));
        test::ClickAsOperator(ok);
        if (message.isVisible()) // the click did not reach it: the test fails, not hangs
            message.reject();
    });
    message.setModal(true);
    EXPECT_EQ(message.exec(), QDialog::Accepted);
    EXPECT_TRUE(busy.IsHeld());
    EXPECT_FALSE(test::TakesInput(&window));
    busy.SetBusyState(0);
}

} // namespace

// The animation is decoded on first show and plays only while shown.
TEST(ProgressWindow, TheAnimationPlaysOnlyWhileShown)
{
    CProgressDlg progress;
    EXPECT_FALSE(progress.Picture()->IsPlaying());
    for (int round = 0; round < 2; ++round) {
        progress.show();
        EXPECT_TRUE(progress.Picture()->IsLoaded()) << round;
        EXPECT_TRUE(progress.Picture()->IsPlaying()) << round;
        progress.hide();
        EXPECT_FALSE(progress.Picture()->IsPlaying()) << round;
    }
}
