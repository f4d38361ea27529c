/*
 * Exercises the main window's work area through its real widgets. It covers the output and layer
 * tabs, the lock button's preview, the per-type port layer limit, logout, and read-back reports
 * drawn on the canvas with drags written back to layer records. It also covers when the navigation
 * bar opens, how its captions are fitted, and the connect button's release when nothing answers.
 * Each test gets a prepared, started window from SetUp. FirstPaintAndShow records, through an
 * event filter, whether the main window painted before the bar showed.
 */
#include "ShellFixture.h"

#include "controls/CGdipButton.h"
#include "device/files/UserStore.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "shell/WorkAreaModelLinks.h"
#include "shell/sync/DeviceModel.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CaptionSizes.h"

#include <QFontMetrics>

#include <algorithm>
#include <string>
#include <vector>

using namespace slate;
using namespace slate::testing_support;

namespace {

// The first paint of one widget and the first show of another, in the order they came.
class FirstPaintAndShow : public QObject {
public:
    // Installs itself as the filter on both widgets; Qt removes a filter when its object is
    // destroyed, so a stack instance needs no cleanup.
    FirstPaintAndShow(QWidget &painted, QWidget &shown) : m_painted(&painted), m_shown(&shown)
    {
        painted.installEventFilter(this);
        shown.installEventFilter(this);
    }
    // Holds at most "painted" and "shown", each once, in the order first seen.
    std::vector<std::string> order;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_painted && event->type() == QEvent::Paint)
            note("painted");
        else if (watched == m_shown && event->type() == QEvent::Show)
            note("shown");
        // Returning false passes every event on, so watching changes neither painting nor showing.
        return false;
    }

private:
    void note(const std::string &what)
    {
        // Repeats are dropped: paint, paint, show, paint still gives {"painted", "shown"}.
        if (std::find(order.begin(), order.end(), what) == order.end())
            order.push_back(what);
    }
    // Kept only to compare against the watched object; never dereferenced.
    QObject *m_painted;
    QObject *m_shown;
};

struct WorkAreaTabsTest : ShellFixture {
    // host() and canvas() dereference the work area, so they work only after startWindow() has run
    // here.
    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        startWindow();
    }
    COPInfoDlg &host() { return *window->WorkArea(); }
    CanvasModel &canvas() { return host().PaintDlg()->canvas().model(); }
};

TEST_F(WorkAreaTabsTest, TabsSwitchTheViewAndTheFirstViewIsOutputs)
{
    EXPECT_EQ(host().ViewMode(), kViewOutputSetting);
    // Clicking the layer tab changes both the host's and the paint dialog's view mode; the tab
    // buttons then behave as a pair with only one checked.
    QTest::mouseClick(window->control(COrrin_SlateDlg::kTabLayer), Qt::LeftButton);
    EXPECT_EQ(host().ViewMode(), kViewLayerSetting);
    EXPECT_EQ(host().PaintDlg()->ViewMode(), kViewLayerSetting);
    auto *layerTab = window->controlAs<CGdipButton>(COrrin_SlateDlg::kTabLayer);
    auto *outputTab = window->controlAs<CGdipButton>(COrrin_SlateDlg::kTabOutput);
    EXPECT_TRUE(layerTab->GetChecked());
    EXPECT_FALSE(outputTab->GetChecked());
    QTest::mouseClick(outputTab, Qt::LeftButton);
    EXPECT_EQ(host().ViewMode(), kViewOutputSetting);
    EXPECT_TRUE(outputTab->GetChecked());
    EXPECT_FALSE(layerTab->GetChecked());
}

TEST_F(WorkAreaTabsTest, LockClickedTwiceLocksThenUnlocksTheLayersOnly)
{
    CCell *layer = canvas().AddLayerCell(100, 100, 0, 0, "Layer-1", 0, 0x0001, 0);
    CCell *screen = canvas().AddScreenCell(1920, 1080, "Screen-1", 0, 0, 0x0200);
    QWidget *lock = window->control(COrrin_SlateDlg::kLockButton);
    // Preview reaches layer cells only: the screen cell added beside the layer stays out of it.
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_TRUE(host().PaintDlg()->LayerPreview());
    EXPECT_TRUE(layer->m_bPreviewMode);
    EXPECT_FALSE(screen->m_bPreviewMode);
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_FALSE(host().PaintDlg()->LayerPreview());
    EXPECT_FALSE(layer->m_bPreviewMode);
}

