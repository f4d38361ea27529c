#include "projects/MainWindowProjects.h"

#include "controls/FileChooser.h"
#include "controls/RelabelOnShow.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/files/FileWriteFailureText.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/AppServices.h"
#include "device/protocol/CommandIds.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "projects/CCustomScheduleDlg.h"
#include "projects/CGuideDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/CPresetRenameDlg.h"
#include "projects/CSceneNameDlg.h"
#include "projects/FileDialogFolder.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "projects/ProgramSections.h"
#include "projects/ProjectTexts.h"
#include "shell/BusyDisplay.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "workarea/LazyScreenPanel.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/ScreenProjectSections.h"

#include <QPointer>

namespace slate {

namespace {

QString chooseProjectFile(QWidget *owner, bool save)
{
    const QString current = CurrentProjectFile();
    // The type's name in the language of the moment.
    return ChooseFile(owner, {LoadLangString(u"IDS_PROJECT_FILE_TYPE"), QStringLiteral("pro"),
                              current.isEmpty() ? QString() : GetFolderOfPath(current), save});
}

} // namespace

MainWindowProjects::MainWindowProjects(COrrin_SlateDlg &window, AppServices &services)
    : QObject(&window), m_window(window), m_services(services)
{
    RegisterProgramSections(m_registry, window, services);

    ProjectSessionHooks hooks;
    // The busy display keeps input from the work area too: its panels are
    // not disabled one by one (each would repaint twice per save).
    hooks.showBusy = [&window](const QString &text) { window.Busy().ShowAfterDelay(BusyWait::ProjectFile, text); };
    hooks.endBusy = [&window] { window.Busy().End(BusyWait::ProjectFile); };
    hooks.message = [&window](const QString &text) { ShowMessage(&window, text, ProjectTexts::Caption()); };
    hooks.isLinked = [&window] { return window.IsConnected(); };
    // The exchange the write-back answers, with the loaded layers.
    hooks.sendProjectLoaded = [&window](bool shown) { window.Sync().WriteBack().OpenProjectLoadedExchange(shown); };
    hooks.modelEmptied = [&window] {
        // The load's end stops or starts the previews; a stop opens every
        // layer window again, so the layers' items are made once, there.
        if (COPInfoDlg *workArea = window.WorkArea())
            workArea->PaintDlg()->DeferLayerWindows();
    };
    // The layer list's rows follow a load once, at its end, not at each of
    // its steps (the clear, each section, the layer windows made again).
    hooks.applying = [&window, held = QPointer<LayerList>()](bool applying) mutable {
        if (applying) {
            held = LayerListOf(window.WorkArea());
            if (held)
                held->HoldRows();
        } else if (held) {
            held->ReleaseRows();
            held.clear();
        }
    };
    hooks.projectLoaded = [&window] {
        const bool previews = window.Menu().BoardPreview();
        CPaintDlg *canvas = window.WorkArea() ? window.WorkArea()->PaintDlg() : nullptr;
        // Decoding starts on the layer items: they exist before it does.
        if (previews && canvas)
            canvas->EndLayerWindowDeferral();
        emit window.boardPreviewToggled(previews);
        if (canvas)
            canvas->EndLayerWindowDeferral();
        // The load left the work area in no view: the loaded layers show.
        window.OnLayerSetting();
    };
    // The screens laid over the canvas stand in front of its layers until a
    // view is chosen: the output view, then the layer view, so view, band and
    // canvas agree and the operator's next drag takes a layer.
    hooks.overlayLoaded = [&window] {
        window.OnOutputSetting();
        window.OnLayerSetting();
    };
    // A look talks to no processor: the operator stays in the view chosen.
    hooks.lookLoaded = [&window] {
        if (COPInfoDlg *workArea = window.WorkArea())
            workArea->ShowViewOnCanvas();
    };
    hooks.log = [](const QString &line) { LogCommandText(line + QLatin1Char('\n')); };
    m_session = std::make_unique<ProjectSession>(m_registry, services.jobs(), window.Sync().Layout(), std::move(hooks));

    ProjectCommandHooks commandHooks;
    commandHooks.ensureLogin = [&window] { return window.EnsureLogin(); };
    commandHooks.chooseOpenFile = [&window] { return chooseProjectFile(&window, false); };
    commandHooks.chooseSaveFile = [&window] { return chooseProjectFile(&window, true); };
    commandHooks.runWizard = [&window]() -> std::optional<NewProject> {
        const DeviceModel &model = window.Sync().Model();
        CGuideDlg wizard(&window, model.normalOutputs + model.mpipOutputs);
        if (wizard.exec() != QDialog::Accepted)
            return std::nullopt;
        return wizard.Result();
    };
    commandHooks.message = [&window](const QString &text) { ShowMessage(&window, text, ProjectTexts::Caption()); };
    commandHooks.buildNewProject = [&window](const NewProject &project) {
        // The operator's new layout replaces what was shown, a look included.
        window.Sync().Layout().OperatorChose();
        if (COPInfoDlg *workArea = window.WorkArea()) {
            workArea->PaintDlg()->DeleteAllScreens();
            workArea->ResetViewMode();
            workArea->PaintDlg()->SetLayoutMode(project.layoutMode);
            workArea->ScreenProperties().BuildScreenGrid(project.layout);
            // A new project starts without scenes.
            if (SceneList *scenes = Scenes(workArea))
                scenes->Clear();
            workArea->SetScenePreviewLoaded(false, workArea->SceneSwitchPreviewLoaded());
        }
        window.OnOutputSetting();
    };
    commandHooks.rememberProject = [&window](const QString &path) {
        if (!Settings().WriteProjectFilePath(path))
            ShowMessage(&window, SettingsNotSavedText(), ProjectTexts::Caption());
    };
    commandHooks.log = m_session ? std::function<void(const QString &)>(
                                       [](const QString &line) { LogCommandText(line + QLatin1Char('\n')); })
                                 : nullptr;
    m_commands = std::make_unique<ProjectCommands>(*m_session, std::move(commandHooks));

    connect(&window, &COrrin_SlateDlg::loadProjectRequested, this,
            [this](const QString &path) { m_session->LoadStartProject(path, ProjectTexts::Loading()); });
    // The state before a scene preview, brought back: a file that is not
    // there any more is told, not taken for the layout restored.
    connect(&window, &COrrin_SlateDlg::reloadProjectRequested, this, [this, &window](const QString &path) {
        m_session->ReloadProject(path, [&window, path](bool opened) {
            if (!opened)
                ShowMessage(&window, ProjectTexts::ReadFailed(path), ProjectTexts::Caption());
        });
    });
    // Direct: the close needs its save done before the signal returns.
    connect(&window, &COrrin_SlateDlg::saveProjectRequested, this, &MainWindowProjects::onSaveRequested,
            Qt::DirectConnection);
}

MainWindowProjects::~MainWindowProjects()
{
    // The preset panel saves a name into m_presets when an edit loses the
    // focus, which its own end causes; left to the window, it ended after
    // m_presets was gone.
    delete m_presetPanel;
}

void MainWindowProjects::onSaveRequested(const QString &path)
{
    if (m_window.IsShutDown()) {
        // No scheduled task may start under the closing save.
        if (m_scheduleRunner)
            m_scheduleRunner->Shutdown();
        if (m_scheduleEditor)
            m_scheduleEditor->ClearTasks();
        // With nobody to answer (the session ends) the file stays as it is.
        const bool unattended = m_window.IsEndingUnattended();
        const auto agreed = [&](const QString &question) {
            const QMessageBox::StandardButton answer =
                unattended ? AnswerUnattended(question, QMessageBox::No)
                           : ShowMessage(&m_window, question, ProjectTexts::Caption(),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, false,
                                         QMessageBox::No);
            return answer == QMessageBox::Yes;
        };
        const auto tell = [&](const QString &text) {
            if (text.isEmpty() || path.isEmpty())
                return;
            if (unattended)
                AnswerUnattended(text);
            else
                ShowMessage(&m_window, text, ProjectTexts::Caption());
        };
        // A file the program could not read whole is the operator's to give up.
        const bool readIncompletely = m_session->ReadIncompletely(path);
        if (readIncompletely && !agreed(ProjectTexts::OverwriteIncompleteAtClose(path))) {
            m_session->Shutdown();
            return;
        }
        // What is written over the project follows from where the layout came from.
        const ShownLayout &layout = m_window.Sync().Layout();
        const ShownLayout::CloseDecision decision = layout.AtClose();
        DeviceModel &model = m_window.Sync().Model();
        if (decision.askInPart
            && !agreed(ProjectTexts::OverwriteWithReadInPartAtClose(
                path, ReadBackSequence::LackingText(layout.Lacking(), model.outputs(), model.layers())))) {
            // The question said No keeps the file as it is: nothing more to tell.
            m_session->Shutdown();
            return;
        }
        // An emptied layout (Reset To Default) goes over a project holding one
        // only after a Yes; one Yes to writing over this file is enough.
        std::function<bool()> agreeToEmpty;
        if (!readIncompletely && !decision.askInPart)
            agreeToEmpty = [&] { return agreed(LoadLangString(u"IDS_CLOSE_EMPTY_LAYOUT").arg(path)); };
        // The program still ends, but the operator learns the project was not kept.
        tell(saveAtClose(path, decision.what == ShownLayout::CloseDecision::SaveKept, agreeToEmpty));
        return;
    }
    // The current project with its scene list; any other file (the state
    // before a scene preview) without, in the background.
    if (path == CurrentProjectFile())
        m_session->SaveProjectWithProgress(path, true);
    else
        m_session->SaveInBackground(path, false);
}

QString MainWindowProjects::saveAtClose(const QString &path, bool keptBeforeLook,
                                        const std::function<bool()> &agreeToEmpty)
{
    platform::FileWriteFailure failure;
    if (!keptBeforeLook)
        return m_session->SaveAtShutdown(path, &failure, agreeToEmpty)
                   ? QString()
                   : ProjectTexts::SaveFailed(path, FileWriteFailureText(failure));
    // A scene loaded for a look was never the operator's layout: the one
    // kept before it is the project.
    const QString kept = COPInfoDlg::UserPreFile();
    switch (m_session->SaveKeptAtShutdown(path, kept, &failure)) {
    case ProjectSession::KeptSave::Saved: return {};
    case ProjectSession::KeptSave::KeptUnreadable: return ProjectTexts::LookNotSavedAtClose(path, kept);
    case ProjectSession::KeptSave::NotSaved: break;
    }
    return ProjectTexts::SaveFailed(path, FileWriteFailureText(failure));
}

void MainWindowProjects::ConnectMenu()
{
    // The work area exists from here on. A split type goes into the project
    // file in turn with the saves, on their queue, and a failed write is told.
    if (COPInfoDlg *workArea = m_window.WorkArea())
        workArea->PaintDlg()->SetSplitTypeWriter(QueuedSplitTypeWriter(
            [session = m_session.get()](std::function<void()> write) { return session->PostFileWrite(std::move(write)); },
            [post = m_hop->poster(), &window = m_window](const QString &file) {
                post([&window, file] { ShowMessage(&window, ProjectTexts::SplitTypeNotWritten(file), ProjectTexts::Caption()); });
            }));
    MainMenu &menu = m_window.Menu();
    menu.Connect(MainMenu::kOpenProject, [this] { m_commands->OnOpenProject(); });
    menu.Connect(MainMenu::kSaveProject, [this] { m_commands->OnSaveProject(); });
    menu.Connect(MainMenu::kNewProject, [this] { m_commands->OnNewProject(); });
    connectPresets();
    connectScenes();
    connectSchedules();
}

void MainWindowProjects::connectSchedules()
{
    COrrin_SlateDlg &window = m_window;
    auto message = [&window](const QString &text) { ShowMessage(&window, text, ProjectTexts::Caption()); };
    auto confirm = [&window](const QString &question) {
        return ShowMessage(&window, question, ProjectTexts::Caption(), QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    // Schedule files and scene files each open where the last of their kind
    // was chosen, the project's folder at first; the types' names are the
    // language's, read when a dialog opens.
    auto chooser = [&window](std::shared_ptr<FileDialogFolder> folder, const char16_t *typeKey, QString suffix,
                             bool save) {
        return [&window, folder, typeKey, suffix, save] {
            const QString chosen =
                ChooseFile(&window, {LoadLangString(typeKey), suffix, folder->Folder(), save});
            folder->Chosen(chosen);
            return chosen;
        };
    };
    const auto scheduleFolder = std::make_shared<FileDialogFolder>([] { return CurrentProjectFile(); });
    const auto sceneFolder = std::make_shared<FileDialogFolder>([] { return CurrentProjectFile(); });
    const QString smfx = QStringLiteral("smfx");
    // A schedule file is read off the window thread, in turn with the project jobs.
    const ScheduleFileReader readSchedule = ScheduleFileReaderOnQueue(m_services.jobs(), m_hop->poster());

    ScheduleEditorHooks editorHooks;
    editorHooks.message = message;
    editorHooks.confirm = confirm;
    editorHooks.warning = [&window](const QString &text) {
        ShowMessage(&window, text, ProjectTexts::Caption(), QMessageBox::Ok, QMessageBox::Warning);
    };
    CCustomScheduleDlg::Hooks dialogHooks;
    dialogHooks.presetName = [this](int index) { return m_presets.GetPresetName(index); };
    dialogHooks.chooseSceneFile = chooser(sceneFolder, u"IDS_SCENE_FILE_TYPE", QStringLiteral("sce"), false);
    dialogHooks.chooseOpenFile = chooser(scheduleFolder, u"IDS_SCHEDULE_FILE_TYPE", smfx, false);
    dialogHooks.chooseSaveFile = chooser(scheduleFolder, u"IDS_SCHEDULE_FILE_TYPE", smfx, true);
    dialogHooks.readFile = readSchedule;
    m_makeScheduleEditor = [this, editorHooks, dialogHooks] {
        auto *editor = new CCustomScheduleDlg(editorHooks, dialogHooks, &m_window);
        editor->hide();
        m_scheduleEditorTexts = new RelabelOnShow(editor, [editor] {
            editor->InitColumns();
            editor->RefreshPresetList();
        });
        return editor;
    };

    ScheduleRunnerHooks runnerHooks;
    // As the preset load does, without asking for the login.
    runnerHooks.recallPreset = [this](int index) { m_presets.OnLoadPreset(index + 1, false); };
    runnerHooks.loadFile = [this](const QString &path) { m_session->LoadProjectWithProgress(path); };
    CRunScheduleDlg::Hooks runHooks;
    runHooks.chooseFile = chooser(scheduleFolder, u"IDS_SCHEDULE_FILE_TYPE", smfx, false);
    runHooks.message = message;
    runHooks.confirm = confirm;
    runHooks.readFile = readSchedule;
    m_makeScheduleRunner = [this, runnerHooks, runHooks] {
        auto *runner = new CRunScheduleDlg(runnerHooks, runHooks, &m_window);
        runner->hide();
        m_scheduleRunnerTexts = new RelabelOnShow(runner, [runner] { runner->ApplyLanguage(); });
        return runner;
    };

    MainMenu &menu = window.Menu();
    // The menu asked for the login already.
    menu.Connect(MainMenu::kCustomSchedule, [this] {
        CCustomScheduleDlg *editor = ScheduleEditorDlg();
        editor->RefreshPresetList();
        editor->show();
        editor->raise();
    });
    menu.Connect(MainMenu::kRunSchedule, [this] {
        CRunScheduleDlg *runner = ScheduleRunnerDlg();
        runner->show();
        runner->raise();
    });
    window.RegisterLanguageRelabel([this](bool) {
        if (m_scheduleEditorTexts)
            m_scheduleEditorTexts->Request();
        if (m_scheduleRunnerTexts)
            m_scheduleRunnerTexts->Request();
    });
}

CCustomScheduleDlg *MainWindowProjects::ScheduleEditorDlg()
{
    if (!m_scheduleEditor && m_makeScheduleEditor)
        m_scheduleEditor = m_makeScheduleEditor();
    return m_scheduleEditor;
}

CRunScheduleDlg *MainWindowProjects::ScheduleRunnerDlg()
{
    if (!m_scheduleRunner && m_makeScheduleRunner)
        m_scheduleRunner = m_makeScheduleRunner();
    return m_scheduleRunner;
}

void MainWindowProjects::connectPresets()
{
    COrrin_SlateDlg &window = m_window;
    PresetHooks &hooks = m_presets.Hooks();
    hooks.ensureLogin = [&window] { return window.EnsureLogin(); };
    hooks.isLinked = [&window] { return window.IsConnected(); };
    hooks.sendPreset = [&link = m_services.link()](const CommandFrame::Params &params) {
        link.SendCommand(CMD_PRESET, params);
    };
    hooks.recallPreset = [&window](int index) { window.Sync().ReadBack().RecallPreset(index); };
    hooks.overlapLimitExceeded = [&window] {
        return window.WorkArea() && window.WorkArea()->PaintDlg()->canvas().IsOverlapLimitExceeded();
    };
    hooks.promptName = [&window]() -> std::optional<QString> {
        CSceneNameDlg prompt(&window);
        // Stops where the settings file stops giving a name back.
        prompt.SetMaxLength(kPresetNameMaxChars);
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
        return prompt.Name();
    };
    hooks.saveFile = [this](const QString &path) { m_session->SaveProjectWithProgress(path, false); };
    hooks.loadFile = [this](const QString &path) { m_session->LoadProjectWithProgress(path); };
    hooks.markPreset = [&window](int index) { window.Menu().MarkPreset(index); };
    hooks.renameMenuItems = [&window](int index, const QString &name) { window.Menu().RenamePreset(index, name); };
    hooks.readName = [](int index) { return Settings().PresetName(index); };
    hooks.writeName = [](int index, const QString &name) { return Settings().WritePresetName(index, name); };
    hooks.message = [&window](const QString &text) { ShowMessage(&window, text, ProjectTexts::Caption()); };
    // Owned by no window; kept on top so no panel hides it.
    hooks.warn = [](const QString &text) {
        ShowMessage(nullptr, text, QStringLiteral("Warning"), QMessageBox::Ok, QMessageBox::Warning, true);
    };
    hooks.confirm = [this](const QString &question) {
        QWidget *owner = m_presetPanel && m_presetPanel->isVisible() ? static_cast<QWidget *>(m_presetPanel)
                                                                    : static_cast<QWidget *>(&m_window);
        return ShowMessage(owner, question, ProjectTexts::Caption(), QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };

    MainMenu &menu = window.Menu();
    for (int i = 0; i < kPresetCount; ++i) {
        // The menu asked for the login already.
        menu.Connect(MainMenu::kLoadPresetFirst + i, [this, i] { m_presets.OnLoadPreset(i + 1, false); });
        menu.Connect(MainMenu::kSavePresetFirst + i, [this, i] { m_presets.OnSavePreset(i + 1, false); });
    }
    menu.Connect(MainMenu::kPresetCfg, [this] {
        if (!m_presetPanel) { // built when first asked for
            m_presetPanel = new CPresetRenameDlg(m_presets, &m_window);
            auto *presetTexts = new RelabelOnShow(m_presetPanel, [panel = m_presetPanel] { panel->ApplyLanguage(); });
            m_window.RegisterLanguageRelabel([presetTexts](bool) { presetTexts->Request(); });
        }
        m_presetPanel->RefreshPresetNames();
        m_presetPanel->show();
        m_presetPanel->raise();
        m_presetPanel->activateWindow();
    });
}

void MainWindowProjects::connectScenes()
{
    SceneList *scenes = Scenes(m_window.WorkArea());
    if (!scenes)
        return;
    SceneListHooks &hooks = scenes->Hooks();
    hooks.saveScene = [this](const QString &path) { m_session->SaveProjectWithProgress(path, false); };
    hooks.postFileWrite = [this](std::function<void()> write) {
        if (!m_session->PostFileWrite(write))
            write();
    };
    hooks.reloadScene = [this](const QString &path, std::function<void(bool)> done) {
        m_session->LoadForLook(path, std::move(done));
    };
    ShownLayout &layout = m_window.Sync().Layout();
    connect(m_window.WorkArea(), &COPInfoDlg::scenePreviewKept, this, [&layout] { layout.LookKept(); });
    // Another writer replaced the look: leaving the scene views has nothing to bring back.
    layout.Hooks().lookEnded = [workArea = QPointer<COPInfoDlg>(m_window.WorkArea())] {
        if (workArea)
            workArea->SetScenePreviewLoaded(false, false);
    };
    hooks.loadSceneWithProgress = [this](const QString &path) { m_session->LoadProjectWithProgress(path); };
    hooks.log = [](const QString &line) { LogCommandText(line + QLatin1Char('\n')); };
}

} // namespace slate
