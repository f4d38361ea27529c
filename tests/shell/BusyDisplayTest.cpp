#include "shell/BusyDisplay.h"

#include "controls/CGdipButton.h"
#include "controls/CPictureEx.h"
#include "shell/CProgressDlg.h"
#include "shell/MessageBoxes.h"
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
    // What the display told the operator (its time-out's message).
    std::vector<QString> messages;

    void SetUp() override
    {
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request.text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { SetMessageResponder({}); }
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

// Each wait has its look and its time-out: only a wait for the processor's
// answer arms the time-out, and a report that the processor is at work
// starts it again only while such a wait holds the display.
TEST_F(BusyDisplayTest, OnlyAWaitForTheProcessorHasTheTimeOut)
{
    for (BusyWait wait : kEveryBusyWait) {
        SCOPED_TRACE(int(wait));
        guarded.clear();
        busy.Show(wait, text);
        EXPECT_TRUE(busy.IsShown());
        EXPECT_FALSE(test::TakesInput(&window));
        EXPECT_EQ(busy.IsTopmost(), TopmostBusyWait(wait));
        EXPECT_EQ(busy.WaitsForProcessor(), GuardedBusyWait(wait));
        EXPECT_EQ(guarded, GuardedBusyWait(wait) ? std::vector<bool>{true} : std::vector<bool>{});
        busy.ProcessorAnswered();
        EXPECT_EQ(guarded.size(), GuardedBusyWait(wait) ? 2u : 0u);
        busy.End(wait);
        EXPECT_FALSE(busy.IsShown());
        EXPECT_TRUE(test::TakesInput(&window));
        EXPECT_TRUE(guarded.empty() || !guarded.back());
        const std::size_t armed = guarded.size();
        busy.ProcessorAnswered();
        EXPECT_EQ(guarded.size(), armed);
    }
}

// A wait ends its own display and no other: the read's stays, with its
// text and its Stop, whichever wait ends over it, and a wait that holds
// none ends none. The window goes with the last.
TEST_F(BusyDisplayTest, EachWaitEndsOnlyItsOwnDisplay)
{
    int stops = 0;
    const QString reading = QStringLiteral("Reading");
    for (BusyWait wait : kEveryBusyWait) {
        if (wait == BusyWait::ReadBack)
            continue;
        SCOPED_TRACE(int(wait));
        busy.Show(BusyWait::ReadBack, reading, [&stops] { ++stops; });
        busy.End(wait); // holds none: nothing ends
        ASSERT_TRUE(busy.Holds(BusyWait::ReadBack));
        busy.Show(wait, text);
        EXPECT_EQ(busy.Progress()->Text(), text);
        busy.End(wait);
        EXPECT_FALSE(busy.Holds(wait));
        EXPECT_TRUE(busy.Holds(BusyWait::ReadBack));
        EXPECT_TRUE(busy.Progress()->isVisible());
        EXPECT_EQ(busy.Progress()->Text(), reading);
        EXPECT_TRUE(busy.Progress()->IsStopOffered());
        EXPECT_FALSE(test::TakesInput(&window));
        busy.End(BusyWait::ReadBack);
        EXPECT_FALSE(busy.IsShown());
        EXPECT_TRUE(test::TakesInput(&window));
    }
    EXPECT_EQ(stops, 0);
}

// The processor's job-done report ends the waits for its jobs, the link's
// loss the waits for its answer, the time-out those too with a word; each
// leaves every other wait's display.
TEST_F(BusyDisplayTest, AReportOrALossEndsOnlyTheWaitsItIsFor)
{
    struct Case {
        const char *name;
        std::function<bool(BusyDisplay &)> end;
        bool (*ends)(BusyWait);
        bool told;
    } cases[] = {
        {"job done", [](BusyDisplay &b) { b.EndJobs(); return true; }, EndedByJobDone, false},
        {"link lost", [](BusyDisplay &b) { return b.EndGuardedWaits(); }, GuardedBusyWait, false},
        {"time-out", [](BusyDisplay &b) { return b.GuardExpired(); }, GuardedBusyWait, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        for (BusyWait wait : kEveryBusyWait)
            busy.Show(wait, text);
        EXPECT_TRUE(c.end(busy));
        for (BusyWait wait : kEveryBusyWait)
            EXPECT_EQ(busy.Holds(wait), !c.ends(wait)) << int(wait);
        EXPECT_EQ(messages.size(), c.told ? 1u : 0u);
        EXPECT_EQ(busy.WaitsForProcessor(), std::any_of(std::begin(kEveryBusyWait), std::end(kEveryBusyWait),
                                                        [&](BusyWait w) { return GuardedBusyWait(w) && !c.ends(w); }));
        EXPECT_TRUE(busy.Progress()->isVisible());
        // Nothing of its kind left: nothing ends, nothing is told.
        messages.clear();
        c.end(busy);
        EXPECT_TRUE(messages.empty());
        for (BusyWait wait : kEveryBusyWait)
            busy.End(wait);
        EXPECT_FALSE(busy.IsShown());
    }
}

// The window shows the text of the wait shown last; when it ends, the one
// before it shows again. A wait that joins a window shown for another
// leaves its text.
TEST_F(BusyDisplayTest, TheLatestWaitsTextShows)
{
    busy.Show(BusyWait::ReadBack, QStringLiteral("Reading"));
    busy.Show(BusyWait::MachineBusy, QStringLiteral("Busy"));
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Busy"));
    EXPECT_FALSE(busy.IsTopmost());
    busy.End(BusyWait::MachineBusy);
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Reading"));
    EXPECT_TRUE(busy.IsTopmost());
    busy.End(BusyWait::ReadBack);

    busy.ShowProgressBar(BusyWait::BackgroundUpload, QStringLiteral("Uploading"), 10, 3);
    busy.Join(BusyWait::ReadBack, QStringLiteral("Reading"));
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Uploading"));
    EXPECT_TRUE(busy.Progress()->IsBarVisible());
    busy.End(BusyWait::BackgroundUpload);
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Reading"));
    EXPECT_FALSE(busy.Progress()->IsBarVisible());
    busy.End(BusyWait::ReadBack);
    busy.Join(BusyWait::ReadBack, QStringLiteral("Reading"));
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Reading"));
    busy.End(BusyWait::ReadBack);
}

// Work the operator may stop shows a Stop button; the button, and Esc, stop
// it, whatever other wait shows over it, and leave the other's display.
// Without such work Esc does nothing and no button shows.
TEST_F(BusyDisplayTest, StopOnTheWindowStopsTheWorkThatOffersIt)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int stops = 0;
    const std::function<void()> stop = [&] { ++stops; };
    struct Case {
        const char *name;
        std::function<void(CProgressDlg &)> press;
    } cases[] = {
        {"the button", [](CProgressDlg &p) { test::ClickAsOperator(p.StopButton()); }},
        {"Esc", [](CProgressDlg &p) { QTest::keyClick(p.windowHandle(), Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stops = 0;
        busy.Show(BusyWait::MachineBusy, text);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(busy.Progress()));
        EXPECT_FALSE(busy.Progress()->IsStopOffered());
        c.press(*busy.Progress());
        EXPECT_TRUE(busy.Holds(BusyWait::MachineBusy));

        busy.Join(BusyWait::ReadBack, QStringLiteral("Reading"), stop);
        ASSERT_TRUE(busy.Progress()->IsStopOffered());
        c.press(*busy.Progress());
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(busy.Holds(BusyWait::ReadBack));
        EXPECT_TRUE(busy.Holds(BusyWait::MachineBusy));
        EXPECT_FALSE(busy.Progress()->IsStopOffered());
        busy.End(BusyWait::MachineBusy);
        EXPECT_FALSE(busy.IsShown());
    }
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
        {"shown at once", [](BusyDisplay &b) { b.Show(BusyWait::ProjectFile, QStringLiteral("Saving")); }, true},
        {"held back", [](BusyDisplay &b) { b.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Saving")); },
         false},
        {"held, then shown",
         [](BusyDisplay &b) {
             b.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Saving"));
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

        busy.End(BusyWait::ProjectFile);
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
    busy.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Saving"));
    EXPECT_TRUE(busy.IsHeld());
    EXPECT_EQ(made(), nullptr);
    busy.End(BusyWait::ProjectFile);
    EXPECT_FALSE(busy.IsHeld());
    EXPECT_EQ(made(), nullptr);
    EXPECT_TRUE(std::find(guarded.begin(), guarded.end(), true) == guarded.end());

    busy.SetShowDelay(std::chrono::milliseconds(1));
    busy.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Saving"));
    busy.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Opening")); // the latest text shows
    ASSERT_TRUE(QTest::qWaitFor([this] { return made() && made()->isVisible(); }));
    EXPECT_FALSE(busy.IsHeld());
    EXPECT_TRUE(busy.IsTopmost());
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Opening"));
    busy.End(BusyWait::ProjectFile);
    EXPECT_FALSE(busy.IsShown());
}

// The window is made at the first display, with the text it is given;
// nothing before that makes it, an end included.
TEST_F(BusyDisplayTest, TheWindowIsMadeAtItsFirstDisplay)
{
    QWidget owner;
    BusyDisplay display{&owner, nullptr};
    EXPECT_FALSE(display.IsShown());
    EXPECT_FALSE(display.IsTopmost());
    display.End(BusyWait::ReadBack);
    display.EndJobs();
    EXPECT_EQ(owner.findChild<CProgressDlg *>(), nullptr);
    display.Show(BusyWait::ReadBack, QStringLiteral("Reading"));
    auto *progress = owner.findChild<CProgressDlg *>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(display.IsTopmost());
    EXPECT_EQ(progress->Text(), QStringLiteral("Reading"));
    EXPECT_FALSE(test::TakesInput(&owner));
    display.End(BusyWait::ReadBack);
}

// A wait for the processor while held shows at once, with its time-out
// and its text.
TEST_F(BusyDisplayTest, AProcessorWaitDuringAHeldDisplayShowsAtOnce)
{
    busy.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Opening"));
    busy.Show(BusyWait::MachineBusy, text);
    EXPECT_FALSE(busy.IsHeld());
    EXPECT_TRUE(busy.Progress()->isVisible());
    EXPECT_EQ(busy.Progress()->Text(), text);
    EXPECT_TRUE(busy.WaitsForProcessor());
    EXPECT_EQ(guarded.back(), true);
    // Shown once, the file's work keeps it shown after the other wait.
    busy.End(BusyWait::MachineBusy);
    EXPECT_TRUE(busy.Progress()->isVisible());
    EXPECT_EQ(busy.Progress()->Text(), QStringLiteral("Opening"));
    EXPECT_EQ(guarded.back(), false);
    busy.End(BusyWait::ProjectFile);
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
        busy.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Saving"));
        c.release();
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(clicks, 1);

        c.press();
        c.release();
        EXPECT_FALSE(button->isDown());
        c.press();
        busy.End(BusyWait::ProjectFile);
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
    busy.ShowAfterDelay(BusyWait::ProjectFile, QStringLiteral("Saving"));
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
    busy.End(BusyWait::ProjectFile);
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
