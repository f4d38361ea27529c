#pragma once

#include "workarea/preview/PreviewVideoSink.h"

#include <QImage>

namespace slate {

// Draws into a QImage kept with the surface, for the offscreen platform and
// wherever no native window can be had: the source part of the picture,
// scaled to the destination rectangle, converted to RGB (BT.601, limited range).
class PaintedPreviewSink : public PreviewVideoSink {
public:
    bool Draw(CellVideoSink &surface, const platform::YuvPlanes &picture) override;
    // A copy of the surface's last picture; null when nothing was drawn.
    static QImage Snapshot(const CellVideoSink &surface);
};

} // namespace slate
