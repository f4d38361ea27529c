#include "overlays/OverlayPanels.h"

namespace slate {

void RegisterOverlayPanels()
{
}

} // namespace slate
