/*
 * Counts port types across a series of port records, starting the counts again at the record with
 * index 0 and giving the totals once the last record arrives; inputs and outputs keep separate
 * counters.
 */
#include "workarea/PortReportCounts.h"

namespace slate {

std::optional<PortReportCounts::InputsDone> PortReportCounts::AddInputPort(const _PORT_INFO &record)
{
    if (record.index == 0)
        m_ethInputs = 0;
    if (PortTypeMaskOf(record.id) == PortType::Ethernet)
        ++m_ethInputs;
    if (!record.isLast())
        return std::nullopt;
    return InputsDone{m_ethInputs};
}

std::optional<PortReportCounts::OutputsDone> PortReportCounts::AddOutputPort(const _PORT_INFO &record)
{
    if (record.index == 0)
        m_mpipOutputs = m_ethOutputs = 0;
    if (PortTypeMaskOf(record.id) == PortType::OutMultiPreview)
        ++m_mpipOutputs;
    else if (PortTypeMaskOf(record.id) == PortType::OutEthernet)
        ++m_ethOutputs;
    if (!record.isLast())
        return std::nullopt;
    // A caller derives the ordinary outputs from these: a total of 8 with 2 multi-preview and 1
    // Ethernet gives 5.
    return OutputsDone{int(record.total), m_mpipOutputs, m_ethOutputs};
}

} // namespace slate
