/*
 * Passes the canvas's layer operations on to the layer table and its senders, and keeps the
 * selection.
 */
#include "workarea/LayerTableCanvasList.h"

#include "device/tables/LayerOrder.h"
#include "device/tables/LayerSliceAdjustment.h"

namespace slate {

void LayerTableCanvasList::MoveLayerOrder(int from, int to)
{
    // When either id names no layer, nothing happens: no command is sent, no records move and no
    // listener is told.
    if (!m_table.FindLayer(from) || !m_table.FindLayer(to))
        return;
    if (m_command)
        m_command(CMD_MOVE_LAYER_ORDER, MoveLayerOrderParams(from, to));
    MoveLayerRecords(m_table, from, to);
    m_selected = LayerIdAfterMove(m_selected, from, to);
    if (m_moved)
        m_moved(from, to);
}

void LayerTableCanvasList::AdjustToOutputSlices(_LAYER_INFO &layer)
{
    // When either table is missing, the layer is left unchanged.
    if (m_inputs && m_outputs)
        AdjustLayerToOutputSlices(layer, *m_inputs, *m_outputs);
}

} // namespace slate
