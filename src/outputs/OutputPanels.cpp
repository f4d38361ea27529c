#include "outputs/OutputPanels.h"

namespace slate {

void RegisterOutputPanels()
{
}

} // namespace slate
