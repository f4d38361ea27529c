// Where the program's windows land on a real screen under a window manager:
// each panel opened by a click on the navigation bar, the input signal window
// and each window of the main menu lies in the screen's usable area, clear of
// the menu bar and of the navigation bar, in each language; the panels and
// the input signal window stay above the band below the work area, scrolling
// where the room is smaller than their layout; the input list takes the room
// beside the bar up to its cells and follows the work area when the main
// window is restored or moved; a panel the operator moved comes back where it
// was left; a message box asked from a panel lies centred
// over it; and the bar stays in front of the main window, also while a modal
// dialog of it is open.
#include "shell/ShellFixture.h"

#include "controls/CDropButton.h"
#include "controls/CGdipButton.h"
#include "device/files/LanguageFile.h"
#include "device/files/UserStore.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "outputs/CLEDWndInfoDlg.h"
#include "outputs/CMPIPDlg.h"
#include "placement/ProgramWindows.h"
#include "placement/ServerPointer.h"
#include "placement/WindowManagerPause.h"
#include "shell/BusyDisplay.h"
#include "shell/MessageBoxes.h"
#include "shell/menu/MainMenu.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <string>

namespace slate {
namespace {

// Hidden at the click, and unmapped as the server tells: an unmap told only
// after the next show leaves that show unexposed.
bool HiddenOnTheServer(const QWidget &window)
{
    return !window.isVisible() && !(window.windowHandle() && window.windowHandle()->isExposed());
}

// Every panel of the navigation bar.
constexpr PanelType kEveryPanel[] = {kPanelLayerInfo,     kPanelOutputInfo,    kPanelScenes,
                                     kPanelInputInfo,     kPanelSceneSwitch,   kPanelMultiPreview,
                                     kPanelNetworkInputs, kPanelLayerList,     kPanelSources};

struct WindowPlacementX11Test : testing_support::ShellFixture {
    QString language = QStringLiteral("English");
    // The X server's own view, and its pointer as the operator's mouse.
    test::ServerPointer server;

    // The program shown, its bar open, and a processor's ports reported so
    // that every navigation button has a panel to open.
    void Start(const QString &in = QStringLiteral("English"))
    {
        language = in;
        prepare();
        InitLanguage(language);
        startWindow();
        ShowProgram();
        ReportPorts();
    }

    // The language chosen before the window's start-up, as its settings give it.
    void configure(COrrin_SlateDlg &) override { InitLanguage(language); }

    void ShowProgram() { test::ShowFramed(*window); }

    void ReportPorts()
    {
        const PortId inputs[] = {MakePortId(1, 2, 0x0100), MakePortId(0, 1, 0x3000)};
        services->inputs().AllocInputTable(2);
        for (std::uint32_t i = 0; i < 2; ++i) {
            const _PORT_INFO port{inputs[i], i, 2, {}};
            services->inputs().SetInputPortInfo(port);
            _SIGNAL_INFO signal;
            signal.id = signal.INPUTPORT = inputs[i];
            signal.SIGNALHACTIVE = 1920;
            signal.SIGNALVACTIVE = 1080;
            services->inputs().at(int(i))->SetInputSignalInfo(signal);
            Host().AddInputPort(port);
            // The program lays the list's cells out from the model's report.
            if (auto *list = qobject_cast<CIPInfoDlg *>(Host().Panel(kPanelInputInfo)))
                list->LayoutInputCells(port);
        }
        const PortId outputPorts[] = {MakePortId(0, 1, 0x0000), MakePortId(1, 1, 0x1000)};
        services->outputs().AllocOutputTable(2);
        for (std::uint32_t i = 0; i < 2; ++i) {
            const _PORT_INFO port{outputPorts[i], i, 2, {}};
            services->outputs().SetOutputPortInfo(port);
            Host().AddOutputPort(port);
        }
    }

    CNavigationDlg &Bar() const { return *window->NavigationBar(); }
    COPInfoDlg &Host() { return *window->WorkArea(); }

    // A click as the mouse gives it, on the bar's own window.
    void ClickBar(int type)
    {
        QWidget *button = Bar().Button(type);
        QTest::mouseClick(Bar().windowHandle(), Qt::LeftButton, {}, button->mapTo(&Bar(), button->rect().center()));
    }

    QRect UsableArea() const { return window->screen()->availableGeometry(); }
    // The first row of the band below the work area (view tabs, connect button, lamps).
    int BandTop() { return Host().mapToGlobal(Host().rect().bottomLeft()).y(); }
    // The band, as wide as the main window.
    QRect Band()
    {
        const QRect main(window->mapToGlobal(QPoint(0, 0)), window->size());
        return QRect(QPoint(main.left(), BandTop() + 1), main.bottomRight());
    }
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

