/*
 * Loads SDL2 at run time and resolves the functions the previews use into one SdlLibrary, once per
 * process; Sdl hands out that table, or null.
 */
#include "platform/SdlLibrary.h"

#include "platform/SharedLibrary.h"

#include <mutex>

namespace slate::platform {

namespace {

SdlLibrary *LoadSdl()
{
    // Static, so the library stays loaded and the resolved pointers stay valid for the rest of the
    // process.
    static SharedLibrary library;
    if (!library.Open("libSDL2-2.0.so.0"))
        return nullptr;
    static SdlLibrary api;
    // The chain stops at the first missing symbol, and any miss returns null rather than a partly
    // filled table.
    const bool complete = library.Resolve(api.setHint, "SDL_SetHint") &&
                          library.Resolve(api.initSubSystem, "SDL_InitSubSystem") &&
                          library.Resolve(api.createWindowFrom, "SDL_CreateWindowFrom") &&
                          library.Resolve(api.createRenderer, "SDL_CreateRenderer") &&
                          library.Resolve(api.createTexture, "SDL_CreateTexture") &&
                          library.Resolve(api.destroyTexture, "SDL_DestroyTexture") &&
                          library.Resolve(api.destroyRenderer, "SDL_DestroyRenderer") &&
                          library.Resolve(api.destroyWindow, "SDL_DestroyWindow") &&
                          library.Resolve(api.updateYuvTexture, "SDL_UpdateYUVTexture") &&
                          library.Resolve(api.renderSetScale, "SDL_RenderSetScale") &&
                          library.Resolve(api.renderClear, "SDL_RenderClear") &&
                          library.Resolve(api.getRendererOutputSize, "SDL_GetRendererOutputSize") &&
                          library.Resolve(api.renderCopy, "SDL_RenderCopy") &&
                          library.Resolve(api.renderPresent, "SDL_RenderPresent") &&
                          library.Resolve(api.pumpEvents, "SDL_PumpEvents") &&
                          library.Resolve(api.flushEvents, "SDL_FlushEvents");
    return complete ? &api : nullptr;
}

} // namespace

const SdlLibrary *Sdl()
{
    static std::once_flag once;
    static const SdlLibrary *loaded = nullptr;
    // call_once runs the load only once, even when threads ask at the same moment; a failed load
    // is remembered too, so null comes back from then on without a retry.
    std::call_once(once, [] { loaded = LoadSdl(); });
    return loaded;
}

} // namespace slate::platform
