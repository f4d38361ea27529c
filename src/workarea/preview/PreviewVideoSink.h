#pragma once

#include "platform/SdlVideoWindow.h"
#include "workarea/CellVideoSink.h"

namespace slate {

// Draws one decoded picture into a video surface (a canvas cell's or one of
// the sources panel's outputs). Called by a render thread with the surface's
// mutex held and its window present; keeps whatever it makes for the surface
// in the surface's resources, which the window thread drops under that mutex.
// Says whether the picture reached the surface (false when nothing could be
// made for it or nothing of the picture is shown).
class PreviewVideoSink {
public:
    virtual ~PreviewVideoSink() = default;
    virtual bool Draw(CellVideoSink &surface, const platform::YuvPlanes &picture) = 0;
};

// Draws with SDL into the surface's native window.
class SdlPreviewSink : public PreviewVideoSink {
public:
    explicit SdlPreviewSink(platform::SdlVideoWindow::Options options = {}) : m_options(options) {}
    bool Draw(CellVideoSink &surface, const platform::YuvPlanes &picture) override;

private:
    platform::SdlVideoWindow::Options m_options;
};

} // namespace slate
