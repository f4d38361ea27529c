// Where the program's windows land on a real screen under a window manager:
// each panel opened by a click on the navigation bar lies in the screen's
// usable area, clear of the menu bar and of the navigation bar (or behind the
// bar where the screen is too small for both), and the bar stays in front of
// the main window.
#include "shell/ShellFixture.h"

#include "controls/CGdipButton.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "shell/BusyDisplay.h"
#include "shell/menu/MainMenu.h"
#include "support/Eventually.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace slate {
namespace {

struct WindowPlacementX11Test : testing_support::ShellFixture {
    // The program shown, its bar open, and a processor's ports reported so
    // that every navigation button has a panel to open.
    void Start()
    {
        prepare();
        startWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return Framed(*window); }));
        // The bar opens after the main window's first paint.
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return Bar().isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar()));
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return Framed(Bar()); }));
        ReportPorts();
    }

    void ReportPorts()
    {
        const PortId inputs[] = {MakePortId(1, 2, 0x0100), MakePortId(0, 1, 0x3000)};
        services->inputs().AllocInputTable(2);
        for (std::uint32_t i = 0; i < 2; ++i) {
            const _PORT_INFO port{inputs[i], i, 2, {}};
            services->inputs().SetInputPortInfo(port);
            Host().AddInputPort(port);
        }
        const PortId outputPorts[] = {MakePortId(0, 1, 0x0000), MakePortId(1, 1, 0x1000)};
        services->outputs().AllocOutputTable(2);
        for (std::uint32_t i = 0; i < 2; ++i) {
            const _PORT_INFO port{outputPorts[i], i, 2, {}};
            services->outputs().SetOutputPortInfo(port);
            Host().AddOutputPort(port);
        }
    }

    CNavigationDlg &Bar() { return *window->NavigationBar(); }
    COPInfoDlg &Host() { return *window->WorkArea(); }

    // A click as the mouse gives it, on the bar's own window.
    void ClickBar(int type)
    {
        QWidget *button = Bar().Button(type);
        QTest::mouseClick(Bar().windowHandle(), Qt::LeftButton, {}, button->mapTo(&Bar(), button->rect().center()));
    }

    QRect UsableArea() const { return window->screen()->availableGeometry(); }
    QRect MenuBar() const
    {
        const QMenuBar *bar = window->Menu().Bar();
        return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }

    bool BarInFront() const
    {
        const CNavigationDlg *bar = window->NavigationBar();
        QWidget *top = QApplication::widgetAt(bar->geometry().center());
        return top && top->window() == bar;
    }

    // Where the window manager has put a window: inside the usable area,
    // below the menu bar, and beside the navigation bar or, where no place
    // beside it holds the window, behind it.
    bool PlacedClear(const QWidget &w) const
    {
        const QRect frame = w.frameGeometry();
        return UsableArea().contains(frame) && !frame.intersects(MenuBar())
               && (!frame.intersects(window->NavigationBar()->frameGeometry()) || BarInFront());
    }

    // The window manager has framed the main window: positions read now are
    // where it put the windows, not where they were asked for.
    bool Framed(const QWidget &w) const
    {
        return w.windowHandle() && !w.windowHandle()->frameMargins().isNull();
    }
};

TEST_F(WindowPlacementX11Test, EachPanelOpensOnTheScreenClearOfTheMenuAndTheNavigationBar)
{
    Start();
    ASSERT_TRUE(UsableArea().contains(Bar().frameGeometry()));
    ASSERT_FALSE(Bar().frameGeometry().intersects(MenuBar()));
    ASSERT_TRUE(window->geometry().intersects(Bar().frameGeometry())) << "the bar lies over the work area";
    const PanelType panels[] = {kPanelLayerInfo, kPanelOutputInfo, kPanelScenes,     kPanelInputInfo, kPanelSceneSwitch,
                                kPanelMultiPreview, kPanelNetworkInputs, kPanelLayerList, kPanelSources};
    for (const PanelType type : panels) {
        SCOPED_TRACE(testing::Message() << "panel " << type << " on " << UsableArea().width() << "x"
                                        << UsableArea().height());
        QWidget *panel = Host().Panel(type);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(Bar().Button(type)->isEnabled());
        ClickBar(type);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        EXPECT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*panel); }))
            << "at " << panel->frameGeometry().x() << "," << panel->frameGeometry().y() << " "
            << panel->frameGeometry().width() << "x" << panel->frameGeometry().height();
        ClickBar(type);
        EXPECT_TRUE(test::EventuallyWithEvents([&] { return !panel->isVisible(); }));
    }
}

TEST_F(WindowPlacementX11Test, TheNavigationBarStaysInFrontOfTheMainWindow)
{
    Start();
    // The bar's second column: the last button there is "Close All".
    QWidget *closeAll = Bar().Button(kPanelAll);
    const QPoint inSecondColumn = closeAll->mapToGlobal(closeAll->rect().center());
    const auto barOnTop = [&] {
        QWidget *top = QApplication::widgetAt(inSecondColumn);
        return top && top->window() == &Bar();
    };
    ASSERT_TRUE(test::EventuallyWithEvents(barOnTop));

    // A click on the main window raises it; so does the end of a busy wait.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(window->width() - 5, window->height() - 5));
    EXPECT_TRUE(test::EventuallyWithEvents(barOnTop));
    const QString text = QStringLiteral("busy");
    window->Busy().ShowBusy(true, &text);
    window->Busy().ShowBusy(false);
    EXPECT_TRUE(test::EventuallyWithEvents([&] { return window->isEnabled(); }));
    EXPECT_TRUE(test::EventuallyWithEvents(barOnTop));
}

} // namespace
} // namespace slate
