#pragma once

#include "platform/YuvPlanes.h"
#include "platform/YuvShrink.h"

#include <cstdint>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace slate::platform {

struct SdlLibrary;

struct SdlRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// An SDL window made from a native window of ours (X11 under Qt), with a
// renderer and a YV12 streaming texture. SDL calls of all threads are made
// under one lock: the render threads of several players and the window thread
// share SDL's display connection.
class SdlVideoWindow {
public:
    struct Options {
        // The software renderer by default: a GL context made and used on the
        // render threads beside the toolkit's own GLX use crashed under X11.
        // Accelerated is tried first only when asked for.
        bool software = true;
    };
    // None when the handle is 0 or SDL can't make the window, renderer or texture.
    static std::unique_ptr<SdlVideoWindow> FromNativeHandle(std::uintptr_t handle, int textureWidth,
                                                            int textureHeight, Options options);
    ~SdlVideoWindow();
    SdlVideoWindow(const SdlVideoWindow &) = delete;
    SdlVideoWindow &operator=(const SdlVideoWindow &) = delete;

    // Updates the texture's `update` area from the planes (clipped to both),
    // clears, copies `source` of the texture to `dest` at the given render
    // scale, presents. A source shown smaller than it is (update area at the
    // corner) goes through a texture of the size shown instead. False when
    // nothing of the picture went into the texture.
    bool Draw(const YuvPlanes &planes, SdlRect update, SdlRect source, SdlRect dest, float scaleX, float scaleY);

    int textureWidth() const { return m_textureWidth; }
    int textureHeight() const { return m_textureHeight; }

private:
    SdlVideoWindow() = default;
    SDL_Window *m_window = nullptr;
    SDL_Renderer *m_renderer = nullptr;
    SDL_Texture *m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    // A picture shown smaller than it is: brought down to the size shown,
    // into a texture of that size (SDL converts a whole texture per update).
    bool ShownTexture(const SdlLibrary &sdl, int width, int height);
    YuvShrink m_shrink;
    SDL_Texture *m_shownTexture = nullptr;
    int m_shownWidth = 0;
    int m_shownHeight = 0;
};

// Whether SDL's video layer could be started (a display is there).
bool SdlVideoAvailable();

} // namespace slate::platform
