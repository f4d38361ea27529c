#pragma once

#include "device/tables/PortInfo.h"

#include <optional>

namespace slate {

// What the work-area host counts in the processor's port reports: Ethernet
// inputs, and multi-preview and Ethernet outputs. A report series starting
// again (index 0) starts the counts again, so a second report never counts on
// top of the first.
class PortReportCounts {
public:
    struct InputsDone {
        int ethernetInputs = 0;
    };
    struct OutputsDone {
        int total = 0;
        int multiPreview = 0;
        int ethernet = 0;
        int ordinary() const { return total - multiPreview - ethernet; }
    };

    // Each returns the counts when the record closes its series.
    std::optional<InputsDone> AddInputPort(const _PORT_INFO &record);
    std::optional<OutputsDone> AddOutputPort(const _PORT_INFO &record);
    // The model reset.
    void Reset() { *this = {}; }
    void ResetMultiPreview() { m_mpipOutputs = 0; }
    void ResetEthernetInputs() { m_ethInputs = 0; }

    int ethernetInputs() const { return m_ethInputs; }
    int multiPreviewOutputs() const { return m_mpipOutputs; }
    int ethernetOutputs() const { return m_ethOutputs; }

private:
    int m_ethInputs = 0;
    int m_mpipOutputs = 0;
    int m_ethOutputs = 0;
};

} // namespace slate
