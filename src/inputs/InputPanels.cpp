#include "inputs/InputPanels.h"

#include "inputs/SourcePanelRegistration.h"

namespace slate {

void RegisterInputPanels()
{
    RegisterSourcePanel();
}

} // namespace slate
