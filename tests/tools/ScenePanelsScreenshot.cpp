// Draws the program's preset panel, scenes panel, scene switch panel, scene
// name prompt or schedule windows with sample content, each opened as the
// operator opens it (navigation bar, main menu, the scenes panel's add
// button) and placed by the program, and writes one picture:
//   slate-scene-screenshot <out.png> [English|Chinese|Russian]
//       [presets|scenes|switch|previewleave|name|rename|editor|runner|schedulesave|scenebrowse|projectopen|projectdamaged|projectclose|
//        projectcloseempty|projectsavefailed|projectsavefailedpipe|projectsavefailedshared|projectsavefailedtheirs|projectsavefailedlink|projectsavefailednames|projectsavefailedfolder|projectlooknotsaved|
//        projectreadinpart|projectmissing|readincomplete|readnothing|readnoports|readafterdownload|presetafterdownload|
//        writereadinpart|linklost|changeslost|settingslines|cutask|cutlook|writenoanswer|bkglinklost]
// ("previewleave": the question when the scene switch panel is closed after
// a preview; "rename": a scene's rename refused, its edit open again with
// what was typed; "projectopen": Open Project's file dialog; projectdamaged to settingslines: the project load's report, the
// question at the close, the close's question before an empty layout goes
// over the project, a save that failed (onto a read-only file, another
// account's pipe, another account's file in a shared folder, its read-only
// file, its link, its files at the temporary names, its folder), a close with a scene preview
// whose state before it was not to be had, the close's question over a
// layout read in part, a read-back that stayed incomplete (the layer
// places it lacks, none shown), one that got nothing, one whose answers held
// no port list (a layer of the layout kept among what it lacks), a
// read or a recalled preset that waits for a download's end, Download Data's question over a layout read in part, a download cut by a lost link, changes written into a silent processor, settings lines set aside at
// start and a program folder of another account's, used read-only; cutask, cutlook, writenoanswer and bkglinklost: the question after a cut
// download, its Yes refused during a look, the download's overdue answer and a background upload cut by the
// link; all as the program's message boxes)
#include "ProgramShot.h"

#include "device/files/FileWriteFailureText.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "shell/MainWindowTexts.h"
#include "shell/sync/ReadBackSequence.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "device/tables/TextTables.h"
#include "overlays/BackgroundUpload.h"
#include "projects/CCustomScheduleDlg.h"
#include "projects/COperationDlg.h"
#include "projects/CPresetRenameDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/CSceneNameDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectTexts.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "projects/ScheduleDialog.h"
#include "shell/ProjectFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

