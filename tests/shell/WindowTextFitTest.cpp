// No caption, label, list entry or column heading of a window an operator
// opens from the navigation bar or the main menu is cut, in any language.
#include "ShellFixture.h"
#include "support/MenuClicks.h"

#include "controls/CGdipButton.h"
#include "controls/CButtonST.h"
#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CHeaderCtrlCl.h"
#include "controls/CSxGroupBox.h"
#include "device/files/LanguageFile.h"
#include "device/files/UserStore.h"
#include "shell/CConnectionDlg.h"
#include "shell/menu/MainMenu.h"
#include "workarea/CBOXDialog.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using slate::testing_support::ShellFixture;

// A widget counts only if it is visible within its own top-level window and has a nonzero width,
// so hidden pages and collapsed widgets are skipped.
bool ShownInItsWindow(const QWidget *w)
{
    return w->isVisibleTo(w->window()) && w->width() > 0;
}

// One failure line: the window's class name, the widget's class name, then the quoted text.
std::string CutTextLine(const QWidget *w, const QString &text)
{
    return (w->window()->metaObject()->className() + QStringLiteral(" / ") + w->metaObject()->className()
            + QStringLiteral(": \"") + text + u'"')
        .toStdString();
}

// The widest of the lines split on '\n'. For "Save\nscene" that is the wider of the two words.
int LongestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Whether the glyphs of `text`, wrapped at word boundaries and centred in
// `box` as the skinned buttons draw it, all lie inside the box. The glyphs,
// not the line spacing: the Chinese fallback face's lines are taller than its
// characters, and a caption whose spacing overhangs the box is not cut.
bool GlyphsFitWrapped(const QFont &font, const QRect &box, QString text)
{
    // QTextLayout breaks lines only at QChar::LineSeparator, so forced breaks must be converted
    // first.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF fm(font);
    // height starts at minus the leading, so the first line sits at 0 and leading is added only
    // between lines: n lines take their heights plus (n-1) leadings.
    const qreal leading = std::max<qreal>(0, fm.leading());
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Centres the block vertically. The result is negative when the block is taller than the box,
    // and the first line's glyph top then falls above 0.
    const qreal top = (box.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Trailing spaces left on a wrapped line are not drawn as glyphs, and a line of only
        // spaces is skipped.
        const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
        if (shown.isEmpty())
            continue;
        // A line wider than the box holds a word that could not be wrapped, as with "Preview" in
        // 40 px.
        if (line.naturalTextWidth() > box.width())
            return false;
        // The tight rect is relative to the baseline, so it is moved by the centring offset, the
        // line's y and its ascent into box coordinates before it is checked against the box's top
        // and bottom.
        const QRectF glyphs = fm.tightBoundingRect(shown).translated(0, top + line.y() + line.ascent());
        if (glyphs.top() < 0 || glyphs.bottom() > box.height())
            return false;
    }
    return true;
}

