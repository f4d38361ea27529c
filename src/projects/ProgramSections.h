#pragma once

namespace slate {

class COrrin_SlateDlg;
class ProjectSectionRegistry;

// Every section owner of the program, registered with the main window's
// parts they read from and write to.
void RegisterProgramSections(ProjectSectionRegistry &registry, COrrin_SlateDlg &window);

} // namespace slate