    // A window's frame on the screen: its place as the window system reports
    // it, in the decoration the main window has. (frameGeometry() can keep
    // margins read while the window manager was still building the frame.)
    QRect FrameOf(const QWidget &w) const
    {
        if (w.windowFlags().testFlag(Qt::FramelessWindowHint))
            return w.geometry();
        return w.geometry().marginsAdded(window->windowHandle()->frameMargins());
    }

    // Where the window manager has put a window: inside the usable area,
    // below the menu bar, and beside the navigation bar, never under it.
    bool PlacedClear(const QWidget &w) const
    {
        const QRect frame = FrameOf(w);
        return UsableArea().contains(frame) && !frame.intersects(MenuBar()) && !frame.intersects(FrameOf(Bar()));
    }

    // Between the work area's top and bottom: the band below stays in sight.
    bool InsideWorkArea(const QWidget &w)
    {
        const QRect frame = FrameOf(w);
        return frame.top() >= Host().mapToGlobal(QPoint(0, 0)).y() && frame.bottom() <= BandTop();
    }

    std::string Where(const QWidget &w) const
    {
        const QRect frame = FrameOf(w);
        return QStringLiteral("%1 at %2,%3 %4x%5")
            .arg(QString::fromLatin1(w.metaObject()->className()))
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .toStdString();
    }

    void ExpectAPanelMovedAsideComesBack(bool workAreaMoved);

    // The operator presses a panel's caption strip where the screen shows it
    // and drags it by `travel`: the window manager moves the panel, and the
    // server and the program then have it there. `pressed` runs once the
    // program has handled the press.
    void DragByCaption(QWidget &panel, QPoint travel, const std::function<void()> &pressed = {});
    // The operator drags a framed window by its title bar: the window
    // manager moves it by `travel`, and the program hears where.
    void DragByTitleBar(QWidget &framed, QPoint travel);
};

struct WindowPlacementX11LanguageTest : WindowPlacementX11Test, testing::WithParamInterface<const char *> {};

INSTANTIATE_TEST_SUITE_P(Languages, WindowPlacementX11LanguageTest, testing::Values("English", "Chinese", "Russian"));

TEST_P(WindowPlacementX11LanguageTest, EachPanelOpensOnTheScreenClearOfTheMenuAndTheNavigationBar)
{
    Start(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(UsableArea().contains(FrameOf(Bar())));
    ASSERT_FALSE(FrameOf(Bar()).intersects(MenuBar()));
    ASSERT_TRUE(window->geometry().intersects(FrameOf(Bar()))) << "the bar lies over the work area";
    for (const PanelType type : kEveryPanel) {
        SCOPED_TRACE(testing::Message() << "panel " << type << " on " << UsableArea().width() << "x"
                                        << UsableArea().height());
        QWidget *panel = Host().Panel(type);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(Bar().Button(type)->isEnabled());
        ClickBar(type);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        EXPECT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*panel); })) << Where(*panel);
        EXPECT_LE(panel->frameGeometry().bottom(), BandTop())
            << Where(*panel) << " covers the band below the work area";
        // Nothing of it shut off by the size it was given.
        EXPECT_TRUE(panel->size().expandedTo(panel->minimumSize()) == panel->size()) << Where(*panel);
        ClickBar(type);
        EXPECT_TRUE(test::EventuallyWithEvents([&] { return HiddenOnTheServer(*panel); }));
    }
}

