#include "inputs/InputPanels.h"

#include "inputs/EthInputPanelRegistration.h"

namespace slate {

void RegisterInputPanels()
{
    RegisterEthInputPanel();
}

} // namespace slate
