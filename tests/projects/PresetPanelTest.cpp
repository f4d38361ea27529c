// The preset panel's name boxes as an operator opens them, and the panel's
// end with the program.
#include "controls/CMyEdit.h"
#include "device/files/SettingsFile.h"
#include "projects/CPresetRenameDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/PresetCommands.h"
#include "shell/ShownWindowFixture.h"

#include <QFontMetrics>
#include <QPointer>
#include <QTest>

namespace slate {
namespace {

using testing_support::ShownWindowFixture;

struct PresetPanel : ShownWindowFixture {
    CPresetRenameDlg *open()
    {
        if (!SwitchByMenu(MainMenu::kPresetCfg))
            return nullptr;
        CPresetRenameDlg *panel = projects->PresetPanel();
        return panel && QTest::qWaitFor([&] { return panel->isVisible(); }) ? panel : nullptr;
    }
};

TEST_F(PresetPanel, ALongNameShowsItsBeginning)
{
    const QString name = QStringLiteral("Evening show in the great hall");
    projects->Presets().SavePresetName(2, name);
    CPresetRenameDlg *panel = open();
    ASSERT_NE(panel, nullptr);
    CMyEdit *edit = panel->NameEdit(3);
    ASSERT_EQ(edit->text(), name);
    ASSERT_GT(edit->fontMetrics().horizontalAdvance(name), edit->width()); // longer than its box
    // A line edit scrolls to keep its cursor in view: at the start, the start shows.
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// Ended (as at the session's end) while a name is being typed: the edit's
// focus-out saves into the preset commands, so the panel must not outlive
// them; and the focus-out of the panel going is no rename, so the name
// typed and never confirmed is not stored.
TEST_F(PresetPanel, EndsBeforeThePresetCommandsItSavesInto)
{
    CPresetRenameDlg *panel = open();
    ASSERT_NE(panel, nullptr);
    const QString stored = Settings().PresetName(4);
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    CMyEdit *edit = panel->NameEdit(5);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Matinee"));
    ASSERT_EQ(edit->text(), QStringLiteral("Matinee"));
    QPointer<CPresetRenameDlg> watched(panel);
    bool panelLeftBehind = false;
    QObject::connect(projects, &QObject::destroyed, [&] { panelLeftBehind = !watched.isNull(); });
    // The edit loses its focus as the panel goes.
    bool focusOut = false;
    QObject::connect(edit, &CMyEdit::editKillFocus, [&] { focusOut = true; });
    window.reset();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(panelLeftBehind);
    EXPECT_TRUE(focusOut);
    EXPECT_EQ(Settings().PresetName(4).toStdString(), stored.toStdString());
}

} // namespace
} // namespace slate
