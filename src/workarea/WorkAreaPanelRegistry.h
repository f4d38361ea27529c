#pragma once

#include <functional>

namespace slate {

class AppServices;
class COPInfoDlg;

// Subsystems built after the work area add their panels to the host through
// here, so the main window never names them: the application registers the
// factories at start, the main window runs them once its host exists. A
// factory takes what its panel uses (link, tables, job queue) from the
// services; the panel itself never reaches for a process-wide object.
using WorkAreaPanelFactory = std::function<void(COPInfoDlg &host, AppServices &services)>;

void AddWorkAreaPanelFactory(WorkAreaPanelFactory factory);
void CreateWorkAreaPanels(COPInfoDlg &host, AppServices &services);

} // namespace slate
