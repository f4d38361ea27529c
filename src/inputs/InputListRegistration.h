#pragma once

namespace slate {

// Adds the input list panel (with its signal panel) to the work areas the
// program builds: created hidden, shown by the navigation bar's input
// button, fed by the processor's port and signal reports, and opened on an
// input by the canvas's "Input Setting".
void RegisterInputListPanel();

} // namespace slate
