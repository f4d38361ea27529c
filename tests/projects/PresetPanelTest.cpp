// The preset panel's name boxes as an operator opens them, and the panel's
// end with the program.
#include "controls/CMyEdit.h"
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
// focus-out saves into the preset commands, so the panel must not outlive them.
TEST_F(PresetPanel, EndsBeforeThePresetCommandsItSavesInto)
{
    CPresetRenameDlg *panel = open();
    ASSERT_NE(panel, nullptr);
    panel->activateWindow();
    panel->NameEdit(5)->setFocus();
    QTest::keyClicks(panel->NameEdit(5), QStringLiteral("Matinee"));
    QPointer<CPresetRenameDlg> watched(panel);
    bool panelLeftBehind = false;
    QObject::connect(projects, &QObject::destroyed, [&] { panelLeftBehind = !watched.isNull(); });
    window.reset();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(panelLeftBehind);
}

} // namespace
} // namespace slate
