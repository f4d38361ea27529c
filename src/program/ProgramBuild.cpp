#include "program/ProgramBuild.h"

#include "device/files/SettingsFile.h"
#include "inputs/EthInputPanelRegistration.h"
#include "inputs/InputPanels.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/OutputPanels.h"
#include "overlays/MainWindowOverlays.h"
#include "overlays/OverlayPanels.h"
#include "projects/MainWindowProjects.h"
#include "projects/ScenePanels.h"
#include "shell/QtTranslations.h"

#include <memory>

namespace slate {

BuiltProgram BuildProgram(AppServices &services, const std::function<void(COrrin_SlateDlg &)> &beforeInit)
{
    // Each registers once per process, in the order the work area shows them.
    RegisterLayerPanel();
    RegisterInputPanels();
    RegisterOutputPanels();
    RegisterOverlayPanels();
    RegisterScenePanels();

    // Qt's own texts (file dialogs, standard buttons) in the operator's
    // language from the start, and after each switch; for as long as the window lives.
    auto qtTexts = std::make_shared<QtTranslations>();
    qtTexts->Apply(GetCurLanguage());

    BuiltProgram built;
    built.window = std::make_unique<COrrin_SlateDlg>(services);
    COrrin_SlateDlg &window = *built.window;
    QObject::connect(&window, &COrrin_SlateDlg::languageChanged, &window,
                     [qtTexts](bool) { qtTexts->Apply(GetCurLanguage()); });
    // Their signals before the window's start-up, which already asks for the
    // start-up project; the window owns them.
    built.outputs = new MainWindowOutputs(window, services);
    built.projects = new MainWindowProjects(window, services);
    built.overlays = new MainWindowOverlays(window, services, *built.projects);
    if (beforeInit)
        beforeInit(window);
    window.Init();
    GiveFirmwareInputAddresses(window);
    built.outputs->ConnectMenu();
    built.projects->ConnectMenu();
    built.overlays->ConnectMenu();
    return built;
}

} // namespace slate
