#pragma once

#include "workarea/CanvasModel.h"

namespace slate::test {

// A canvas model at zoom 1 (canvas pixels equal output pixels) on a wide
// client, so that rectangles in the tests read the same in both units.
inline void UseUnitZoom(CanvasModel &model, EdgeRect client = {0, 0, 10000, 10000})
{
    model.SetClient(client);
    model.SetZooms({1, 1}, {1, 1});
}

inline CCell *AddLayer(CanvasModel &model, int id, EdgeRect r, PortId source = 0x0001)
{
    return model.AddLayerCell(r.width(), r.height(), r.left, r.top, QStringLiteral("Layer-%1").arg(id + 1), id, source,
                              0);
}

inline CCell *AddScreen(CanvasModel &model, PortId port, EdgeRect r, int split = 0)
{
    CCell *cell = model.AddScreenCell(r.width(), r.height(), QStringLiteral("Screen"), r.left, r.top, port);
    cell->m_nSplitType = split;
    return cell;
}

} // namespace slate::test
