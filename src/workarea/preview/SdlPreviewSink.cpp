/*
 * Draws decoded YUV pictures with SDL into a surface's native window. The SDL window is made once
 * and cached in the surface's resources together with the native handle it was made for. It is
 * rebuilt only when that handle changes, and each draw passes the surface's update, source and
 * destination rectangles and its scale.
 */
#include "workarea/preview/PreviewVideoSink.h"

namespace slate {

namespace {

struct SdlSurface : SinkResources {
    std::unique_ptr<platform::SdlVideoWindow> window;
    std::uintptr_t handle = 0;
};

platform::SdlRect ToSdl(const VideoRect &r) { return {r.x, r.y, r.w, r.h}; }

} // namespace

bool SdlPreviewSink::Draw(CellVideoSink &surface, const platform::YuvPlanes &picture)
{
    // The cast is null both when nothing is cached and when the resources belong to another sink
    // type; either way a new window is made.
    auto *sdl = dynamic_cast<SdlSurface *>(surface.resources.get());
    // Made on first use, and again when the surface got another window.
    if (!sdl || sdl->handle != surface.window) {
        auto made = std::make_unique<SdlSurface>();
        made->handle = surface.window;
        made->window = platform::SdlVideoWindow::FromNativeHandle(surface.window, surface.update.w,
                                                                  surface.update.h, m_options);
        sdl = made.get();
        surface.resources = std::move(made);
    }
    // A failed creation stays cached, so drawing returns false until the surface's handle changes.
    if (!sdl->window)
        return false;
    // Scale applies only to live surfaces; otherwise the picture draws at 1.
    return sdl->window->Draw(picture, ToSdl(surface.update), ToSdl(surface.source), ToSdl(surface.dest),
                      surface.live ? surface.scaleX : 1.0f, surface.live ? surface.scaleY : 1.0f);
}

} // namespace slate
