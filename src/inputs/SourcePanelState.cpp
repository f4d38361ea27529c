/*
 * Passes port records to the name map, except on a refresh. It then resets default four-area names
 * and marks the list complete when the last record arrives.
 */
#include "inputs/SourcePanelState.h"

namespace slate {

bool SourcePanelState::OnPortRecord(const _PORT_INFO &record, InputTable &inputs, bool refresh)
{
    if (!refresh && !m_names.OnPortRecord(record, inputs))
        return false;
    SourceNameMap::RenameDefaultFourK(record, inputs);
    if (!refresh && record.isLast())
        m_listed = true;
    return true;
}

} // namespace slate
