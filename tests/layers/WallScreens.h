#pragma once

// Screens on the wall for the tests that place things on them: each on an
// output of its own (port index 3, 4, ...), with its window in that output.
#include "device/tables/OutputTable.h"

#include <initializer_list>

namespace slate::test {

struct WallScreen {
    int left = 0, top = 0, width = 1920, height = 1080;
    int windowLeft = 0, windowTop = 0, windowWidth = 1920, windowHeight = 1080;
};

inline PortId WallScreenPort(int index)
{
    return MakePortId(index + 3, 0, 0);
}

// The screens, and after them one output without a screen.
inline void SetWallScreens(OutputTable &outputs, std::initializer_list<WallScreen> screens)
{
    const auto total = std::uint32_t(screens.size()) + 1;
    outputs.AllocOutputTable(int(total));
    std::uint32_t i = 0;
    for (const WallScreen &s : screens) {
        outputs.SetOutputPortInfo({WallScreenPort(int(i)), i, total, {}});
        _SCREEN_INFO screen;
        screen.id = std::uint16_t(i + 1);
        screen.outputPort = WallScreenPort(int(i));
        screen.mosaicLeft = s.left;
        screen.mosaicTop = s.top;
        screen.mosaicWidth = s.width;
        screen.mosaicHeight = s.height;
        screen.windowLeft = s.windowLeft;
        screen.windowTop = s.windowTop;
        screen.windowWidth = s.windowWidth;
        screen.windowHeight = s.windowHeight;
        outputs.entries()[i].SetOutputScreenInfo(screen);
        ++i;
    }
    outputs.SetOutputPortInfo({WallScreenPort(int(i)), i, total, {}});
}

} // namespace slate::test
