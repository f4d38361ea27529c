// A language switch by the menu, with the panels open: what the screen shows
// afterwards is what a full repaint would show (nothing left unpainted by a
// switch that repaints only what changed), and the navigation bar's captions
// and the layer list's headings fit in each language; after the first
// switch to the taller script, switching moves nothing in the window and
// repaints no panel whole.
#include "ShownWindowFixture.h"

#include "controls/CGdipButton.h"
#include "controls/CHeaderCtrlCl.h"
#include "controls/CListCtrlCl.h"
#include "device/files/LanguageFile.h"
#include "layers/LayerRowTexts.h"
#include "shell/StatusArea.h"
#include "shell/menu/MainMenu.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <map>
#include <vector>
#include <string>

namespace slate::test {
namespace {

struct LanguageSwitchTest : testing_support::ShownWindowFixture {
    CListCtrlCl *LayerList()
    {
        return host().Panel(kPanelLayerList)->findChild<CListCtrlCl *>(QStringLiteral("LayerList"));
    }
    // Where the main window's controls, the panels and every native window in
    // it lie. The status labels are left out: their width follows their texts.
    std::map<QWidget *, QRect> Geometries()
    {
        std::map<QWidget *, QRect> where;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            const bool placedByWindow = w->parentWidget() == window.get() && w != &window->Status();
            if (w->isVisible() && w->window() == window.get() && (placedByWindow || w->internalWinId()))
                where[w] = w->geometry();
        }
        for (int type = 0; type < kPanelCount; ++type)
            if (QWidget *panel = host().Panel(PanelType(type)))
                where[panel] = panel->geometry();
        return where;
    }
};

// The window's pixels as its backing store holds them.
QImage Shown(QWidget *window)
{
    return window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
}

struct SwitchCase {
    int menuItem;
    const char *language;
};

// Russian is left and entered from both other languages; Russian and English
// keep the menu bar's height, so nothing moves and only what changed is repainted.
const SwitchCase kSwitches[] = {
    {MainMenu::kLanguageChinese, "Chinese"}, {MainMenu::kLanguageRussian, "Russian"},
    {MainMenu::kLanguageEnglish, "English"}, {MainMenu::kLanguageRussian, "Russian"},
    {MainMenu::kLanguageChinese, "Chinese"}, {MainMenu::kLanguageEnglish, "English"},
};

TEST_F(LanguageSwitchTest, AfterASwitchTheScreenShowsWhatAFullRepaintWould)
{
    // Its lamps blink on a timer: a compare with a later repaint would catch the blink.
    window->Status().Stop();
    for (int type = 0; type < kPanelCount; ++type)
        ASSERT_TRUE(OpenPanel(PanelType(type))) << type;
    QWidget *bar = window->NavigationBar();
    for (const SwitchCase &to : kSwitches) {
        SCOPED_TRACE(to.language);
        ASSERT_TRUE(SwitchByMenu(to.menuItem));
        ASSERT_EQ(GetCurLanguage(), QString::fromLatin1(to.language));
        QApplication::processEvents();
        // The panels are windows of their own: their captions and labels
        // repaint only where their texts lie.
        std::vector<QWidget *> windows{window.get(), bar};
        for (int type = 0; type < kPanelCount; ++type)
            if (QWidget *panel = host().Panel(PanelType(type)); panel && panel->isWindow() && panel->isVisible())
                windows.push_back(panel);
        for (QWidget *w : windows) {
            const QImage shown = Shown(w);
            ASSERT_FALSE(shown.isNull());
            w->repaint();
            EXPECT_TRUE(shown == Shown(w)) << w->metaObject()->className();
        }
    }
}

std::string Described(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST_F(LanguageSwitchTest, LaterSwitchesMoveNothingInTheWindow)
{
    for (int type = 0; type < kPanelCount; ++type)
        ASSERT_TRUE(OpenPanel(PanelType(type))) << type;
    // The first switch to the taller script may grow the menu bar, once.
    ASSERT_TRUE(SwitchByMenu(MainMenu::kLanguageChinese));
    QApplication::processEvents();
    const QRect workArea = window->WorkAreaRect();
    const std::map<QWidget *, QRect> before = Geometries();
    for (const SwitchCase &to : {SwitchCase{MainMenu::kLanguageEnglish, "English"},
                                 SwitchCase{MainMenu::kLanguageChinese, "Chinese"},
                                 SwitchCase{MainMenu::kLanguageEnglish, "English"}}) {
        SCOPED_TRACE(to.language);
        ASSERT_TRUE(SwitchByMenu(to.menuItem));
        ASSERT_EQ(GetCurLanguage(), QString::fromLatin1(to.language));
        QApplication::processEvents();
        EXPECT_EQ(Described(window->WorkAreaRect()), Described(workArea));
        for (const auto &[w, rect] : Geometries()) {
            const auto was = before.find(w);
            ASSERT_NE(was, before.end()) << w->metaObject()->className();
            EXPECT_EQ(Described(rect), Described(was->second)) << w->metaObject()->className();
        }
    }
}

// What each panel's window repaints, itself and its children, while installed.
struct PaintedArea : QObject {
    explicit PaintedArea(std::map<QWidget *, QRegion> &painted) : painted(painted)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~PaintedArea() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType() || event->type() != QEvent::Paint) // the thread hops' events unread
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *window = widget->window();
        const auto at = painted.find(window);
        if (at != painted.end())
            at->second += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(window, QPoint(0, 0)));
        return false;
    }
    std::map<QWidget *, QRegion> &painted;
};

