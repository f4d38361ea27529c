#pragma once

// The program as main.cpp builds it: every subsystem's work-area panels, the
// main window, the parts that join it, its start-up and their menu commands.
#include "device/AppServices.h"
#include "inputs/InputPanels.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/OutputPanels.h"
#include "overlays/MainWindowOverlays.h"
#include "overlays/OverlayPanels.h"
#include "projects/MainWindowProjects.h"
#include "projects/ScenePanels.h"
#include "shell/COrrin_SlateDlg.h"

#include <memory>

namespace slate::bench {

inline std::unique_ptr<COrrin_SlateDlg> BuildTheProgram(AppServices &services)
{
    static const bool registered = [] {
        RegisterLayerPanel();
        RegisterInputPanels();
        RegisterOutputPanels();
        RegisterOverlayPanels();
        RegisterScenePanels();
        return true;
    }();
    (void)registered;
    auto window = std::make_unique<COrrin_SlateDlg>(services);
    // The window owns them.
    auto *outputs = new MainWindowOutputs(*window, services);
    auto *projects = new MainWindowProjects(*window, services);
    auto *overlays = new MainWindowOverlays(*window, services, *projects);
    window->Init();
    outputs->ConnectMenu();
    projects->ConnectMenu();
    overlays->ConnectMenu();
    return window;
}

} // namespace slate::bench