// Held above the band on these screens, the output information panel
// scrolls: its last row of tiles and its last page button come into sight,
// and that button, clicked, shows the last page.
TEST_F(WindowPlacementX11Test, TheOutputInformationPanelScrollsToItsLastPageButton)
{
    Start();
    ClickBar(kPanelOutputInfo);
    auto *panel = qobject_cast<CLEDWndInfoDlg *>(Host().Panel(kPanelOutputInfo));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*panel); })) << Where(*panel);
    ASSERT_LE(panel->frameGeometry().bottom(), BandTop()) << Where(*panel);

    QWidget *view = panel->Scroller()->viewport();
    auto *last = qobject_cast<CGdipButton *>(panel->control(CLEDWndInfoDlg::kPageButtons.back()));
    ASSERT_TRUE(last);
    const auto inSight = [&](const QRect &onPage) {
        return view->rect().contains(QRect(panel->Page()->mapTo(view, onPage.topLeft()), onPage.size()));
    };
    const QRect lastRow = panel->TileRect(kOutputTilesPerPage - 2).united(panel->TileRect(kOutputTilesPerPage - 1));
    ASSERT_FALSE(inSight(last->geometry()) && inSight(lastRow)) << "the panel has nothing to scroll";

    // Clicks on the scroll bar's lower end, as many as it takes.
    QScrollBar *bar = panel->Scroller()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    for (int click = 0; click < 200 && bar->value() < bar->maximum(); ++click)
        ASSERT_TRUE(test::ClickAsOperator(bar, QPoint(bar->width() / 2, bar->height() - 3)));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(inSight(lastRow));
    ASSERT_TRUE(inSight(last->geometry()));

    ASSERT_TRUE(test::ClickAsOperator(last));
    EXPECT_EQ(panel->Model().Page(), kOutputPageCount);
    EXPECT_EQ(panel->Model().TileAt(0), (kOutputPageCount - 1) * kOutputTilesPerPage);
    EXPECT_TRUE(last->GetChecked());
}

TEST_F(WindowPlacementX11Test, TheInputSignalWindowOpensClearOfTheMenuAndTheNavigationBar)
{
    Start();
    ClickBar(kPanelInputInfo);
    auto *list = qobject_cast<CIPInfoDlg *>(Host().Panel(kPanelInputInfo));
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*list); })) << Where(*list);
    // Opened as the canvas's "Input Setting" opens it for a layer's source.
    const bool opened = test::OpenAndLook(
        [&] { list->ShowInputSignal(MakePortId(1, 2, 0x0100), 0); },
        [&](QWidget &signal) {
            EXPECT_EQ(&signal, list->SignalDlg());
            EXPECT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(signal); })) << Where(signal);
            EXPECT_TRUE(InsideWorkArea(signal)) << Where(signal) << " covers the band below the work area";
        });
    EXPECT_TRUE(opened);
}

// Shorter than its page there, the input signal window scrolls: the lowest
// of its controls comes into sight, in front where the operator clicks.
TEST_F(WindowPlacementX11Test, TheInputSignalWindowScrollsToItsLowestControl)
{
    Start();
    ClickBar(kPanelInputInfo);
    auto *list = qobject_cast<CIPInfoDlg *>(Host().Panel(kPanelInputInfo));
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    list->ShowInputSignal(MakePortId(1, 2, 0x0100), 0);
    CIPSIGNALINFODlg *signal = list->SignalDlg();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(signal));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*signal) && InsideWorkArea(*signal); }))
        << Where(*signal);
    auto *scroller = signal->findChild<QScrollArea *>();
    ASSERT_TRUE(scroller);
    QWidget *view = scroller->viewport();
    QWidget *page = scroller->widget();
    QWidget *lowest = nullptr;
    for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisible() && !control->testAttribute(Qt::WA_TransparentForMouseEvents)
            && (!lowest || control->geometry().bottom() > lowest->geometry().bottom()))
            lowest = control;
    ASSERT_TRUE(lowest);
    const auto inSight = [&] {
        return view->rect().contains(QRect(lowest->mapTo(view, QPoint(0, 0)), lowest->size()));
    };
    QScrollBar *bar = scroller->verticalScrollBar();
    for (int click = 0; click < 200 && !inSight() && bar->isVisible() && bar->value() < bar->maximum(); ++click)
        ASSERT_TRUE(test::ClickAsOperator(bar, QPoint(bar->width() / 2, bar->height() - 3)));
    ASSERT_TRUE(inSight()) << Where(*signal) << " " << lowest->metaObject()->className();
    EXPECT_TRUE(test::EventuallyWithEvents([&] {
        const QWidget *top = QApplication::widgetAt(lowest->mapToGlobal(lowest->rect().center()));
        return top && (top == lowest || lowest->isAncestorOf(top));
    }));
}