long long Pixels(const QRegion &region)
{
    long long pixels = 0;
    for (const QRect &r : region)
        pixels += static_cast<long long>(r.width()) * r.height();
    return pixels;
}

TEST_F(LanguageSwitchTest, ASwitchRepaintsOnlyWhatChangedInEachPanel)
{
    window->Status().Stop();
    for (int type = 0; type < kPanelCount; ++type)
        ASSERT_TRUE(OpenPanel(PanelType(type))) << type;
    // The first switch to the taller script may grow the menu bar and move the work area, once.
    ASSERT_TRUE(SwitchByMenu(MainMenu::kLanguageChinese));
    QApplication::processEvents();
    for (const SwitchCase &to : {SwitchCase{MainMenu::kLanguageEnglish, "English"},
                                 SwitchCase{MainMenu::kLanguageRussian, "Russian"},
                                 SwitchCase{MainMenu::kLanguageChinese, "Chinese"}}) {
        SCOPED_TRACE(to.language);
        std::map<QWidget *, QRegion> painted;
        // Left out: the layer list's columns and the layer panel's rows follow
        // the widths of their headings and labels, so they move with a language.
        for (int type = 0; type < kPanelCount; ++type)
            if (QWidget *panel = host().Panel(PanelType(type));
                panel && panel->isWindow() && panel->isVisible() && type != kPanelLayerList && type != kPanelLayerInfo)
                painted[panel] = QRegion();
        ASSERT_FALSE(painted.empty());
        {
            PaintedArea watch(painted);
            ASSERT_TRUE(SwitchByMenu(to.menuItem));
            QApplication::processEvents();
        }
        // A panel's captions, tabs and labels change; its pictures, lists and boxes do not.
        for (const auto &[panel, region] : painted) {
            const long long whole = static_cast<long long>(panel->width()) * panel->height();
            EXPECT_LT(Pixels(region), whole / 2)
                << panel->metaObject()->className() << " repainted " << Pixels(region) << " of " << whole;
        }
    }
}

// The largest caption size from 18 pixels down to 10 that fits the button.
int FittingPixelSize(const CGdipButton &button, const QFont &base)
{
    QFont font = base;
    for (int size = 18; size > 10; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(button.text()) <= button.width() - 8)
            return size;
    }
    return 10;
}

TEST_F(LanguageSwitchTest, CaptionsAndHeadingsFitInEachLanguage)
{
    ASSERT_TRUE(OpenPanel(kPanelLayerList));
    CListCtrlCl *list = LayerList();
    ASSERT_NE(list, nullptr);
    const CNavigationDlg &nav = *window->NavigationBar();
    for (const SwitchCase &to : kSwitches) {
        SCOPED_TRACE(to.language);
        ASSERT_TRUE(SwitchByMenu(to.menuItem));
        QApplication::processEvents();
        // Sizes found again when the language comes back are those measured afresh.
        for (int type = 0; type < CNavigationDlg::kButtonCount; ++type) {
            const CGdipButton &button = *nav.Button(type);
            EXPECT_EQ(button.font().pixelSize(), FittingPixelSize(button, button.font()))
                << button.text().toStdString();
        }
        const QFontMetrics heading(list->Header()->HeadingFont());
        for (int column = 0; column < kLayerColumnCount; ++column) {
            const QString expected = LoadLangString(QStringLiteral("IDS_LAYERLIST_COL%1").arg(column));
            ASSERT_FALSE(expected.isEmpty()) << column;
            EXPECT_EQ(list->Header()->Heading(column), expected);
            EXPECT_GE(list->columnWidth(column), heading.horizontalAdvance(expected)) << expected.toStdString();
            EXPECT_GE(list->Header()->height(), heading.height()) << expected.toStdString();
        }
    }
}

} // namespace
} // namespace slate::test