// Every fault found under `root`, one line each.
std::vector<std::string> TextsCut(QWidget *root)
{
    std::vector<std::string> cut;
    // Three measures are used. Skinned buttons are checked by wrapped glyphs. Check and radio
    // boxes must have a size hint, indicator included, within their width. Other buttons must fit
    // their longest line within the contents width less 4 px.
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (button->text().isEmpty() || !ShownInItsWindow(button))
            continue;
        const QFontMetrics fm = button->fontMetrics();
        bool fits = true;
        if (qobject_cast<slate::CGdipButton *>(button) || qobject_cast<slate::CButtonST *>(button)) {
            fits = GlyphsFitWrapped(button->font(), button->contentsRect(), button->text());
        } else if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            fits = button->sizeHint().width() <= button->width();
        } else {
            fits = LongestLine(fm, button->text()) <= button->contentsRect().width() - 4;
        }
        if (!fits)
            cut.push_back(CutTextLine(button, button->text()));
    }
    for (auto *label : root->findChildren<QLabel *>()) {
        // Rich-text labels are skipped because their text holds markup. Wrapped labels must need
        // no more height than they have; others must fit their longest line in the contents width.
        if (label->text().isEmpty() || !ShownInItsWindow(label) || label->textFormat() == Qt::RichText)
            continue;
        const QRect box = label->contentsRect();
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : LongestLine(label->fontMetrics(), label->text()) <= box.width();
        if (!fits)
            cut.push_back(CutTextLine(label, label->text()));
    }
    // Skinned group boxes compare their title span with the width. Plain group boxes allow 16 px
    // beside the title.
    for (auto *group : root->findChildren<slate::CSxGroupBox *>())
        if (ShownInItsWindow(group) && group->titleSpan().d > group->width())
            cut.push_back(CutTextLine(group, group->text()));
    for (auto *group : root->findChildren<QGroupBox *>())
        if (ShownInItsWindow(group) && group->fontMetrics().horizontalAdvance(group->title()) > group->width() - 16)
            cut.push_back(CutTextLine(group, group->title()));
    // Every item is checked, not only the current one, against the edit field the style lays out,
    // since any item can be selected.
    for (auto *combo : root->findChildren<QComboBox *>()) {
        if (!ShownInItsWindow(combo))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        for (int i = 0; i < combo->count(); ++i)
            if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > room)
                cut.push_back(CutTextLine(combo, combo->itemText(i)));
    }
    // The skinned drop lists: every entry fits the button showing it (left of
    // its arrow) and the popup's row.
    for (auto *drop : root->findChildren<slate::CDropButton *>()) {
        if (!ShownInItsWindow(drop))
            continue;
        const QFontMetrics fm(drop->font());
        // The button's room is its width less one 'M' and 15 px (the arrow side). The popup row's
        // room is the width plus 2, less both frame widths and 9 px. An entry must fit both.
        const int room = drop->width() - fm.horizontalAdvance(QLatin1Char('M')) - 15;
        const QFontMetrics rowFm(drop->List()->font());
        const int rowRoom = drop->width() + 2 - 2 * drop->Popup()->frameWidth() - 9;
        for (int i = 0; i < drop->List()->count(); ++i) {
            const QString entry = drop->List()->item(i)->text();
            if (fm.horizontalAdvance(entry) > room || rowFm.horizontalAdvance(entry) > rowRoom)
                cut.push_back(CutTextLine(drop, entry));
        }
    }
    // Only horizontal headers with a model are checked. Skinned headers are measured in their
    // heading font and use their own heading when it is set. Hidden and zero-width sections are
    // skipped, and each section allows 2 px.
    for (auto *header : root->findChildren<QHeaderView *>()) {
        if (!ShownInItsWindow(header) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        auto *skinned = qobject_cast<slate::CHeaderCtrlCl *>(header);
        const QFontMetrics fm(skinned ? skinned->HeadingFont() : header->font());
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                continue;
            const QString text = skinned && !skinned->Heading(i).isEmpty()
                                     ? skinned->Heading(i)
                                     : header->model()->headerData(i, Qt::Horizontal).toString();
            if (fm.horizontalAdvance(text) > header->sectionSize(i) - 2)
                cut.push_back(CutTextLine(header, text));
        }
    }
    return cut;
}

// Every shown window but the main one.
std::vector<std::string> TextsCutInOpenWindows(const QWidget *main)
{
    std::vector<std::string> cut;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Popups and tooltips are skipped, and so is the main window.
        if (!w->isVisible() || w == main || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        const auto found = TextsCut(w);
        cut.insert(cut.end(), found.begin(), found.end());
    }
    return cut;
}

struct WindowTextFitTest : ShellFixture, ::testing::WithParamInterface<const char *> {
    // What `open` shows, measured once a window of class `shown` is up (a
    // modal one from inside its own loop, then closed).
    std::vector<std::string> measure(const char *shown, const std::function<void()> &open)
    {
        std::vector<std::string> cut;
        bool measured = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const auto windows = QApplication::topLevelWidgets();
            const bool up = std::any_of(windows.begin(), windows.end(), [shown](const QWidget *w) {
                return w->isVisible() && QByteArray(w->metaObject()->className()).endsWith(shown);
            });
            if (!up || measured)
                return;
            cut = TextsCutInOpenWindows(window.get());
            measured = true;
            poll.stop();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        poll.start(0);
        open();
        // Uses qWaitFor's default timeout; a window that never appears fails with the class name
        // it waited for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return measured; })) << shown;
        return cut;
    }

    // Hides what the last window left open (not the main window, `keep` or popups), so the next
    // measurement does not report the same faults again.
    void hideAllBut(const QWidget *keep)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window.get() && w != keep && w->windowType() != Qt::Popup)
                w->hide();
    }
};

