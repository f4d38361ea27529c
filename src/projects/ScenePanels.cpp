/*
 * Registers, once, a work area factory that gives each host one SceneList as its child and wires
 * that list's hooks to the current project file, the paint canvas and the host's ask hook. It also
 * installs builders for the scenes panel and the scene switch panel, which share that list and are
 * created hidden. ConnectTilePanel links each panel's button state, closing and view entry back to
 * the host by panel type. The host keeps the preview loaded state as a pair, one flag per panel,
 * and each panel reports its own flag while passing the other's current value through.
 */
#include "projects/ScenePanels.h"

#include "projects/COperationDlg.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/CSceneNameDlg.h"
#include "projects/ProjectTexts.h"
#include "projects/SceneList.h"
#include "projects/SceneNames.h"
#include "shell/ProjectFile.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "controls/RelabelOnShow.h"

namespace slate {

namespace {

// Connections use the host as context, so they end when the host is destroyed; the panel type is
// captured by value.
void ConnectTilePanel(COPInfoDlg &host, SceneTilePanel *panel)
{
    const PanelType type = panel->Type();
    QObject::connect(panel, &SceneTilePanel::buttonStateChanged, &host,
                     [&host, type](bool released) { host.ReportPanelState(type, released); });
    QObject::connect(panel, &SceneTilePanel::closed, &host, [&host, type] { host.ScenePanelClosed(type); });
    panel->SetViewEntry([&host, type] { host.EnterScenePanelView(type); });
}

QWidget *BuildScenesPanel(COPInfoDlg &host, SceneList &list)
{
    auto *scenes = new CSceneInfoDlg(list, &host);
    scenes->hide();
    // A modal prompt limited to kSceneNameMaxChars, whose validator returns the refusal text
    // (empty for an accepted name); cancelling yields nullopt.
    scenes->SetNamePrompt([scenes]() -> std::optional<QString> {
        CSceneNameDlg prompt(scenes);
        prompt.SetMaxLength(kSceneNameMaxChars);
        prompt.SetValidator([](const QString &name) { return SceneNameProblemText(CheckSceneName(name)); });
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
        return prompt.Name();
    });
    scenes->SetPreviewLoadedSink(
        [&host](bool loaded) { host.SetScenePreviewLoaded(loaded, host.SceneSwitchPreviewLoaded()); });
    ConnectTilePanel(host, scenes);
    RelabelWhenShown(scenes, &host, &COPInfoDlg::languageApplied, [scenes] { scenes->ApplyLanguage(); });
    return scenes;
}

QWidget *BuildSceneSwitchPanel(COPInfoDlg &host, SceneList &list)
{
    auto *sceneSwitch = new COperationDlg(list, &host);
    sceneSwitch->hide();
    COperationDlg::Host switchHost;
    switchHost.setPreviewMode = [&host](bool chosen) {
        host.SetScenePreviewMode(chosen, SceneTexts::PreviewIndicator());
    };
    switchHost.setPreviewLoaded = [&host](bool loaded) {
        host.SetScenePreviewLoaded(host.ScenesPanelPreviewLoaded(), loaded);
    };
    // Clears both panels' flags at once, not only this panel's.
    switchHost.clearPreviewLoaded = [&host] { host.SetScenePreviewLoaded(false, false); };
    sceneSwitch->SetHost(std::move(switchHost));
    ConnectTilePanel(host, sceneSwitch);
    RelabelWhenShown(sceneSwitch, &host, &COPInfoDlg::languageApplied,
                     [sceneSwitch] { sceneSwitch->ApplyLanguage(); });
    return sceneSwitch;
}

} // namespace

CSceneInfoDlg *ScenesPanel(const COPInfoDlg *host)
{
    return host ? qobject_cast<CSceneInfoDlg *>(host->Panel(kPanelScenes)) : nullptr;
}

COperationDlg *SceneSwitchPanel(const COPInfoDlg *host)
{
    return host ? qobject_cast<COperationDlg *>(host->Panel(kPanelSceneSwitch)) : nullptr;
}

SceneList *Scenes(const COPInfoDlg *host)
{
    // The work area's child from the start; the panels over it come at their first opening.
    return host ? host->findChild<SceneList *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void RegisterScenePanels()
{
    // Once, however often the program's parts ask for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &) {
        // The list is parented to the host, so it is destroyed with it and Scenes can find it
        // before either panel is built.
        auto *list = new SceneList({}, &host);
        SceneListHooks &hooks = list->Hooks();
        hooks.projectFile = [] { return CurrentProjectFile(); };
        hooks.overlapLimitExceeded = [&host] { return host.PaintDlg()->canvas().IsOverlapLimitExceeded(); };
        // Without an ask hook the message is dropped, and confirm below answers false, as if
        // cancelled.
        hooks.message = [&host](const QString &text) {
            if (host.Hooks().ask)
                host.Hooks().ask(&host, text, ProjectTexts::Caption(), QMessageBox::Ok);
        };
        hooks.confirm = [&host](const QString &question) {
            return host.Hooks().ask && host.Hooks().ask(&host, question, ProjectTexts::Caption(),
                                                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        };

        host.SetPanelBuilder(kPanelScenes, [&host, list] { return BuildScenesPanel(host, *list); });
        host.SetPanelBuilder(kPanelSceneSwitch, [&host, list] { return BuildSceneSwitchPanel(host, *list); });
        // Setting the preview mode again on a language change refreshes the indicator text in the
        // new language; nothing happens when preview is not chosen.
        QObject::connect(&host, &COPInfoDlg::languageApplied, &host, [&host] {
            if (host.ScenePreviewChosen())
                host.SetScenePreviewMode(true, SceneTexts::PreviewIndicator());
        });
    });
}

} // namespace slate
