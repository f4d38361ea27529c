#pragma once

#include "workarea/CanvasModel.h"

#include <optional>

namespace slate {

// The blinking red frame of a layer that the processor refused: every paint
// while a layer is named flips the phase, and the frame shows on every
// second one; the window's 300 ms timer brings the paints about.
class LayerBlink {
public:
    static constexpr int kTimerId = 1000;
    static constexpr int kPeriodMs = 300;
    static constexpr int kNone = -1;

    int layer() const { return m_layer; }
    bool active() const { return m_layer != kNone; }
    bool phase() const { return m_phase; }
    void Start(int layerId) { m_layer = layerId; }
    void Stop() { m_layer = kNone; }

    // One paint. Returns the frame to draw (left, top, right + 2, bottom + 2
    // of the layer's canvas rectangle) when the phase turns on; the timer is
    // to run exactly while active().
    std::optional<EdgeRect> OnPaint(const CanvasModel &model);
    // The timer fired: the area to repaint (the layer grown by 3), if any.
    std::optional<EdgeRect> OnTimer(const CanvasModel &model) const;

private:
    int m_layer = kNone;
    bool m_phase = false;
};

} // namespace slate
