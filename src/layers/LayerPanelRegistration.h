#pragma once

namespace slate {

// Adds the layer list panel to the work areas the program builds: created
// hidden, it becomes the canvas's layer list, relabels with the language
// switch, and is shown by the navigation bar's layer list button.
void RegisterLayerPanel();

} // namespace slate