TEST_F(WorkAreaTabsTest, PortLayerLimitPerOutputType)
{
    canvas().SetZooms({1, 1}, {1, 1});
    canvas().AddScreenCell(1920, 1080, "AV", 0, 0, 0x0000);
    canvas().AddScreenCell(1920, 1080, "DP", 0, 2000, 0x2803);
    // Three layers lie over each screen: y 100 falls in the first screen (0 to 1080), y 2100 in
    // the second (from 2000).
    for (int i = 0; i < 3; ++i) {
        canvas().AddLayerCell(500, 500, 100 * i, 100, "", i, 0x0001, 0);
        canvas().AddLayerCell(500, 500, 100 * i, 2100, "", 10 + i, 0x0001, 0);
    }
    // With the same three layers on each screen, the limit is reported exceeded for 0x8000 but not
    // for 0x2803.
    EXPECT_TRUE(window->IsPortLayerLimitExceeded(0x8000));
    EXPECT_FALSE(window->IsPortLayerLimitExceeded(0x2803));
}

TEST_F(WorkAreaTabsTest, LogoutClosesThePanelsAndDisablesTheWorkArea)
{
    QWidget panel;
    // The stack panel is registered with the host; the last line unregisters it before the panel
    // is destroyed at scope end.
    host().SetPanel(kPanelLayerList, &panel);
    window->NavigationBar()->Button(kPanelLayerList)->SetChecked(true);
    panel.show();
    window->Logout();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(window->NavigationBar()->Button(kPanelLayerList)->GetChecked());
    EXPECT_FALSE(host().isEnabled());
    // Still usable: its buttons ask for the login.
    EXPECT_TRUE(window->NavigationBar()->isEnabled());
    host().SetPanel(kPanelLayerList, nullptr);
}

// A read-back's reports reach the canvas through the model; a layer moved on
// the canvas changes its record by the zoom.
TEST_F(WorkAreaTabsTest, ReadBackStateShowsOnTheCanvasAndEditsReachTheRecords)
{
    // Reports are fed by emitting the model's signals directly, with no device behind it.
    DeviceModel model(services->inputs(), services->outputs(), services->layers());
    ConnectWorkAreaToModel(model, host());
    OutputTable &outputs = services->outputs();
    outputs.AllocOutputTable(2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const _PORT_INFO port{PortId(0x0200 + i), i, 2, {}};
        outputs.SetOutputPortInfo(port);
        emit model.outputPortAdded(port);
    }
    _SCREEN_INFO screen = NewScreenInfo(1, 0x0200);
    screen.mosaicLeft = 1920, screen.mosaicTop = 1080;
    // The screen is placed on port 0x0200 at mosaic offset 1920, 1080.
    emit model.screenReported(screen);
    _LAYER_INFO &layer = *services->layers().FindLayer(4);
    layer.onOff = 1, layer.source = 0x1801;
    layer.HS = 2000, layer.VS = 1200, layer.HACTIVE = 1000, layer.VACTIVE = 500;
    emit model.layerWindowsRestored();

    QTest::mouseClick(window->control(COrrin_SlateDlg::kTabLayer), Qt::LeftButton);
    const CCell *screenItem = canvas().FindScreen(0x0200);
    const CCell *layerItem = canvas().FindLayer(4);
    ASSERT_TRUE(screenItem && layerItem);
    // The expected rects are a fifth of device units: 1920 x 1080 becomes 384 x 216. The layer at
    // 2000, 1200, sized 1000 x 500, spans 400..600 by 240..340.
    EXPECT_EQ(screenItem->m_rcCanvas, (EdgeRect{384, 216, 768, 432}));
    EXPECT_EQ(layerItem->m_rcCanvas, (EdgeRect{400, 240, 600, 340}));
    EXPECT_TRUE(screenItem->m_strLabel.startsWith("Screen-1:"));

    CPictureCtrl &control = host().PaintDlg()->canvas();
    // The press at 500, 300 lands inside the layer's rect. A 10 by 4 pixel drag times five gives
    // 50 and 20, so HS goes 2000 to 2050 and VS goes 1200 to 1220. The size is kept, and lastLeft
    // keeps the left from before the drag.
    QTest::mousePress(&control, Qt::LeftButton, {}, {500, 300});
    QTest::mouseMove(&control, {505, 300});
    QTest::mouseMove(&control, {510, 304});
    QTest::mouseRelease(&control, Qt::LeftButton, {}, {510, 304});
    // Lets anything the release posted run before the records are checked.
    QApplication::processEvents();
    EXPECT_EQ(layer.HS, 2050);
    EXPECT_EQ(layer.VS, 1220);
    EXPECT_EQ(layer.HACTIVE, 1000);
    EXPECT_EQ(layer.lastLeft, 2000);

    emit model.layerBlinkRequested(4);
    EXPECT_TRUE(control.blink().active());
    emit model.allScreensDeleted();
    EXPECT_TRUE(canvas().items().empty());
    // Empties the output table and layers this test filled.
    outputs.FreeOutputTable();
    services->layers().InitLayers();
}

