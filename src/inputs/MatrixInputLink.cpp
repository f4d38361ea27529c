#include "inputs/MatrixInputLink.h"

#include "workarea/COPInfoDlg.h"

#include <algorithm>

namespace slate {

// Routes a matrix input only when a route has been set and the index lies in 0..143.
bool MatrixInputLink::SetMatrixInput(int matrixInput, int mode) const
{
    if (!m_route || matrixInput < 0 || matrixInput >= kMaxButtons)
        return false;
    return m_route(matrixInput, mode);
}

void MatrixInputLink::SetButtonCount(int count)
{
    // The count is clamped to 0..144, and the signal fires on every call, even when the count is
    // unchanged.
    m_buttonCount = std::clamp(count, 0, kMaxButtons);
    emit buttonCountChanged(m_buttonCount);
}

MatrixInputLink &MatrixInputLinkOf(COPInfoDlg &host)
{
    // The link is parented to the work area, so the next lookup finds it as a direct child instead
    // of making a second one.
    if (auto *link = host.findChild<MatrixInputLink *>(QString(), Qt::FindDirectChildrenOnly))
        return *link;
    return *new MatrixInputLink(&host);
}

} // namespace slate