// Beside the bar on a screen narrower than its layout, the multi-preview
// panel scrolls sideways to its port strip, and a port there answers a click.
TEST_F(WindowPlacementX11Test, TheMultiPreviewPanelScrollsToItsPortStrip)
{
    Start();
    ClickBar(kPanelMultiPreview);
    auto *panel = qobject_cast<CMPIPDlg *>(Host().Panel(kPanelMultiPreview));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*panel) && InsideWorkArea(*panel); }))
        << Where(*panel);
    QScrollBar *bar = panel->ScrollBar();
    if (panel->width() >= CMPIPDlg::kLayoutWidth) {
        EXPECT_FALSE(bar->isVisible());
        return; // the whole layout in sight
    }
    ASSERT_TRUE(bar->isVisible()) << Where(*panel);
    for (int click = 0; click < 200 && bar->value() < bar->maximum(); ++click)
        ASSERT_TRUE(test::ClickAsOperator(bar, QPoint(bar->width() - 3, bar->height() / 2)));
    ASSERT_EQ(bar->value(), bar->maximum());
    // The port strip's button, where the scrolled panel shows it.
    const QRect port = panel->PortRect(0).translated(-bar->value(), 0);
    ASSERT_TRUE(panel->rect().contains(port)) << Where(*panel);
    ASSERT_TRUE(test::ClickAsOperator(panel, port.center()));
    EXPECT_EQ(panel->Editor().SelectedPort(), 0);
}

// Beside the navigation bar on a screen narrower than the input list's cells
// (a row of four inputs), the list takes the room up to the screen's edge, so
// its fourth column is in sight as far as the screen allows.
TEST_F(WindowPlacementX11Test, TheInputListTakesTheRoomBesideTheBarUpToItsCells)
{
    prepare();
    InitLanguage(language);
    startWindow();
    ShowProgram();
    InputTable &inputs = services->inputs();
    inputs.AllocInputTable(4);
    auto *list = qobject_cast<CIPInfoDlg *>(Host().Panel(kPanelInputInfo));
    ASSERT_TRUE(list);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const _PORT_INFO port{MakePortId(int(i), 1, 0x1000), i, 4, {}};
        inputs.SetInputPortInfo(port);
        Host().AddInputPort(port);
        list->LayoutInputCells(port);
    }
    ClickBar(kPanelInputInfo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*list) && InsideWorkArea(*list); }))
        << Where(*list);
    const int fourthRight = list->CellClientRect(3).right();
    const auto roomTaken = [&] {
        return list->width() > fourthRight + 1 || FrameOf(*list).right() == UsableArea().right();
    };
    EXPECT_TRUE(test::EventuallyWithEvents(roomTaken))
        << Where(*list) << ", its fourth column ending at " << fourthRight;
}

// The main window restored or moved back while the input list is open
// (opened maximised, or moved): the list follows the work area to the place
// an opening there gives it, beside the navigation bar, never over the band
// below the work area or past its side.
TEST_F(WindowPlacementX11Test, TheOpenInputListFollowsTheWorkAreaWhenTheMainWindowChanges)
{
    Start(QStringLiteral("Russian"));
    auto *list = qobject_cast<CIPInfoDlg *>(Host().Panel(kPanelInputInfo));
    ASSERT_TRUE(list);
    const QRect restored = window->geometry();
    ClickBar(kPanelInputInfo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*list) && InsideWorkArea(*list); }))
        << Where(*list);
    const QRect home = list->geometry();
    ClickBar(kPanelInputInfo);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return HiddenOnTheServer(*list); }));
    // The window manager's maximise or move is done, and the work area laid out for it.
    const auto settled = [&](const std::function<bool()> &done) {
        return test::EventuallyWithEvents([&] { return done() && Host().width() == window->width(); });
    };
    const auto maximised = [&] { return window->isMaximized() && FrameOf(*window) == UsableArea(); };
    const auto movedRight = [&] { return window->geometry() == restored.translated(100, 0); };
    const struct {
        const char *name;
        std::function<void()> change;
        std::function<bool()> done;
    } cases[] = {
        {"maximised", [&] { window->showMaximized(); }, maximised},
        {"moved right", [&] { window->move(window->pos() + QPoint(100, 0)); }, movedRight},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " on " << UsableArea().width() << "x" << UsableArea().height());
        c.change();
        ASSERT_TRUE(settled(c.done)) << "main window at " << Where(*window);
        ClickBar(kPanelInputInfo);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*list) && InsideWorkArea(*list); }))
            << Where(*list);
        window->showNormal();
        window->setGeometry(restored);
        ASSERT_TRUE(settled([&] { return !window->isMaximized() && window->geometry() == restored; }))
            << "main window at " << Where(*window);
        EXPECT_TRUE(test::EventuallyWithEvents([&] { return list->geometry() == home; }))
            << Where(*list) << ", opened there at " << home.x() << "," << home.y() << " " << home.width() << "x"
            << home.height();
        ClickBar(kPanelInputInfo);
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return HiddenOnTheServer(*list); }));
    }
}

