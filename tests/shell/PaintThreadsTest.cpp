// Qt's painting hands a large fill or copy to Qt's thread pool. Left to Qt,
// the threads the first paint made ended 30 s later, in the middle of the
// idle program's stretch, and the next large paint made them again: while
// the program runs they sleep until needed; after it, Qt's own expiry is back.
#include "ShellFixture.h"

#include <QFile>
#include <QStyle>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTimer>

#include <optional>

using namespace slate;
using namespace slate::testing_support;

namespace {

struct PaintThreadsTest : ShellFixture {
    QString previousStyle = QApplication::style()->name();

    void TearDown() override
    {
        ShellFixture::TearDown();
        // The program sets its own style; the tests after this one keep theirs.
        QApplication::setStyle(QStyleFactory::create(previousStyle));
    }
};

TEST_F(PaintThreadsTest, QtPaintThreadsNeverExpireWhileTheProgramRunsAndDoAfterIt)
{
    // No search of a real network.
    QFile settings(path("Info.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly) && settings.write("[NetWork]\nBroadcast=127.0.0.1\n") > 0);
    settings.close();
    QThreadPool *pool = QThreadPool::globalInstance();
    const int before = pool->expiryTimeout();
    ASSERT_GE(before, 0) << "Qt's own setting lets idle threads expire";
    std::optional<int> whileShown;
    bool painted = false;
    const auto makeWindow = [](AppServices &services) {
        return BuildProgram(services, [](COrrin_SlateDlg &w) { w.SetLoginPrompt([] { return true; }); }).window;
    };
    const auto shown = [&](COrrin_SlateDlg &window, AppServices &) {
        // Once the window and its bar have painted: the program idles from here.
        QTimer::singleShot(0, &window, [&] {
            painted = QTest::qWaitFor([&] { return window.NavigationBar() && window.NavigationBar()->isVisible(); });
            whileShown = pool->expiryTimeout();
            window.EndWithoutAsking();
        });
    };
    COrrin_SlateApp app;
    EXPECT_EQ(app.InitInstance(makeWindow, shown), 0);
    ASSERT_TRUE(painted);
    ASSERT_TRUE(whileShown.has_value());
    EXPECT_LT(*whileShown, 0);
    EXPECT_EQ(pool->expiryTimeout(), before);
}

} // namespace
