#include "projects/ProgramSections.h"

#include "projects/ProjectSectionRegistry.h"
#include "projects/ScreenTypeSection.h"
#include "shell/COrrin_SlateDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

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
}

} // namespace slate