// A panel the operator moved aside is shown again where it was left, not at
// its place in the work area: as first placed, and after it followed the
// work area (placed again while it was already on the screen).
TEST_F(WindowPlacementX11Test, APanelMovedAsideComesBackWhereItWasLeft)
{
    ExpectAPanelMovedAsideComesBack(false);
}

TEST_F(WindowPlacementX11Test, APanelThatFollowedTheWorkAreaAndWasMovedAsideComesBackWhereItWasLeft)
{
    ExpectAPanelMovedAsideComesBack(true);
}

void WindowPlacementX11Test::ExpectAPanelMovedAsideComesBack(bool workAreaMoved)
{
    ASSERT_TRUE(server.Usable());
    Start();
    QWidget *panel = Host().Panel(kPanelLayerInfo);
    ASSERT_TRUE(panel);
    ClickBar(kPanelLayerInfo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Framed and placed: the panel as the operator first sees it.
    ASSERT_TRUE(server.WindowManagerDone());
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(*panel); })) << Where(*panel);
    const auto shownAt = [&](QPoint place) { return panel->pos() == place && server.PlaceOf(*panel) == place; };
    if (workAreaMoved) {
        // The main window dragged by its title bar: the panel, where it was
        // put, follows the work area.
        const QPoint before = panel->pos();
        DragByTitleBar(*window, QPoint(40, 0));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(test::EventuallyWithEvents(
            [&] { return panel->pos() != before && shownAt(panel->pos()) && PlacedClear(*panel); }))
            << Where(*panel);
    }
    const QPoint home = panel->pos();
    // Dragged by its caption 150 pixels to the left.
    const QPoint aside = home - QPoint(150, 0);
    DragByCaption(*panel, aside - home);
    ASSERT_FALSE(HasFatalFailure());
    for (int round = 0; round < 2; ++round) {
        ClickBar(kPanelLayerInfo);
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return HiddenOnTheServer(*panel); }));
        ClickBar(kPanelLayerInfo);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        EXPECT_TRUE(test::EventuallyWithEvents([&] { return shownAt(aside); })) << Where(*panel) << " round " << round;
    }
}

// Layer Information's "Background Mode" box.
CDropButton *BackModeBox(CMediaInfoDlg &side)
{
    for (CDropButton *box : side.LayerInfo().findChildren<CDropButton *>())
        if (box->ControlIdValue() == CLayerInfoDlg::kDropBackMode)
            return box;
    return nullptr;
}

// Sees a widget's mouse presses handled (the event passed on to it).
struct PressWatch : QObject {
    explicit PressWatch(QWidget &widget) : watched(&widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched && event->type() == QEvent::MouseButtonPress) {
            // Handled once this returns and the widget has had it: seen
            // at the next turn of the event loop.
            QMetaObject::invokeMethod(this, [this] { handled = true; }, Qt::QueuedConnection);
        }
        return false;
    }
    QObject *watched;
    bool handled = false;
};

void WindowPlacementX11Test::DragByCaption(QWidget &panel, QPoint travel, const std::function<void()> &pressed)
{
    const std::optional<QPoint> start = server.PlaceOf(panel);
    ASSERT_TRUE(start);
    // A point of the strip clear of its corners, of any control on it and
    // of the navigation bar in front of it.
    std::optional<QPoint> grip;
    for (int x = kPanelCornerReach + 10; x < panel.width() - kPanelCornerReach && !grip; x += 10)
        if (const QPoint at(x, kPanelCaptionHeight / 2); !panel.childAt(at) && server.Shows(panel, *start + at))
            grip = at;
    ASSERT_TRUE(grip) << Where(panel) << " has no free point on its caption strip";
    const QSize size = panel.size();
    server.MoveTo(*start + *grip);
    test::GrabWatch grab(panel);
    PressWatch press(panel);
    server.Press();
    // The press handled where the program then had the panel.
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return press.handled; }));
    if (pressed)
        pressed();
    const bool started = test::EventuallyWithEvents([&] { return grab.Taken(); });
    if (started)
        server.MoveTo(*start + *grip + travel);
    server.Release();
    ASSERT_TRUE(started) << "a press on the caption strip of " << Where(panel) << " started nothing";
    const auto moved = [&] {
        return server.PlaceOf(panel) == *start + travel && panel.geometry() == QRect(*start + travel, size);
    };
    ASSERT_TRUE(test::EventuallyWithEvents(moved))
        << "dragged from " << start->x() << "," << start->y() << " " << size.width() << "x" << size.height() << " by "
        << travel.x() << "," << travel.y() << ": " << Where(panel);
}

