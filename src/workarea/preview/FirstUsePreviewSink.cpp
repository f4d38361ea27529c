/*
 * Defers the choice between the SDL and painted preview sinks to the first picture, then forwards
 * every Draw to the sink chosen.
 */
#include "workarea/preview/FirstUsePreviewSink.h"

#include "workarea/preview/PaintedPreviewSink.h"

#include <QGuiApplication>

namespace slate {

FirstUsePreviewSink::FirstUsePreviewSink()
    // SDL draws into native windows only under X11 (XWayland included).
    : m_sdlPossible(QGuiApplication::platformName() == QLatin1String("xcb"))
{
}

PreviewVideoSink &FirstUsePreviewSink::Chosen()
{
    // call_once makes the choice exactly once even when Draw comes from several threads; a
    // concurrent caller waits until the sink exists.
    std::call_once(m_once, [this] {
        if (m_sdlPossible && platform::SdlVideoAvailable())
            m_chosen = std::make_unique<SdlPreviewSink>();
        else
            m_chosen = std::make_unique<PaintedPreviewSink>();
    });
    return *m_chosen;
}

bool FirstUsePreviewSink::Draw(CellVideoSink &surface, const platform::YuvPlanes &picture)
{
    return Chosen().Draw(surface, picture);
}

} // namespace slate
