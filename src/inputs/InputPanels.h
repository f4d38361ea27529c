#pragma once

namespace slate {

// Adds this folder's panels and windows to the program: work-area panels
// through the work-area panel registry, windows of the main menu through the
// main window's attachments. main.cpp calls it once, before the main window.
void RegisterInputPanels();

} // namespace slate