void WindowPlacementX11Test::DragByTitleBar(QWidget &framed, QPoint travel)
{
    const std::optional<QPoint> start = server.PlaceOf(framed);
    ASSERT_TRUE(start);
    const int titleBar = framed.windowHandle()->frameMargins().top();
    ASSERT_GT(titleBar, 0) << Where(framed) << " has no title bar";
    // The middle of the title bar, clear of its buttons at the ends.
    const QPoint grip = *start + QPoint(framed.width() / 2, -titleBar / 2);
    ASSERT_TRUE(server.Shows(framed, grip)) << Where(framed) << ": its title bar is covered";
    // Each step handled by the window manager before the next: the press,
    // a first motion that starts its move, the rest of the way.
    server.MoveTo(grip);
    server.Press();
    ASSERT_TRUE(server.WindowManagerDone());
    server.MoveTo(grip + travel / 2);
    ASSERT_TRUE(server.WindowManagerDone());
    server.MoveTo(grip + travel);
    ASSERT_TRUE(server.WindowManagerDone());
    server.Release();
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        return server.PlaceOf(framed) == *start + travel && framed.geometry().topLeft() == *start + travel;
    })) << "dragged from " << start->x() << "," << start->y() << " by " << travel.x() << "," << travel.y() << ": "
        << Where(framed);
}

// What the window manager reports of a freshly opened panel after framing it.
enum class LaterReports {
    // Nothing: what the placer checks as the panel is framed and first shown.
    None,
    // Once, late, the frame at the screen's corner as it read while framing.
    CornerOnce,
    // The corner, and the corner again before the window manager has taken
    // the place the program asked for after the first: the toolkit turns the
    // second into no move, as the place is the one it last heard of.
    CornerAgainUnanswered,
};

// Each captionless panel, freshly opened from the navigation bar, is used
// where the screen shows it, with the server's own pointer as the operator's
// mouse: Layer Information's "Background Mode" list opens under its box, and
// the first drag of the caption strip moves the panel by the pointer's travel.
// The window manager's report of where a panel is can be one it gave while
// still framing the panel (the frame at the screen's corner); it comes as
// the window manager frames the panel, or late, after the first paint, or
// again while the window manager is busy (held still, the program's requests
// waiting, until the operator has pressed the caption).
struct WindowPlacementX11FreshPanelTest : WindowPlacementX11Test, testing::WithParamInterface<LaterReports> {
    test::WindowManagerPause managerBusy;

    // A report of the window at the screen's corner, as a window system gives one.
    void ReportCornerPlace(QWidget &panel)
    {
        test::SentReportWatch report(panel);
        ASSERT_TRUE(server.ReportPlace(panel, QPoint(0, 0)));
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return report.Seen(); }));
    }

    void ReportLater(QWidget &panel)
    {
        switch (GetParam()) {
        case LaterReports::None: break;
        case LaterReports::CornerOnce: ReportCornerPlace(panel); break;
        case LaterReports::CornerAgainUnanswered:
            ASSERT_TRUE(managerBusy.Hold());
            ReportCornerPlace(panel);
            ASSERT_FALSE(HasFatalFailure());
            ReportCornerPlace(panel);
            // Shifted, the operator's presses reach the program meanwhile: the
            // window manager takes plain ones first, and held, would keep them.
            server.HoldShift(true);
            break;
        }
    }

    // The program maps the panel's points from where the screen shows it.
    void ExpectKnownWhereShown(QWidget &panel)
    {
        const auto known = [&] { return server.PlaceOf(panel) == panel.mapToGlobal(QPoint(0, 0)); };
        EXPECT_TRUE(test::EventuallyWithEvents(known))
            << "the screen shows " << Where(panel) << ", the program maps it from "
            << panel.mapToGlobal(QPoint(0, 0)).x() << "," << panel.mapToGlobal(QPoint(0, 0)).y();
    }

    // The operator's click where the screen shows the drop list's box: the
    // list opens on the screen under it.
    void ExpectDropListUnderItsBox(CDropButton &box)
    {
        const std::optional<QPoint> boxAt = server.ScreenPointOf(box, QPoint(0, 0));
        ASSERT_TRUE(boxAt);
        server.MoveTo(*boxAt + box.rect().center());
        server.Press();
        server.Release();
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return box.IsDropped(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.Popup()));
        // Its one-pixel frame starts on the box's last row.
        const QPoint wanted = *boxAt + QPoint(-1, box.height() - 1);
        EXPECT_EQ(server.PlaceOf(*box.Popup()), wanted)
            << "the list of a box at " << boxAt->x() << "," << boxAt->y() << " opened at " << box.Popup()->x() << ","
            << box.Popup()->y();
        box.HideDropList();
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return !box.IsDropped(); }));
    }

    // The operator presses the caption strip where the screen shows it and
    // drags: the window manager moves the panel by the pointer's travel.
    void ExpectCaptionDragMoves(QWidget &panel)
    {
        const std::optional<QPoint> start = server.PlaceOf(panel);
        ASSERT_TRUE(start);
        // Towards the screen's middle: the window manager holds a window back
        // at the screen's edges.
        const QPoint middle = UsableArea().center() - QRect(*start, panel.size()).center();
        const QPoint travel(middle.x() < 0 ? -40 : 40, middle.y() < 0 ? -30 : 30);
        // Once the press is handled, the window manager, if busy, goes on.
        DragByCaption(panel, travel, [&] {
            server.HoldShift(false);
            managerBusy.Resume();
        });
    }
};

