// Nine outputs and eight screens in two rows of four, reported as a read-back
// reports them; `adjust` may change each screen before its report.
#pragma once

#include "device/tables/ScreenInfo.h"
#include "device/tables/OutputTable.h"
#include "shell/sync/DeviceModel.h"

#include <cstdint>

namespace slate::tools {

template <typename Adjust>
void ReportSampleScreens(DeviceModel &model, Adjust adjust)
{
    OutputTable &outputs = model.outputs();
    outputs.AllocOutputTable(9);
    for (std::uint32_t i = 0; i < 9; ++i) {
        const _PORT_INFO port{PortId(i < 8 ? 0x0200 + i : 0x1000), i, 9, {}};
        outputs.SetOutputPortInfo(port);
        emit model.outputPortAdded(port);
    }
    for (int i = 0; i < 8; ++i) {
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), PortId(0x0200 + i));
        screen.mosaicLeft = 200 + (i % 4) * 1940;
        screen.mosaicTop = 200 + (i / 4) * 1100;
        adjust(i, screen);
        emit model.screenReported(screen);
    }
}

} // namespace slate::tools
