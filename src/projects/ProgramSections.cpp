#include "projects/ProgramSections.h"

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

#include <QPointer>

namespace slate {

void RegisterProgramSections(ProjectSectionRegistry &registry, COrrin_SlateDlg &window)
{
    QPointer<COPInfoDlg> workArea = window.WorkArea();
    registry.Register(std::make_shared<ScreenTypeSection>(
        [workArea] { return workArea ? workArea->PaintDlg()->LayoutMode() : 0; },
        [workArea](int mode) {
            if (workArea)
                workArea->PaintDlg()->SetLayoutMode(mode);
        }));
    registry.Register(std::make_shared<OutputPortsSection>(GlobalOutputTable()));
    registry.Register(std::make_shared<ScreensSection>(GlobalOutputTable(), [workArea](const ProjectScreens &loaded) {
        if (workArea)
            workArea->PaintDlg()->LoadProjectScreens(loaded);
    }));
    registry.Register(std::make_shared<LayerProjectSection>(GlobalLayerTable(), [workArea](std::span<const _LAYER_INFO> layers) {
        if (workArea)
            workArea->PaintDlg()->RestoreLayerWindows(layers);
    }));
    registry.Register(std::make_shared<SplitTypesSection>([workArea] {
        return workArea ? workArea->PaintDlg()->SplitTypesInCanvasOrder() : std::vector<std::pair<PortId, int>>{};
    }));
}

} // namespace slate
