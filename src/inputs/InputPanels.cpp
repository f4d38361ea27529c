/*
 * Calls the three registration functions of this folder in turn: the input list,
 * RegisterEthInputPanel's panel, then the sources panel.
 */
#include "inputs/InputPanels.h"

#include "inputs/InputListRegistration.h"
#include "inputs/EthInputPanelRegistration.h"
#include "inputs/SourcePanelRegistration.h"

namespace slate {

void RegisterInputPanels()
{
    RegisterInputListPanel();
    RegisterEthInputPanel();
    RegisterSourcePanel();
}

} // namespace slate
