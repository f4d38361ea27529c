// The schedule windows as an operator meets them in each language, reached
// from the main window's menu: their file dialogs open in the project's
// folder, then where the last file of their kind was chosen, with the types
// named in the language; their titles say what their menu items say; tasks
// count from 1; Start Schedule without a file says so and asks nothing.
#include "ProjectTestSupport.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "device/files/ScheduleList.h"
#include "device/files/SettingsFile.h"
#include "device/tables/TextTables.h"
#include "projects/CCustomScheduleDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/MainWindowProjects.h"
#include "shell/ProjectFile.h"
#include "shell/ShownWindowFixture.h"
#include "support/FileDialogAnswer.h"

#include <QDir>
#include <QFileInfo>

#include <initializer_list>

namespace slate {
namespace {

struct ScheduleWindowsLanguage : testing_support::ShownWindowFixture {
    bool clickMenu(int item) { return test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(item)); }
    void click(QAbstractButton *button) { test::ClickAsOperator(button); }
    // The editor's buttons clicked in turn.
    void clickEach(CCustomScheduleDlg *editor, std::initializer_list<int> buttons)
    {
        for (int id : buttons)
            click(editor->Button(id));
    }
    static QString Canonical(const QString &folder) { return QFileInfo(folder).canonicalFilePath(); }
    CCustomScheduleDlg *openEditor()
    {
        if (!clickMenu(MainMenu::kCustomSchedule))
            return nullptr;
        CCustomScheduleDlg *editor = projects->ScheduleEditorDlg();
        return QTest::qWaitFor([&] { return editor->isVisible(); }) ? editor : nullptr;
    }
    CRunScheduleDlg *openRunner()
    {
        if (!clickMenu(MainMenu::kRunSchedule))
            return nullptr;
        CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
        return QTest::qWaitFor([&] { return runner->isVisible(); }) ? runner : nullptr;
    }
};

TEST_F(ScheduleWindowsLanguage, DialogsOpenInTheProjectFolderWithTheTypesOfTheLanguage)
{
    // The operator's project, away from the folder the program started in,
    // and a schedule of two tasks kept elsewhere.
    for (const char *folder : {"show", "elsewhere", "other"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(folder))));
    SetCurrentProjectFile(path(QStringLiteral("show/show.pro")));
    ScheduleList kept;
    kept.tasks.resize(2);
    for (_SCHEDULE_INFO &task : kept.tasks)
        task.cycle = _SCHEDULE_INFO::EveryDay;
    const QString keptFile = path(QStringLiteral("elsewhere/kept.smfx"));
    ASSERT_TRUE(kept.SaveToFile(keptFile));

    const struct {
        int item;
        QString scheduleType;
        QString sceneType;
    } languages[] = {
        {MainMenu::kLanguageChinese, QStringLiteral("Kestralon 计划文件(*.smfx)"),
         QStringLiteral("Kestralon 场景文件(*.sce)")},
        {MainMenu::kLanguageRussian, QStringLiteral("Файл расписания Kestralon (*.smfx)"),
         QStringLiteral("Файл сцены Kestralon (*.sce)")},
        {MainMenu::kLanguageEnglish, QStringLiteral("Kestralon Schedule File(*.smfx)"),
         QStringLiteral("Kestralon File(*.sce)")},
    };
    const QString show = Canonical(path(QStringLiteral("show")));
    for (const auto &language : languages) {
        ASSERT_TRUE(SwitchByMenu(language.item));
        SCOPED_TRACE(GetCurLanguage().toStdString());
        const test::FileDialogAnswer cancelled{QString()};
        CCustomScheduleDlg *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), window->Menu().Item(MainMenu::kCustomSchedule)->text());
        clickEach(editor, {CCustomScheduleDlg::kBrowse, CCustomScheduleDlg::kOpen, CCustomScheduleDlg::kAdd,
                           CCustomScheduleDlg::kSave});
        CRunScheduleDlg *runner = openRunner();
        ASSERT_NE(runner, nullptr);
        EXPECT_EQ(runner->windowTitle(), window->Menu().Item(MainMenu::kRunSchedule)->text());
        click(runner->Button(CRunScheduleDlg::kBrowse));

        const auto &shown = cancelled.ShownDialogs();
        ASSERT_EQ(shown.size(), 4u);
        for (const auto &dialog : shown)
            EXPECT_EQ(Canonical(dialog.folder), show);
        EXPECT_EQ(shown[0].filters, QStringList{language.sceneType});
        for (std::size_t d = 1; d < shown.size(); ++d)
            EXPECT_EQ(shown[d].filters, QStringList{language.scheduleType}) << d;
        EXPECT_TRUE(shown[2].save);

        // No file chosen: Start Schedule says so, before any question.
        messages.clear();
        click(runner->Button(CRunScheduleDlg::kRun));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, g_scheduleTexts()[ScheduleText::ScheduleSelect]);
        EXPECT_FALSE(runner->Runner().Running());
        editor->close();
        runner->close();
    }

    // A schedule opened from elsewhere: its tasks count from 1, and the
    // schedule dialogs open there from now on; the scene chooser does not.
    CCustomScheduleDlg *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    test::FileDialogAnswer answer(keptFile);
    click(editor->Button(CCustomScheduleDlg::kOpen));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->List()->GetItemCount() == 2; }));
    EXPECT_EQ(editor->List()->GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(editor->List()->GetItemText(1, 0), QStringLiteral("2"));
    answer.SetFile({});
    clickEach(editor, {CCustomScheduleDlg::kNew, CCustomScheduleDlg::kAdd, CCustomScheduleDlg::kSave,
                       CCustomScheduleDlg::kBrowse});
    CRunScheduleDlg *runner = openRunner();
    ASSERT_NE(runner, nullptr);
    click(runner->Button(CRunScheduleDlg::kBrowse));
    // Another project: its folder again.
    SetCurrentProjectFile(path(QStringLiteral("other/other.pro")));
    click(runner->Button(CRunScheduleDlg::kBrowse));
    const auto &shown = answer.ShownDialogs();
    ASSERT_EQ(shown.size(), 5u);
    const QString elsewhere = Canonical(path(QStringLiteral("elsewhere")));
    EXPECT_EQ(Canonical(shown[1].folder), elsewhere);
    EXPECT_EQ(Canonical(shown[2].folder), show);
    EXPECT_EQ(Canonical(shown[3].folder), elsewhere);
    EXPECT_EQ(Canonical(shown[4].folder), Canonical(path(QStringLiteral("other"))));
}

} // namespace
} // namespace slate
