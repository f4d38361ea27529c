/*
 * Finds a work area's InputPanelsHolder among its direct children, or makes one parented to it, so
 * repeated calls return the same holder.
 */
#include "inputs/InputPanelsHolder.h"

#include "workarea/COPInfoDlg.h"

namespace slate {

InputPanelsHolder &InputPanelsOf(COPInfoDlg &host)
{
    if (auto *holder = host.findChild<InputPanelsHolder *>(QString(), Qt::FindDirectChildrenOnly))
        return *holder;
    return *new InputPanelsHolder(&host);
}

} // namespace slate
