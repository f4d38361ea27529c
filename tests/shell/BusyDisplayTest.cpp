#include "shell/BusyDisplay.h"

#include "controls/CPictureEx.h"
#include "shell/CProgressDlg.h"
#include "support/OperatorClicks.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

using namespace slate;

namespace {

struct BusyDisplayTest : ::testing::Test {
    QWidget window;
    CProgressDlg *progress = new CProgressDlg(&window);
    std::vector<bool> guarded; // each arming (true) and stop (false) of the time-out
    BusyDisplay busy{&window, progress, [this](bool on) { guarded.push_back(on); }};
    const QString text = QStringLiteral("Busy");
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
// same click acts.
TEST_F(BusyDisplayTest, TheOperatorCannotActOnTheWindowWhileBusy)
{
    auto *button = new QPushButton(QStringLiteral("Act"), &window);
    button->setGeometry(10, 10, 80, 30);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });

    busy.SetBusyState(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
    ASSERT_TRUE(test::ClickAsOperator(button));
    EXPECT_EQ(clicks, 0);
    QCloseEvent close; // the window manager's close, as the platform delivers it
    QCoreApplication::sendEvent(progress->windowHandle(), &close);
    EXPECT_TRUE(busy.IsShown());
    ASSERT_TRUE(test::ClickAsOperator(button));
    EXPECT_EQ(clicks, 0);

    busy.SetBusyState(0);
    ASSERT_TRUE(test::ClickAsOperator(button));
    EXPECT_EQ(clicks, 1);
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
