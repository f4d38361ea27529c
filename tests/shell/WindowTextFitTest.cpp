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
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using slate::testing_support::ShellFixture;

bool ShownInItsWindow(const QWidget *w)
{
    return w->isVisibleTo(w->window()) && w->width() > 0;
}

std::string CutTextLine(const QWidget *w, const QString &text)
{
    return (w->window()->metaObject()->className() + QStringLiteral(" / ") + w->metaObject()->className()
            + QStringLiteral(": \"") + text + u'"')
        .toStdString();
}

int LongestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Text that wraps at word boundaries in `box`: one line that fits the width
// (its glyphs are shorter than the line spacing), or lines, none wider than
// the box, that all fit its height.
bool FitsWrapped(const QFontMetrics &fm, const QRect &box, const QString &text)
{
    if (LongestLine(fm, text) <= box.width())
        return true;
    const QRect need = fm.boundingRect(QRect(0, 0, box.width(), 100000), Qt::AlignCenter | Qt::TextWordWrap, text);
    return need.width() <= box.width() && need.height() <= box.height();
}

// Every fault found under `root`, one line each.
std::vector<std::string> TextsCut(QWidget *root)
{
    std::vector<std::string> cut;
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (button->text().isEmpty() || !ShownInItsWindow(button))
            continue;
        const QFontMetrics fm = button->fontMetrics();
        bool fits = true;
        if (qobject_cast<slate::CGdipButton *>(button) || qobject_cast<slate::CButtonST *>(button)) {
            fits = FitsWrapped(fm, button->contentsRect(), button->text());
        } else if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            fits = button->sizeHint().width() <= button->width();
        } else {
            fits = LongestLine(fm, button->text()) <= button->contentsRect().width() - 4;
        }
        if (!fits)
            cut.push_back(CutTextLine(button, button->text()));
    }
    for (auto *label : root->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !ShownInItsWindow(label) || label->textFormat() == Qt::RichText)
            continue;
        const QRect box = label->contentsRect();
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : LongestLine(label->fontMetrics(), label->text()) <= box.width();
        if (!fits)
            cut.push_back(CutTextLine(label, label->text()));
    }
    for (auto *group : root->findChildren<slate::CSxGroupBox *>())
        if (ShownInItsWindow(group) && group->titleSpan().d > group->width())
            cut.push_back(CutTextLine(group, group->text()));
    for (auto *group : root->findChildren<QGroupBox *>())
        if (ShownInItsWindow(group) && group->fontMetrics().horizontalAdvance(group->title()) > group->width() - 16)
            cut.push_back(CutTextLine(group, group->title()));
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
        const int room = drop->width() - fm.horizontalAdvance(QLatin1Char('M')) - 15;
        const QFontMetrics rowFm(drop->List()->font());
        const int rowRoom = drop->width() + 2 - 2 * drop->Popup()->frameWidth() - 9;
        for (int i = 0; i < drop->List()->count(); ++i) {
            const QString entry = drop->List()->item(i)->text();
            if (fm.horizontalAdvance(entry) > room || rowFm.horizontalAdvance(entry) > rowRoom)
                cut.push_back(CutTextLine(drop, entry));
        }
    }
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return measured; })) << shown;
        return cut;
    }

    void hideAllBut(const QWidget *keep)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window.get() && w != keep && w->windowType() != Qt::Popup)
                w->hide();
    }
};

TEST_P(WindowTextFitTest, PanelsAndMenuWindows)
{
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
    static_assert(std::size(panels) == slate::kPanelCount);
    for (int panel = 0; panel < slate::kPanelCount; ++panel) {
        add(measure(panels[panel], [&] { QTest::mouseClick(bar.Button(panel), Qt::LeftButton); }));
        QTest::mouseClick(bar.Button(slate::kPanelAll), Qt::LeftButton);
    }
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
    services->users().SetNoPasswordPrompt(1); // "Change Password" is offered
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
    for (const std::string &line : cut)
        ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextFitTest, ::testing::Values("English", "Russian"));

} // namespace
