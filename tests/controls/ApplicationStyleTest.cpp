/*
 * Checks that ApplicationStyle draws a narrow menu bar pixel for pixel as the platform's style
 * does, while the bar's overflow button has no icon when it is made and has one once it is shown.
 * DrawNarrowBar builds, shows and grabs a fresh bar under whichever style is current. The test
 * calls it under each style in turn, then restores the platform's style by name so that later
 * tests in the process run under it.
 */
#include "controls/ApplicationStyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace slate;

namespace {

struct DrawnBar {
    bool iconWhenMade = false; // the overflow button's, before the bar was shown
    bool overflowShown = false;
    QImage picture;
};

// A bar too narrow for its titles, so its overflow button shows.
DrawnBar DrawNarrowBar()
{
    DrawnBar drawn;
    QWidget window;
    window.resize(140, 60);
    QMenuBar bar(&window);
    for (const char *title : {"File", "Configuration", "Function", "Schedule", "Connection"})
        bar.addMenu(QString::fromLatin1(title));
    auto *overflow = bar.findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    // Read before the window is shown: under ApplicationStyle the icon is still null here, so it
    // has to be set when the bar is first shown.
    drawn.iconWhenMade = overflow && !overflow->icon().isNull();
    bar.setGeometry(0, 0, 140, bar.sizeHint().height());
    window.show();
    QApplication::processEvents();
    // Checked after events are processed, because 140 pixels cannot hold the five titles, so the
    // overflow button has to be visible by now.
    drawn.overflowShown = overflow && overflow->isVisible() && !overflow->icon().isNull();
    drawn.picture = bar.grab().toImage();
    return drawn;
}

} // namespace

TEST(ApplicationStyle, AMenuBarLooksAsUnderThePlatformsStyleItsOverflowIconReadAtFirstShow)
{
    const QString platformStyle = QApplication::style()->name();
    const DrawnBar plain = DrawNarrowBar();
    QApplication::setStyle(new ApplicationStyle);
    const DrawnBar styled = DrawNarrowBar();
    // Restoring the style matters because QApplication's style is process-wide.
    QApplication::setStyle(QStyleFactory::create(platformStyle));

    EXPECT_TRUE(plain.iconWhenMade);
    EXPECT_FALSE(styled.iconWhenMade);
    EXPECT_TRUE(plain.overflowShown);
    EXPECT_TRUE(styled.overflowShown);
    EXPECT_EQ(styled.picture, plain.picture);
}
