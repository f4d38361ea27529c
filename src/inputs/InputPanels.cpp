#include "inputs/InputPanels.h"

namespace slate {

void RegisterInputPanels()
{
}

} // namespace slate
