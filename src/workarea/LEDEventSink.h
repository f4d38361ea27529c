#pragma once

#include "device/tables/PortId.h"
#include "device/tables/ScreenInfo.h"

namespace slate {

// What the screen properties panel tells the canvas. A record handed to
// OnScreenAdded belongs to the caller: the receiver copies what it keeps.
class LEDEventSink {
public:
    virtual ~LEDEventSink() = default;
    // A new screen (or one moved to another output port).
    virtual void OnScreenAdded(const _SCREEN_INFO &screen) = 0;
    // An edited screen, as the output table holds it now.
    virtual void OnScreenChanged(const _SCREEN_INFO &screen) = 0;
    // A screen leaves its output port for another one.
    virtual void OnScreenRemoved(PortId port) = 0;
};

} // namespace slate
