#pragma once

#include "workarea/preview/PreviewVideoSink.h"

#include <memory>
#include <mutex>

namespace slate {

// The sink the live preview draws with when nobody chose one: SDL into the
// native windows under X11, painted pictures elsewhere. The choice, and with
// it the loading of SDL2 and its start, waits for the first picture: a
// program that never previews never maps SDL2.
class FirstUsePreviewSink : public PreviewVideoSink {
public:
    // Made on the window thread, which knows its platform; SDL only under X11.
    FirstUsePreviewSink();
    bool Draw(CellVideoSink &surface, const platform::YuvPlanes &picture) override;

private:
    PreviewVideoSink &Chosen();

    bool m_sdlPossible = false;
    std::once_flag m_once;
    std::unique_ptr<PreviewVideoSink> m_chosen;
};

} // namespace slate