TEST_P(WindowTextFitTest, PanelsAndMenuWindows)
{
    // The language is set before the window starts, so every window is built in it.
    prepare();
    slate::InitLanguage(QString::fromLatin1(GetParam()));
    startWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->ConnectionDlg()->hide(); // as with a processor connected
    window->OnLayerSetting();
    slate::CNavigationDlg &bar = *window->NavigationBar();

    std::vector<std::string> cut;
    const auto add = [&](const std::vector<std::string> &found) { cut.insert(cut.end(), found.begin(), found.end()); };
    const char *panels[] = {"CMediaInfoDlg", "CLEDWndInfoDlg", "CSceneInfoDlg", "CIPInfoDlg", "COperationDlg",
                            "CMPIPDlg",      "CEthInputDlg",   "CLayerDlg",     "CShowSignalDlg"};
    // The names follow the navigation buttons' order, and static_assert keeps their count equal to
    // kPanelCount.
    static_assert(std::size(panels) == slate::kPanelCount);
    for (int panel = 0; panel < slate::kPanelCount; ++panel) {
        add(measure(panels[panel], [&] { QTest::mouseClick(bar.Button(panel), Qt::LeftButton); }));
        // The kPanelAll button is clicked after each panel, before the next one is opened.
        QTest::mouseClick(bar.Button(slate::kPanelAll), Qt::LeftButton);
    }
    // The two background items both open CBasePhotoDlg, so each is measured under the same class
    // name.
    const struct {
        int item;
        const char *shown;
    } menuWindows[] = {{slate::MainMenu::kNetwork, "CNetWorkDlg"},
                       {slate::MainMenu::kComConnection, "CComDlg"},
                       {slate::MainMenu::kChangePassword, "CChangePasswordDlg"},
                       {slate::MainMenu::kFirmwareUpdate, "CUpdateDlg"},
                       {slate::MainMenu::kPresetCfg, "CPresetRenameDlg"},
                       {slate::MainMenu::kCaptionSetting, "MSubTitleDlg"},
                       {slate::MainMenu::kMatrixSetting, "CMartixSettingDlg"},
                       {slate::MainMenu::kOutputManagement, "ORX_OutputGroupDlg"},
                       {slate::MainMenu::kBackgroundSelection, "CBasePhotoDlg"},
                       {slate::MainMenu::kBackgroundSetting, "CBasePhotoDlg"},
                       {slate::MainMenu::kCustomSchedule, "CCustomScheduleDlg"},
                       {slate::MainMenu::kRunSchedule, "CRunScheduleDlg"},
                       {slate::MainMenu::kNewProject, "CGuideDlg"},
                       {slate::MainMenu::kAbout, "CAboutDlg"}};
    ASSERT_TRUE(services->users().SetNoPasswordPrompt(1)); // "Change Password" is offered
    window->Menu().EnableMatrixSetting(true); // as when the processor reports a matrix
    for (const auto &entry : menuWindows) {
        QAction *action = window->Menu().Item(entry.item);
        ASSERT_TRUE(action) << entry.shown;
        add(measure(entry.shown, [&] {
            EXPECT_TRUE(slate::test::ClickMenuItem(window->Menu().Bar(), action)) << entry.shown;
        }));
        hideAllBut(&bar);
    }
    // The screen's properties (a double click on the canvas) and the system
    // status (a click on the status lamps).
    add(measure("CBOXDialog", [&] {
        slate::CBOXDialog *box = window->WorkArea()->BoxDialog();
        box->ShowNewScreen();
        box->show();
    }));
    hideAllBut(&bar);
    add(measure("CSystemInfoDlg", [&] { window->ShowSystemInfo(); }));
    // Each cut text is its own failure, so every fault in every language is listed rather than
    // only the first.
    for (const std::string &line : cut)
        ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextFitTest, ::testing::Values("English", "Chinese", "Russian"));

// The measure itself: a caption whose line spacing overhangs the box but whose
// glyphs do not is drawn whole; glyphs past any edge are cut.
TEST(ButtonCaptionFit, GlyphsAgainstTheBox)
{
    QFont font;
    // Arial with a CJK fallback at 18 px, so the Chinese cases use the fallback face whose line
    // spacing is taller than its glyphs.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(18);
    const struct {
        const char *text;
        QSize box;
        bool fits;
    } cases[] = {
        {"预览", {60, 26}, true},              // the scene panel's caption strip
        {"点击保存所选场景", {60, 26}, false}, // wraps to more lines than the height holds
        {"点击保存所选场景", {150, 26}, true},
        {"预览", {60, 12}, false},             // glyphs taller than the box
        {"预览", {20, 26}, false},             // one character wider than its room
        {"Preview", {40, 26}, false},          // one word wider than the box
        {"Save scene", {60, 50}, true},        // two lines in room for two
        {"Save scene", {60, 26}, false},       // two lines in room for one
        {"Save\nscene", {120, 50}, true},
    };
    // Each case reports its text and box size when the result differs. "Save scene" in 60x26 wraps
    // to two lines whose centred block starts above the box, so it does not fit.
    for (const auto &c : cases)
        EXPECT_EQ(GlyphsFitWrapped(font, QRect(QPoint(0, 0), c.box), QString::fromUtf8(c.text)), c.fits)
            << c.text << " in " << c.box.width() << "x" << c.box.height();
}

} // namespace
