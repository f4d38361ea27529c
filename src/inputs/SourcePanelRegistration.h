#pragma once

namespace slate {

// Adds the sources panel to the work areas the program builds: created hidden
// as a strip along the top of the work area, fed by the host's input reports,
// shown by the navigation bar's sources button.
void RegisterSourcePanel();

} // namespace slate
