#pragma once

namespace slate {

// Adds this folder's panels and windows to the program: work-area panels
// through the work-area panel registry, windows of the main menu through the
// parts the program's build joins to the main window, which calls it first.
void RegisterInputPanels();

} // namespace slate