// Fitting the bar's captions loads several fonts: the main window paints
// first, then the bar opens (at the first turn of the event loop when the
// main window is not shown, as the other tests here find it).
TEST_F(WorkAreaTabsTest, TheNavigationBarOpensOnceTheMainWindowHasPainted)
{
    CNavigationDlg &nav = *window->NavigationBar();
    // The filter is installed before show() so the first paint cannot be missed.
    FirstPaintAndShow seen(*window, nav);
    window->show();
    // Right after show() the bar is still hidden; it opens from the event loop, which qWaitFor
    // spins.
    EXPECT_FALSE(nav.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&nav] { return nav.isVisible(); }));
    EXPECT_EQ(seen.order, (std::vector<std::string>{"painted", "shown"}));
}

// The navigation bar fits its captions once it shows, and again on a language
// switch while it shows: no caption is wider than its button.
TEST_F(WorkAreaTabsTest, NavigationCaptionsFitTheirButtonsOnceShown)
{
    CNavigationDlg &nav = *window->NavigationBar();
    // A caption fits when its advance is at most its button's width less 8 px. A font of 10 px or
    // less passes whatever its width.
    const auto everyCaptionFits = [&nav] {
        for (int type = 0; type < CNavigationDlg::kButtonCount; ++type) {
            const CGdipButton *button = nav.Button(type);
            const QFont font = button->font();
            if (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(button->text()) > button->width() - 8)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor([&nav] { return nav.isVisible(); })); // opened by the start-up
    window->OnLanguage(QStringLiteral("Russian")); // the longest captions
    EXPECT_TRUE(everyCaptionFits());
    // Switching back and again checks that the fit is redone on each switch, not kept from the
    // first.
    window->OnLanguage(QStringLiteral("English"));
    EXPECT_TRUE(everyCaptionFits());
    window->OnLanguage(QStringLiteral("Russian"));
    EXPECT_TRUE(everyCaptionFits());
}

// The captions fitted ahead on a thread of their own are fitted as the
// window thread fits them, in each language.
TEST_F(WorkAreaTabsTest, NavigationCaptionsFittedAheadAreFittedAsOnTheWindowThread)
{
    CNavigationDlg &nav = *window->NavigationBar();
    for (const char *language : {"Russian", "Chinese", "English"}) {
        window->OnLanguage(QString::fromLatin1(language));
        // Each caption pairs a button's text with that button's current width, as fitted in this
        // language.
        std::vector<CaptionSizes::Caption> captions;
        for (int type = 0; type < CNavigationDlg::kButtonCount; ++type)
            captions.emplace_back(nav.Button(type)->text(), nav.Button(type)->width());
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(18);
        font.setBold(true);
        // The ahead measurement must give the same pixel size as FittedCaptionPixelSize for the
        // same font, text and width.
        CaptionSizes ahead(font);
        ahead.MeasureAhead(captions);
        for (const CaptionSizes::Caption &caption : captions)
            EXPECT_EQ(ahead.SizeOf(caption), FittedCaptionPixelSize(font, caption.first, caption.second))
                << language << ": " << caption.first.toStdString();
    }
}

// The work area's four buttons sit in the bottom band beside the tabs; a
// connect that finds no processor shows the button released again.
TEST_F(WorkAreaTabsTest, TheConnectButtonIsReleasedWhenNoProcessorAnswers)
{
    for (int id : {COPInfoDlg::kButtonLed, COPInfoDlg::kButtonMedia, COPInfoDlg::kButtonSend,
                   COPInfoDlg::kButtonConnect}) {
        CGdipButton *button = host().Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisibleTo(window.get()));
        // Moving by the parent's position puts the button in its grandparent's coordinates, where
        // WorkAreaRect and the tab's geometry are compared.
        const QRect band = button->geometry().translated(button->parentWidget()->pos());
        EXPECT_GT(band.top(), window->WorkAreaRect().bottom());
        EXPECT_FALSE(band.intersects(window->control(COrrin_SlateDlg::kTabLayer)->geometry()));
    }
    // Nothing listens on port 1 of this loopback address.
    services->link().SetPeerIp(QStringLiteral("127.0.27.1"));
    CGdipButton *connect = host().Button(COPInfoDlg::kButtonConnect);
    QTest::mouseClick(connect, Qt::LeftButton);
    // The button shows pressed at once. The failed connect then has up to 10 s to release it.
    EXPECT_TRUE(connect->GetChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connect->GetChecked(); }, 10000));
    EXPECT_FALSE(services->link().IsTcpConnected());
}

} // namespace
