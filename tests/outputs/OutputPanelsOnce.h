#pragma once

#include "inputs/InputPanels.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/OutputPanels.h"

namespace slate::testing_support {

// The panels of the work area as main.cpp adds them, once for the whole test
// program: every window test of the outputs finds the same panels.
inline void RegisterOutputTestPanels()
{
    static const bool registered = [] {
        RegisterLayerPanel();
        RegisterInputPanels();
        RegisterOutputPanels();
        return true;
    }();
    (void)registered;
}

} // namespace slate::testing_support
