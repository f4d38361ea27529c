#pragma once

namespace slate {

// Adds the input list panel (with its signal panel) to the work areas the
// program builds: built at its first opening (the navigation bar's input
// button, or the canvas's "Input Setting" on an input), fed by the
// processor's port and signal reports, whose state is kept from the start.
void RegisterInputListPanel();

} // namespace slate
