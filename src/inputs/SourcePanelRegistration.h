#pragma once

namespace slate {

// Adds the sources panel to the work areas the program builds: a strip along
// the top of the work area, built at its first opening (the navigation bar's
// sources button) or when the preview boards hand over their decoders; the
// host's input reports keep its state from the start.
void RegisterSourcePanel();

} // namespace slate