INSTANTIATE_TEST_SUITE_P(Reports, WindowPlacementX11FreshPanelTest,
                         testing::Values(LaterReports::None, LaterReports::CornerOnce,
                                         LaterReports::CornerAgainUnanswered),
                         [](const testing::TestParamInfo<LaterReports> &info) {
                             switch (info.param) {
                             case LaterReports::None: return "NoReportAfterTheFraming";
                             case LaterReports::CornerOnce: return "ACornerReportAfterTheFraming";
                             case LaterReports::CornerAgainUnanswered: return "TheCornerAgainBeforeTheAnswer";
                             }
                             return "";
                         });

TEST_P(WindowPlacementX11FreshPanelTest, ADropListOpensUnderItsBoxAndTheFirstCaptionDragMovesThePanel)
{
    ASSERT_TRUE(server.Usable());
    if (GetParam() == LaterReports::CornerAgainUnanswered) {
        ASSERT_TRUE(managerBusy.Found());
    }
    Start();
    for (const PanelType type : kEveryPanel) {
        SCOPED_TRACE(testing::Message() << "panel " << type << " on " << UsableArea().width() << "x"
                                        << UsableArea().height());
        QWidget *panel = Host().Panel(type);
        ASSERT_NE(panel, nullptr);
        ClickBar(type);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        ASSERT_TRUE(server.WindowManagerDone());
        ReportLater(*panel);
        ASSERT_FALSE(HasFatalFailure());
        ExpectKnownWhereShown(*panel);
        if (type == kPanelLayerInfo) {
            auto *side = qobject_cast<CMediaInfoDlg *>(panel);
            ASSERT_TRUE(side);
            auto *box = BackModeBox(*side);
            ASSERT_TRUE(box);
            // Scrolled into sight as the operator scrolls, where the panel is short.
            auto *pages = side->findChild<QScrollArea *>();
            ASSERT_TRUE(pages);
            QScrollBar *bar = pages->verticalScrollBar();
            const auto inSight = [&] {
                const QRect shown(box->mapTo(pages->viewport(), QPoint(0, 0)), box->size());
                return pages->viewport()->rect().contains(shown);
            };
            for (int click = 0; click < 200 && !inSight() && bar->isVisible() && bar->value() < bar->maximum(); ++click)
                ASSERT_TRUE(test::ClickAsOperator(bar, QPoint(bar->width() / 2, bar->height() - 3)));
            ASSERT_TRUE(inSight());
            ExpectDropListUnderItsBox(*box);
        }
        ExpectCaptionDragMoves(*panel);
        if (HasFailure())
            return; // the first panel misjudged says it all, the others would wait as long
        ClickBar(type);
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return HiddenOnTheServer(*panel); }));
    }
}

