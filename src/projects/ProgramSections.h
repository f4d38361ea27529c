#pragma once

namespace slate {

class AppServices;
class COrrin_SlateDlg;
class ProjectSectionRegistry;

// Every section owner of the program, registered with the main window's
// parts and the tables (services) they read from and write to.
void RegisterProgramSections(ProjectSectionRegistry &registry, COrrin_SlateDlg &window, AppServices &services);

} // namespace slate
