// Draws the preset panel, the scenes panel, the scene switch panel or the
// name prompt with sample content and writes one picture:
//   slate-scene-screenshot <out.png> [English|Chinese|Russian]
//       [presets|scenes|switch|name|editor|runner|projectdamaged|projectclose|projectsavefailed]
// (the last three: the project load's report, the question at the close and
// a save that found no file, as message boxes)
#include "SaveWhenDrawn.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "projects/CCustomScheduleDlg.h"
#include "projects/COperationDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/CPresetRenameDlg.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/CSceneNameDlg.h"
#include "projects/PresetCommands.h"
#include "projects/ProjectTexts.h"
#include "projects/SceneList.h"
#include "shell/MessageBoxes.h"
#include "shell/COrrin_SlateApp.h"
#include "device/tables/TextTables.h"
#include "controls/CListCtrlCl.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace slate;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-scene-screenshot <out.png> [English|Chinese|Russian] "
                             "[presets|scenes|switch|name|editor|runner|projectdamaged|projectclose|"
                             "projectsavefailed]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QByteArray which = argc > 3 ? QByteArray(argv[3]) : QByteArray("presets");
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::German));
    InitLanguage(language);

    PresetHooks hooks;
    hooks.readName = [](int index) { return Settings().PresetName(index); };
    PresetCommands presets(hooks);
    SceneList scenes;
    scenes.SetNames({QStringLiteral("Opening"), QStringLiteral("Keynote"), QStringLiteral("Panel talk"),
                     QStringLiteral("Break"), QStringLiteral("大厅"), QStringLiteral("Сцена 2"),
                     QStringLiteral("Closing")});
    scenes.Select(1);

    LoadScheduleTexts();
    std::unique_ptr<QWidget> window;
    ScheduleFields once;
    once.date = QDate(2024, 3, 7);
    once.time = QTime(8, 30);
    once.cycle = _SCHEDULE_INFO::Once;
    once.presetIndex = 2;
    once.presetName = presets.GetPresetName(2);
    ScheduleFields weekly = once;
    weekly.cycle = _SCHEDULE_INFO::Weekly;
    weekly.weekdays = 0x41;
    weekly.time = QTime(19, 0);
    ScheduleFields scene = once;
    scene.cycle = _SCHEDULE_INFO::EveryDay;
    scene.method = _SCHEDULE_INFO::LoadScene;
    scene.time = QTime(22, 15, 30);
    scene.scenePath = QStringLiteral("/home/operator/Shows/Foyer/Evening.sce");
    const QString project = QStringLiteral("/home/operator/Shows/Foyer/Foyer.pro");
    if (which.startsWith("project")) {
        // As ShowMessage draws them.
        QString text = ProjectTexts::LoadProblems(project, 1523, 2, true);
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        if (which == "projectclose") {
            text = ProjectTexts::OverwriteIncompleteAtClose(project);
            buttons = QMessageBox::Yes | QMessageBox::No;
            icon = QMessageBox::Warning;
        } else if (which == "projectsavefailed") {
            text = ProjectTexts::SaveFailedNoFile(QStringLiteral("/media/usb/Shows/New/New.pro"));
        }
        auto box = std::make_unique<QMessageBox>(icon, ProjectTexts::Caption(), text, buttons);
        DressMessageBox(*box);
        window = std::move(box);
    } else if (which == "editor") {
        CCustomScheduleDlg::Hooks dialogHooks;
        dialogHooks.presetName = [&presets](int i) { return presets.GetPresetName(i); };
        ScheduleEditorHooks editorHooks;
        editorHooks.fileExists = [](const QString &) { return true; };
        auto editor = std::make_unique<CCustomScheduleDlg>(editorHooks, dialogHooks);
        editor->Editor().Add(once);
        editor->Editor().Add(weekly);
        editor->Editor().Add(scene);
        editor->InitColumns();
        editor->OnCycle(_SCHEDULE_INFO::Weekly);
        for (int bit : {0, 6}) {
            editor->Button(CCustomScheduleDlg::kWeekdayIds[std::size_t(bit)])->SetChecked(true);
            editor->OnWeekday(bit);
        }
        editor->DialogHooks().chooseSaveFile = [&folder] { return folder.filePath(QStringLiteral("Evening.smfx")); };
        editor->OnSave();
        window = std::move(editor);
    } else if (which == "runner") {
        auto runner = std::make_unique<CRunScheduleDlg>(ScheduleRunnerHooks{}, CRunScheduleDlg::Hooks{});
        FillScheduleRows(runner->List(), {ScheduleEditor::TaskFrom(once), ScheduleEditor::TaskFrom(weekly), ScheduleEditor::TaskFrom(scene)});
        window = std::move(runner);
    } else if (which == "scenes") {
        window = std::make_unique<CSceneInfoDlg>(scenes);
    } else if (which == "switch") {
        auto panel = std::make_unique<COperationDlg>(scenes);
        panel->resize(700, 300);
        panel->OnPreviewButton();
        window = std::move(panel);
    } else if (which == "name") {
        auto prompt = std::make_unique<CSceneNameDlg>();
        prompt->NameEdit()->setText(QStringLiteral("Keynote"));
        window = std::move(prompt);
    } else {
        auto panel = std::make_unique<CPresetRenameDlg>(presets);
        panel->NameEdit(3)->setText(QStringLiteral("Evening show"));
        window = std::move(panel);
    }
    window->show();
    const int result = tools::SaveWhenDrawn(app, *window, out);
    window.reset();
    platform::setProgramFolder({});
    return result;
}
