#include "inputs/InputPanels.h"

#include "inputs/InputListRegistration.h"
#include "inputs/EthInputPanelRegistration.h"

namespace slate {

void RegisterInputPanels()
{
    RegisterInputListPanel();
    RegisterEthInputPanel();
}

} // namespace slate
