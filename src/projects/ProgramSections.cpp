#include "projects/ProgramSections.h"

#include "device/AppServices.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "layers/LayerProjectSection.h"
#include "projects/ProjectSectionRegistry.h"
#include "projects/ScreenSections.h"
#include "projects/ScreenTypeSection.h"
#include "shell/COrrin_SlateDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/ScreenProjectSections.h"

namespace slate {

void RegisterProgramSections(ProjectSectionRegistry &registry, COrrin_SlateDlg &window, AppServices &services)
{
    // Registered before the window's start-up makes its work area: each call
    // looks the canvas up when it runs.
    auto canvas = [&window]() -> CPaintDlg * { return window.WorkArea() ? window.WorkArea()->PaintDlg() : nullptr; };
    registry.Register(std::make_shared<ScreenTypeSection>(
        [canvas] { return canvas() ? canvas()->LayoutMode() : 0; },
        [canvas](int mode) {
            if (canvas())
                canvas()->SetLayoutMode(mode);
        }));
    registry.Register(std::make_shared<OutputPortsSection>(services.outputs()));
    registry.Register(std::make_shared<ScreensSection>(services.outputs(), [canvas](const ProjectScreens &loaded) {
        if (canvas())
            canvas()->LoadProjectScreens(loaded);
    }));
    registry.Register(std::make_shared<LayerProjectSection>(services.layers(), [canvas](std::span<const _LAYER_INFO> layers) {
        if (canvas())
            canvas()->RestoreLayerWindows(layers);
    }));
    registry.Register(std::make_shared<SplitTypesSection>([canvas] {
        return canvas() ? canvas()->SplitTypesInCanvasOrder() : std::vector<std::pair<PortId, int>>{};
    }));
}

} // namespace slate
