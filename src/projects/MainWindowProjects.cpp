#include "projects/MainWindowProjects.h"

#include "device/files/CommandLog.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/AppServices.h"
#include "device/protocol/CommandIds.h"
#include "projects/CGuideDlg.h"
#include "projects/ProgramSections.h"
#include "projects/ProjectTexts.h"
#include "shell/BusyDisplay.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/CBOXDialog.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include <QFileDialog>

namespace slate {

namespace {

const QString kFilter = QStringLiteral("ORX File(*.pro)");

QString chooseProjectFile(QWidget *owner, bool save)
{
    QFileDialog dialog(owner);
    dialog.setNameFilter(kFilter);
    dialog.setDefaultSuffix(QStringLiteral("pro"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile); // asks before a file is written over
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const QString current = CurrentProjectFile();
    if (!current.isEmpty())
        dialog.setDirectory(GetFolderOfPath(current));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

MainWindowProjects::MainWindowProjects(COrrin_SlateDlg &window, AppServices &services)
    : QObject(&window), m_window(window)
{
    RegisterProgramSections(m_registry, window, services);

    ProjectSessionHooks hooks;
    hooks.showBusy = [&window](const QString &text) {
        window.Busy().SetText(text);
        window.Busy().SetBusyState(1);
        if (window.WorkArea())
            window.WorkArea()->EnablePanels(false);
    };
    hooks.endBusy = [&window] {
        window.Busy().SetBusyState(0);
        if (window.WorkArea())
            window.WorkArea()->EnablePanels(true);
    };
    hooks.message = [&window](const QString &text) { ShowMessage(&window, text, ProjectTexts::Caption()); };
    hooks.isLinked = [&window] { return window.IsConnected(); };
    hooks.sendProjectLoaded = [&link = services.link()] { link.SendCommand(CMD_DATA_EXCHANGE, ProjectLoadedParams()); };
    hooks.resetAll = [&window] { window.Sync().Model().ResetAll(false); };
    hooks.projectLoaded = [&window] { emit window.boardPreviewToggled(window.Menu().BoardPreview()); };
    hooks.log = [](const QString &line) { LogCommandText(line + QLatin1Char('\n')); };
    m_session = std::make_unique<ProjectSession>(m_registry, services.jobs(), std::move(hooks));
    // A split type goes into the project file in turn with the saves.
    if (COPInfoDlg *workArea = window.WorkArea())
        workArea->PaintDlg()->SetFileJobRunner([session = m_session.get()](std::function<void()> write) {
            if (!session->PostFileWrite(write))
                write(); // after the close's save: nothing is queued any more
        });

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
        if (COPInfoDlg *workArea = window.WorkArea()) {
            workArea->PaintDlg()->DeleteAllScreens();
            workArea->ResetViewMode();
            workArea->PaintDlg()->SetLayoutMode(project.layoutMode);
            if (workArea->BoxDialog())
                workArea->BoxDialog()->BuildScreenGrid(project.layout);
        }
        window.OnOutputSetting();
    };
    commandHooks.rememberProject = [](const QString &path) { Settings().WriteProjectFilePath(path); };
    commandHooks.log = m_session ? std::function<void(const QString &)>(
                                       [](const QString &line) { LogCommandText(line + QLatin1Char('\n')); })
                                 : nullptr;
    m_commands = std::make_unique<ProjectCommands>(*m_session, std::move(commandHooks));

    connect(&window, &COrrin_SlateDlg::loadProjectRequested, this,
            [this](const QString &path) { m_session->LoadProject(path, ProjectTexts::Loading()); });
    connect(&window, &COrrin_SlateDlg::reloadProjectRequested, this,
            [this](const QString &path) { m_session->ReloadProject(path); });
    // Direct: the close needs its save done before the signal returns.
    connect(&window, &COrrin_SlateDlg::saveProjectRequested, this, &MainWindowProjects::onSaveRequested,
            Qt::DirectConnection);
}

MainWindowProjects::~MainWindowProjects() = default;

void MainWindowProjects::onSaveRequested(const QString &path)
{
    if (m_window.IsShutDown()) {
        m_session->SaveAtShutdown(path);
        return;
    }
    // The current project with its scene list; any other file (the state
    // before a scene preview) without, in the background.
    if (path == CurrentProjectFile())
        m_session->SaveProjectWithProgress(path, true);
    else
        m_session->SaveInBackground(path, false);
}

void MainWindowProjects::ConnectMenu()
{
    MainMenu &menu = m_window.Menu();
    menu.Connect(MainMenu::kOpenProject, [this] { m_commands->OnOpenProject(); });
    menu.Connect(MainMenu::kSaveProject, [this] { m_commands->OnSaveProject(); });
    menu.Connect(MainMenu::kNewProject, [this] { m_commands->OnNewProject(); });
}

} // namespace slate
