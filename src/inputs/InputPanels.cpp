#include "inputs/InputPanels.h"

#include "inputs/InputListRegistration.h"

namespace slate {

void RegisterInputPanels()
{
    RegisterInputListPanel();
}

} // namespace slate