using namespace slate;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-scene-screenshot <out.png> [English|Chinese|Russian] "
                             "[presets|scenes|switch|previewleave|name|rename|editor|runner|schedulesave|scenebrowse|projectopen|"
                             "projectdamaged|"
                             "projectclose|projectcloseempty|projectsavefailed|projectsavefailedpipe|projectsavefailedshared|projectsavefailedtheirs|projectsavefailedlink|projectsavefailednames|projectsavefailedfolder|projectlooknotsaved|"
                             "projectreadinpart|projectmissing|readincomplete|readnothing|"
                             "readnoports|readafterdownload|presetafterdownload|writereadinpart|linklost|changeslost|settingslines|folderreadonly|cutask|cutlook|"
                             "writenoanswer|bkglinklost]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QByteArray which = argc > 3 ? QByteArray(argv[3]) : QByteArray("presets");
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;

    PresetCommands &presets = program.Projects().Presets();
    SceneList &scenes = *Scenes(&program.Host());
    // Short names, and long ones in Latin and Chinese letters.
    scenes.SetNames({QStringLiteral("Opening"), QStringLiteral("Keynote"), QStringLiteral("Panel talk"),
                     QStringLiteral("Break"), QStringLiteral("大厅"), QStringLiteral("Сцена 2"),
                     QStringLiteral("Closing"),
                     QStringLiteral("Evening keynote in the east hall with our guests, a panel of speakers, then "
                                    "music and the closing wo"),
                     QStringLiteral("东厅晚间主题演讲与嘉宾座谈会随后是音乐表演和当天的闭幕致辞欢迎各位来宾光临我们的年度盛会东厅晚间主题演"
                                    "讲与嘉宾座谈会随后")});
    scenes.Select(1);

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
    // The editor looks for the scene file.
    QTemporaryDir shows;
    scene.scenePath = shows.filePath(QStringLiteral("Evening.sce"));
    QFile(scene.scenePath).open(QIODevice::WriteOnly);
    const QString project = QStringLiteral("/home/operator/Shows/Foyer/Foyer.pro");

    // What a read left lacking, as the messages name it.
    ReadBackTally::Missing missing;
    missing.noOutputPorts = true;
    missing.inputPorts = {2, 5};
    // Places 122-160, where the canvas shows no layer.
    for (int layer = 121; layer < 160; ++layer)
        missing.layers.push_back(layer);
    LayerTable &layers = program.Services().layers();
    // A layer the canvas shows at place 131.
    const auto showLayerAmongThem = [&layers] {
        _LAYER_INFO shown = *layers.FindLayer(130);
        shown.onOff = 1;
        layers.ApplyLayer(&shown);
    };
    missing.groups = {1, 7};
    if (which == "projectopen") {
        // In the folder of the current project, which holds a project and a scene.
        const QString folder = shows.filePath(QStringLiteral("Foyer"));
        QDir().mkpath(folder);
        for (const char *file : {"Foyer.pro", "Evening.sce"})
            QFile(folder + QLatin1Char('/') + QLatin1String(file)).open(QIODevice::WriteOnly);
        SetCurrentProjectFile(folder + QStringLiteral("/Foyer.pro"));
        return tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { program.RunMenu(MainMenu::kOpenProject); }, [](QWidget &) {});
    }
    if (which.startsWith("project")) {
        QString text = ProjectTexts::LoadProblems(project, 1523, 2, true, true);
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        if (which == "projectclose") {
            text = ProjectTexts::OverwriteIncompleteAtClose(project);
            buttons = QMessageBox::Yes | QMessageBox::No;
            icon = QMessageBox::Warning;
        } else if (which == "projectcloseempty") {
            text = LoadLangString(u"IDS_CLOSE_EMPTY_LAYOUT").arg(project);
            buttons = QMessageBox::Yes | QMessageBox::No;
            icon = QMessageBox::Warning;
        } else if (which.startsWith("projectsavefailed")) {
            platform::FileWriteFailure failure;
            failure.kind = platform::FileWriteFailure::Kind::ReadOnly;
            if (which == "projectsavefailedpipe") {
                failure.kind = platform::FileWriteFailure::Kind::NotAFile;
                failure.what = platform::FileWriteFailure::What::Pipe;
                failure.owner = QStringLiteral("kiosk");
            } else if (which == "projectsavefailedshared") {
                failure.kind = platform::FileWriteFailure::Kind::ForeignFile;
                failure.owner = QStringLiteral("kiosk");
            } else if (which == "projectsavefailedtheirs") {
                failure.owner = QStringLiteral("kiosk"); // its read-only file
            } else if (which == "projectsavefailedlink") {
                failure.kind = platform::FileWriteFailure::Kind::ForeignLink;
                failure.owner = QStringLiteral("kiosk");
            } else if (which == "projectsavefailednames") {
                failure.kind = platform::FileWriteFailure::Kind::NamesTaken;
                failure.name = QStringLiteral("Foyer.pro.orrin-slate-save-000000");
                failure.owner = QStringLiteral("kiosk");
            } else if (which == "projectsavefailedfolder") {
                failure.kind = platform::FileWriteFailure::Kind::System;
                failure.error = EACCES;
                failure.owner = QStringLiteral("kiosk");
            }
            text = ProjectTexts::SaveFailed(QStringLiteral("/media/usb/Shows/Foyer/Foyer.pro"),
                                            FileWriteFailureText(failure));
        } else if (which == "projectlooknotsaved") {
            text = ProjectTexts::LookNotSavedAtClose(
                project, QStringLiteral("/home/operator/.local/share/orrin-slate/userPre.ini"));
        } else if (which == "projectreadinpart") {
            text = ProjectTexts::OverwriteWithReadInPartAtClose(
                project, ReadBackSequence::LackingText(missing, program.Services().outputs(), layers));
            buttons = QMessageBox::Yes | QMessageBox::No;
            icon = QMessageBox::Warning;
        } else if (which == "projectmissing") {
            // A file name of 251 characters, without a space.
            text = MainWindowTexts::LastProjectMissing(
                QStringLiteral("/home/operator/Shows/") + QString(247, QLatin1Char('x')) + QStringLiteral(".pro"),
                QStringLiteral("/home/operator/.local/share/orrin-slate/Project/2026-12-16/2026-12-16.pro"));
        }
        return tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { ShowMessage(&program.Window(), text, ProjectTexts::Caption(), buttons, icon); }, [](QWidget &) {});
    }
    if (which == "writereadinpart") {
        showLayerAmongThem();
        const QString text = LoadLangString(u"IDS_WRITE_READ_IN_PART") + QLatin1Char('\n')
                             + ReadBackSequence::LackingText(missing, program.Services().outputs(), layers);
        return tools::ProgramShot::SaveModalWhenPlaced(
            out,
            [&] {
                ShowMessage(&program.Window(), text, MainWindowTexts::Tips(), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::NoIcon, false, QMessageBox::No);
            },
            [](QWidget &) {});
    }
    if (which == "readincomplete" || which == "readnothing" || which == "linklost" || which == "settingslines"
        || which == "folderreadonly"
        || which == "readnoports" || which == "readafterdownload" || which == "presetafterdownload"
        || which == "cutlook" || which == "changeslost") {
        QString text = LoadLangString(u"IDS_LINK_LOST_WRITE");
        if (which == "changeslost")
            text = MainWindowTexts::ChangesLostUnanswered();
        if (which == "folderreadonly")
            text = LoadLangString(u"IDS_FOLDER_READONLY_OWNER")
                       .arg(QStringLiteral("/opt/orrin-slate/"), QStringLiteral("kiosk"));
        if (which == "settingslines")
            text = LoadLangString(u"IDS_SETTINGS_LINES_LEFT_OUT")
                       .arg(kMaxSettingsLineChars)
                       .arg(QStringLiteral("/opt/orrin-slate/Info.ini.damaged-20261213-010203"));
        if (which == "readincomplete")
            text = ReadBackSequence::IncompleteText(missing, program.Services().outputs(), layers);
        if (which == "readnothing")
            text = ReadBackSequence::NothingReadText();
        if (which == "readnoports") {
            ReadBackTally::Missing noPorts = missing;
            noPorts.noInputPorts = true;
            noPorts.noOutputPorts = true;
            showLayerAmongThem();
            text = ReadBackSequence::NothingShownText(noPorts, OutputTable{}, layers);
        }
        if (which == "readafterdownload")
            text = LoadLangString(u"IDS_READ_AFTER_DOWNLOAD");
        if (which == "presetafterdownload")
            text = LoadLangString(u"IDS_PRESET_AFTER_DOWNLOAD");
        if (which == "cutlook")
            text = LoadLangString(u"IDS_CUT_DOWNLOAD_LOOK");
        return tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { ShowMessage(&program.Window(), text, MainWindowTexts::Tips()); }, [](QWidget &) {});
    }
    // The messages of cut work: the question after a cut download, the
    // write-back's overdue answer, a background upload cut by the link.
    if (which == "cutask" || which == "writenoanswer" || which == "bkglinklost") {
        QString text = MainWindowTexts::CutDownloadQuestion(ReadAsker::LinkOpened);
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        if (which != "cutask")
            buttons = QMessageBox::Ok;
        if (which == "writenoanswer")
            text = LoadLangString(u"IDS_WRITE_NO_ANSWER");
        if (which == "bkglinklost") {
            const QString folder = QStringLiteral("/home/operator/Shows/Foyer/");
            std::vector<BackgroundUploadJob> notStored;
            for (int slot = 0; slot < 3; ++slot)
                notStored.push_back({0, slot, 0, QStringLiteral("1-DVI A(A1)"),
                                     folder + QStringLiteral("Foyer-morning-%1.bmp").arg(slot + 1)});
            notStored.push_back({1, 0, 1, QStringLiteral("2-DVI A(A2)"), folder + QStringLiteral("Logo.bmp")});
            text = LinkLostBackgroundsText(notStored);
        }
        return tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { ShowMessage(&program.Window(), text, MainWindowTexts::Tips(), buttons); }, [](QWidget &) {});
    }
    if (which == "editor") {
        program.RunMenu(MainMenu::kCustomSchedule);
        CCustomScheduleDlg &editor = *program.Projects().ScheduleEditorDlg();
        editor.Editor().Add(once);
        editor.Editor().Add(weekly);
        editor.Editor().Add(scene);
        editor.InitColumns();
        editor.OnCycle(_SCHEDULE_INFO::Weekly);
        for (int bit : {0, 6}) {
            editor.Button(CCustomScheduleDlg::kWeekdayIds[std::size_t(bit)])->SetChecked(true);
            editor.OnWeekday(bit);
        }
        editor.DialogHooks().chooseSaveFile = [&shows] { return shows.filePath(QStringLiteral("Evening.smfx")); };
        // Saved to a file, so the editor shows its path; the report of the save is answered.
        SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
        editor.OnSave();
        SetMessageResponder({});
        return tools::ProgramShot::SaveWhenPlaced(editor, out);
    }
    // The file dialogs of Custom Schedule's Save and of its scene chooser, in
    // the folder of a project that holds a scene and a schedule.
    if (which == "schedulesave" || which == "scenebrowse") {
        const QString folder = shows.filePath(QStringLiteral("Foyer"));
        QDir().mkpath(folder);
        for (const char *file : {"Foyer.pro", "Evening.sce", "Week.smfx"})
            QFile(folder + QLatin1Char('/') + QLatin1String(file)).open(QIODevice::WriteOnly);
        SetCurrentProjectFile(folder + QStringLiteral("/Foyer.pro"));
        program.RunMenu(MainMenu::kCustomSchedule);
        CCustomScheduleDlg &editor = *program.Projects().ScheduleEditorDlg();
        editor.Editor().Add(once);
        editor.InitColumns();
        if (!tools::ProgramShot::WaitUntilPlaced(editor, 300))
            return 1;
        const int button = which == "schedulesave" ? CCustomScheduleDlg::kSave : CCustomScheduleDlg::kBrowse;
        return tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { editor.Button(button)->click(); }, [](QWidget &) {});
    }
    if (which == "runner") {
        program.RunMenu(MainMenu::kRunSchedule);
        CRunScheduleDlg &runner = *program.Projects().ScheduleRunnerDlg();
        FillScheduleRows(runner.List(), {ScheduleEditor::TaskFrom(once), ScheduleEditor::TaskFrom(weekly),
                                         ScheduleEditor::TaskFrom(scene)});
        return tools::ProgramShot::SaveWhenPlaced(runner, out);
    }
    if (which == "scenes" || which == "name" || which == "rename") {
        program.OpenPanel(kPanelScenes);
        CSceneInfoDlg &panel = *ScenesPanel(&program.Host());
        if (which == "scenes")
            return tools::ProgramShot::SaveWhenPlaced(panel, out);
        if (which == "rename") {
            // "Panel talk" renamed to a name with a colon: refused (the
            // message answered), the edit open again with what was typed.
            SetCurrentProjectFile(shows.filePath(QStringLiteral("Foyer.pro")));
            panel.StartRename(2);
            panel.RenameEdit()->selectAll();
            panel.RenameEdit()->insert(QStringLiteral("Panel talk: the east wing, after the keynote"));
            emit panel.RenameEdit()->textEdited(panel.RenameEdit()->text());
            SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
            panel.CommitRename();
            SetMessageResponder({});
            return tools::ProgramShot::SaveWhenPlaced(panel, out);
        }
        // The prompt of the panel's add button, on its last page.
        panel.SetPage(panel.PageCount());
        return tools::ProgramShot::SaveModalWhenPlaced(out, [&] { panel.OnAddClicked(); }, [](QWidget &prompt) {
            if (auto *name = qobject_cast<CSceneNameDlg *>(&prompt))
                name->NameEdit()->setText(QStringLiteral("Keynote"));
        });
    }
    if (which == "previewleave") {
        // A scene previewed, then the panel closed from the navigation bar.
        program.OpenPanel(kPanelSceneSwitch);
        SceneSwitchPanel(&program.Host())->OnPreviewButton();
        program.Host().SetScenePreviewLoaded(false, true);
        return tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { program.OpenPanel(kPanelSceneSwitch); }, [](QWidget &) {});
    }
    if (which == "switch") {
        program.OpenPanel(kPanelSceneSwitch);
        COperationDlg &panel = *SceneSwitchPanel(&program.Host());
        panel.OnPreviewButton();
        return tools::ProgramShot::SaveWhenPlaced(panel, out);
    }
    // Named as the operator names it, before the panel opens.
    presets.SavePresetName(2, QStringLiteral("Evening show"));
    program.RunMenu(MainMenu::kPresetCfg);
    CPresetRenameDlg *panel = program.Projects().PresetPanel();
    if (!panel)
        return 1;
    return tools::ProgramShot::SaveWhenPlaced(*panel, out);
}
