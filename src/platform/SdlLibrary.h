#pragma once

#include <SDL.h>

namespace slate::platform {

// The functions of SDL2 that draw the previews. SDL2 (with its audio and
// display back ends) is loaded on the first preview window, not at program
// start.
struct SdlLibrary {
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_CreateWindowFrom) createWindowFrom = nullptr;
    decltype(&SDL_CreateRenderer) createRenderer = nullptr;
    decltype(&SDL_CreateTexture) createTexture = nullptr;
    decltype(&SDL_DestroyTexture) destroyTexture = nullptr;
    decltype(&SDL_DestroyRenderer) destroyRenderer = nullptr;
    decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
    decltype(&SDL_UpdateYUVTexture) updateYuvTexture = nullptr;
    decltype(&SDL_RenderSetScale) renderSetScale = nullptr;
    decltype(&SDL_RenderClear) renderClear = nullptr;
    decltype(&SDL_GetRendererOutputSize) getRendererOutputSize = nullptr;
    decltype(&SDL_RenderCopy) renderCopy = nullptr;
    decltype(&SDL_RenderPresent) renderPresent = nullptr;
    decltype(&SDL_PumpEvents) pumpEvents = nullptr;
    decltype(&SDL_FlushEvents) flushEvents = nullptr;
};

// Loaded once; null when SDL2 or one of the functions is missing.
const SdlLibrary *Sdl();

} // namespace slate::platform
