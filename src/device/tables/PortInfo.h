#pragma once

#include "device/tables/PortId.h"

#include <QString>

#include <cstdint>

namespace slate {

// One port as the processor reports it, in a series of reports; the report
// whose index + 1 equals total closes the series.
struct _PORT_INFO {
    PortId id = 0;
    std::uint32_t index = 0;
    std::uint32_t total = 0;
    QString name; // empty from the processor, filled from project files

    bool isLast() const { return index + 1 == total; }
    friend bool operator==(const _PORT_INFO &, const _PORT_INFO &) = default;
};

} // namespace slate
