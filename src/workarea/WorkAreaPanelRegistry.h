#pragma once

#include <functional>

namespace slate {

class COPInfoDlg;

// Subsystems built after the work area add their panels to the host through
// here, so the main window never names them: the application registers the
// factories at start, the main window runs them once its host exists.
using WorkAreaPanelFactory = std::function<void(COPInfoDlg &host)>;

void AddWorkAreaPanelFactory(WorkAreaPanelFactory factory);
void CreateWorkAreaPanels(COPInfoDlg &host);

} // namespace slate