TEST_F(WindowPlacementX11Test, EachWindowOfTheMenuOpensOnTheScreenClearOfTheMenuAndTheNavigationBar)
{
    Start();
    // The matrix item waits for a processor that has a matrix.
    window->Menu().EnableMatrixSetting(true);
    const test::MenuWindowItem items[] = {{"New Project", MainMenu::kNewProject},
                                          {"Open Project", MainMenu::kOpenProject},
                                          {"Preset Cfg", MainMenu::kPresetCfg},
                                          {"Firmware update", MainMenu::kFirmwareUpdate},
                                          {"Caption Setting", MainMenu::kCaptionSetting},
                                          {"Matrix Setting", MainMenu::kMatrixSetting},
                                          {"Output Management", MainMenu::kOutputManagement},
                                          {"Background Selection", MainMenu::kBackgroundSelection},
                                          {"Background Setting", MainMenu::kBackgroundSetting},
                                          {"Custom Schedule", MainMenu::kCustomSchedule, true},
                                          {"Run Schedule", MainMenu::kRunSchedule, true},
                                          {"Network", MainMenu::kNetwork},
                                          {"COM Connection", MainMenu::kComConnection},
                                          {"About", MainMenu::kAbout}};
    for (const auto &item : items) {
        SCOPED_TRACE(testing::Message() << item.name << " on " << UsableArea().width() << "x" << UsableArea().height());
        ASSERT_TRUE(window->Menu().Item(item.item));
        bool clicked = false;
        const bool opened = test::OpenAndLook(
            [&] { clicked = test::ClickMenuWindowItem(window->Menu(), item); },
            [&](QWidget &w) {
                EXPECT_TRUE(test::EventuallyWithEvents([&] { return PlacedClear(w); })) << Where(w);
                // Nothing of it shut off by the size it was given.
                EXPECT_TRUE(w.size().expandedTo(w.minimumSize()) == w.size()) << Where(w);
                EXPECT_FALSE(FrameOf(w).intersects(Band())) << Where(w) << " covers the band below the work area";
            });
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(opened);
    }
}

TEST_F(WindowPlacementX11Test, AMessageBoxAskedFromAPanelIsCentredOverIt)
{
    Start();
    SetMessageResponder({}); // real boxes
    // Asked at once after the panel opens, while the window manager may
    // still be framing the panel: the box goes where the panel is, not where
    // its half-made frame reads. Each round maps the panel anew.
    const PanelType panels[] = {kPanelLayerInfo, kPanelOutputInfo, kPanelInputInfo, kPanelNetworkInputs};
    for (int round = 0; round < 3; ++round) {
        for (const PanelType type : panels) {
            SCOPED_TRACE(testing::Message() << "panel " << type << " round " << round << " on "
                                            << UsableArea().width() << "x" << UsableArea().height());
            QWidget *panel = Host().Panel(type);
            ASSERT_NE(panel, nullptr);
            ClickBar(type);
            const bool asked = test::OpenAndLook(
                [&] { ShowMessage(panel, QStringLiteral("Udp connect failed"), QString()); },
                [&](QWidget &box) {
                    EXPECT_TRUE(qobject_cast<QMessageBox *>(&box)) << Where(box);
                    // Its frame is centred: its client lies lower by half its title bar.
                    // (Wrong places are hundreds of pixels off: the panel's corner,
                    // or the screen's corner where the program thought the panel was.)
                    const auto centred = [&] {
                        const QPoint off = box.geometry().center() - panel->geometry().center();
                        return std::abs(off.x()) <= 4 && off.y() >= -4 && off.y() <= 24 && PlacedClear(box);
                    };
                    EXPECT_TRUE(test::EventuallyWithEvents(centred)) << Where(box) << " over " << Where(*panel);
                });
            EXPECT_TRUE(asked);
            ClickBar(type);
            ASSERT_TRUE(test::EventuallyWithEvents([&] { return HiddenOnTheServer(*panel); }));
        }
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
    // The window manager raises it as a real click does.
    window->raise();
    EXPECT_TRUE(test::EventuallyWithEvents(barOnTop));
    window->Busy().Show(BusyWait::Search, QStringLiteral("busy"));
    window->Busy().End(BusyWait::Search);
    EXPECT_TRUE(test::EventuallyWithEvents([&] { return window->isEnabled(); }));
    EXPECT_TRUE(test::EventuallyWithEvents(barOnTop));

    // A dialog of the main window (a modal one above all) raises it too: the
    // bar stays in sight while the dialog is open (inert while it is modal)
    // and after it closes.
    const struct {
        const char *name;
        int item;
    } dialogs[] = {{"Network", MainMenu::kNetwork},
                   {"COM Connection", MainMenu::kComConnection},
                   {"Change Password", MainMenu::kChangePassword},
                   {"New Project", MainMenu::kNewProject},
                   {"About", MainMenu::kAbout}};
    ASSERT_TRUE(services->users().SetNoPasswordPrompt(1)); // "Change Password" is offered
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        const bool opened = test::OpenAndLook(
            [&] { test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(dialog.item)); },
            [&](QWidget &w) { EXPECT_TRUE(test::EventuallyWithEvents(barOnTop)) << Where(w); });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(test::EventuallyWithEvents(barOnTop));
    }
}

} // namespace
} // namespace slate
