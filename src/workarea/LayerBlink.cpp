/*
 * Decides, paint by paint, whether a refused layer's red frame is drawn, and which area a timer
 * tick should repaint. OnPaint alone flips the phase, and only while a layer is named and found
 * unhidden, so a hidden layer freezes the blink.
 */
#include "workarea/LayerBlink.h"

namespace slate {

std::optional<EdgeRect> LayerBlink::OnPaint(const CanvasModel &model)
{
    if (!active())
        return std::nullopt;
    const CCell *cell = model.FindLayer(m_layer);
    if (!cell || cell->isHidden())
        return std::nullopt;
    m_phase = !m_phase;
    // Starting from false, the first paint turns the phase on and returns the frame, and the next
    // paint turns it off and returns nothing.
    if (!m_phase)
        return std::nullopt;
    const EdgeRect &r = cell->m_rcCanvas;
    return EdgeRect{r.left, r.top, r.right + 2, r.bottom + 2};
}

std::optional<EdgeRect> LayerBlink::OnTimer(const CanvasModel &model) const
{
    const CCell *cell = active() ? model.FindLayer(m_layer) : nullptr;
    if (!cell)
        return std::nullopt;
    return cell->m_rcCanvas.grown(3, 3, 3, 3);
}

} // namespace slate
