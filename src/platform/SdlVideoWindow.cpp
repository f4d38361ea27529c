#include "platform/SdlVideoWindow.h"

#include "platform/SdlLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace slate::platform {

namespace {

constexpr std::chrono::milliseconds kEventPumpPeriod{250};

std::mutex &SdlLock()
{
    static std::mutex lock;
    return lock;
}

// Starts SDL's video layer once, under the SDL lock. Qt owns the windows and
// their events; SDL only draws into them.
bool EnsureSdlVideo()
{
    static bool started = [] {
        const SdlLibrary *sdl = Sdl();
        if (!sdl)
            return false;
        sdl->setHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
        // The software renderer draws into the window's own framebuffer, not
        // through a GL texture: no GL context is made on a render thread.
        sdl->setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl->setHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        return sdl->initSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return started;
}

SDL_Rect Clip(SdlRect r, int w, int h)
{
    const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
    const int x1 = std::clamp(r.x + std::max(r.w, 0), 0, w), y1 = std::clamp(r.y + std::max(r.h, 0), 0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

bool SdlVideoAvailable()
{
    std::lock_guard lock(SdlLock());
    return EnsureSdlVideo();
}

std::unique_ptr<SdlVideoWindow> SdlVideoWindow::FromNativeHandle(std::uintptr_t handle, int textureWidth,
                                                                 int textureHeight, Options options)
{
    if (handle == 0 || textureWidth <= 0 || textureHeight <= 0)
        return nullptr;
    std::lock_guard lock(SdlLock());
    if (!EnsureSdlVideo())
        return nullptr;
    const SdlLibrary &sdl = *Sdl(); // loaded: EnsureSdlVideo succeeded
    std::unique_ptr<SdlVideoWindow> out(new SdlVideoWindow);
    out->m_window = sdl.createWindowFrom(reinterpret_cast<const void *>(handle));
    if (!out->m_window)
        return nullptr;
    if (!options.software)
        out->m_renderer = sdl.createRenderer(out->m_window, -1, SDL_RENDERER_ACCELERATED);
    if (!out->m_renderer)
        out->m_renderer = sdl.createRenderer(out->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!out->m_renderer)
        return nullptr;
    out->m_texture = sdl.createTexture(out->m_renderer, SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING,
                                       textureWidth, textureHeight);
    if (!out->m_texture)
        return nullptr;
    out->m_textureWidth = textureWidth;
    out->m_textureHeight = textureHeight;
    return out;
}

SdlVideoWindow::~SdlVideoWindow()
{
    std::lock_guard lock(SdlLock());
    const SdlLibrary *sdl = Sdl(); // loaded: a window exists only once SDL started
    if (!sdl)
        return;
    if (m_texture)
        sdl->destroyTexture(m_texture);
    if (m_shownTexture)
        sdl->destroyTexture(m_shownTexture);
    if (m_renderer)
        sdl->destroyRenderer(m_renderer);
    // A window made from a foreign handle is only forgotten by SDL, not destroyed.
    if (m_window)
        sdl->destroyWindow(m_window);
}

bool SdlVideoWindow::ShownTexture(const SdlLibrary &sdl, int width, int height)
{
    if (m_shownTexture && m_shownWidth == width && m_shownHeight == height)
        return true;
    if (m_shownTexture)
        sdl.destroyTexture(m_shownTexture);
    m_shownTexture = sdl.createTexture(m_renderer, SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, width, height);
    m_shownWidth = width;
    m_shownHeight = height;
    return m_shownTexture != nullptr;
}

bool SdlVideoWindow::Draw(const YuvPlanes &planes, SdlRect update, SdlRect source, SdlRect dest, float scaleX,
                          float scaleY)
{
    std::lock_guard lock(SdlLock());
    const SdlLibrary &sdl = *Sdl(); // loaded: this window was made through it
    // The texture takes only what both it and the picture hold.
    SDL_Rect area = Clip(update, m_textureWidth, m_textureHeight);
    area.w = std::min(area.w, planes.width);
    area.h = std::min(area.h, planes.height);
    const bool hasPicture = area.w > 0 && area.h > 0 && planes.y && planes.u && planes.v;
    const SDL_Rect src = Clip(source, m_textureWidth, m_textureHeight);
    // With the update area at the texture's corner, texture and picture
    // pixels are the same: the part shown can be taken from the planes.
    const SDL_Rect part = Clip({src.x, src.y, src.w, src.h}, area.w, area.h);
    // Where the part lands in the window's own pixels.
    const SDL_Rect shown{int(std::lround(float(dest.x) * scaleX)), int(std::lround(float(dest.y) * scaleY)),
                         int(std::lround(float(dest.w) * scaleX)), int(std::lround(float(dest.h) * scaleY))};
    if (hasPicture && update.x == 0 && update.y == 0 && part.w > 0 && part.h > 0 && shown.w > 0 && shown.h > 0 &&
        shown.w * shown.h < part.w * part.h && ShownTexture(sdl, shown.w, shown.h)) {
        // Shown smaller than it is (the sources panel's tiles): SDL converts
        // a whole texture per update, so the part is brought down to the size
        // shown first and drawn one to one from a texture of that size.
        const YuvPlanes &small = m_shrink.Shrink(planes, QRect(part.x, part.y, part.w, part.h), shown.w, shown.h);
        const SDL_Rect all{0, 0, shown.w, shown.h};
        sdl.updateYuvTexture(m_shownTexture, &all, small.y, small.yPitch, small.u, small.uvPitch, small.v,
                             small.uvPitch);
        sdl.renderSetScale(m_renderer, 1.0f, 1.0f);
        // A picture that covers the whole window leaves nothing to clear
        // (a fill of the window's every pixel, a tenth of the drawing).
        int outputWidth = 0, outputHeight = 0;
        if (sdl.getRendererOutputSize(m_renderer, &outputWidth, &outputHeight) != 0 || shown.x > 0 || shown.y > 0 ||
            shown.x + shown.w < outputWidth || shown.y + shown.h < outputHeight)
            sdl.renderClear(m_renderer);
        sdl.renderCopy(m_renderer, m_shownTexture, &all, &shown);
    } else {
        if (hasPicture)
            sdl.updateYuvTexture(m_texture, &area, planes.y, planes.yPitch, planes.u, planes.uvPitch, planes.v,
                                 planes.uvPitch);
        sdl.renderSetScale(m_renderer, scaleX, scaleY);
        sdl.renderClear(m_renderer);
        const SDL_Rect dst{dest.x, dest.y, dest.w, dest.h};
        if (src.w > 0 && src.h > 0)
            sdl.renderCopy(m_renderer, m_texture, &src, &dst);
    }
    sdl.renderPresent(m_renderer);
    // SDL's own queue of the foreign windows' events is never read: emptied
    // now and then rather than after every picture, a round trip each.
    static std::chrono::steady_clock::time_point pumped;
    const auto now = std::chrono::steady_clock::now();
    if (now - pumped >= kEventPumpPeriod) {
        pumped = now;
        sdl.pumpEvents();
        sdl.flushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    return hasPicture;
}

} // namespace slate::platform
