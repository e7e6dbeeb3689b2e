#pragma once

#include <SDL.h>
#include <SDL_shape.h>

#include "platform/api.h"

// SDL2, loaded when the first window is made rather than with this library. Debian's SDL2 is
// linked with the sound server's client and ALSA, which bring in the sound-file and codec
// libraries: loaded with this library, all of them would be needed just to load the module. A host
// that links SDL itself has it loaded already, and the same copy serves both.
namespace platform::portable {

// Every SDL function this library calls. A name that SDL's header defines as a macro of another
// function (SDL_BlitSurface is SDL_UpperBlit) becomes that function alike in the table, at the
// call and in the lookup.
#define VF_SDL_FUNCTIONS(X)         \
  X(SDL_AddEventWatch)              \
  X(SDL_BlitSurface)                \
  X(SDL_CaptureMouse)               \
  X(SDL_CreateRGBSurfaceWithFormat) \
  X(SDL_CreateShapedWindow)         \
  X(SDL_CreateSystemCursor)         \
  X(SDL_CreateWindow)               \
  X(SDL_DestroyWindow)              \
  X(SDL_EventState)                 \
  X(SDL_FillRect)                   \
  X(SDL_FreeSurface)                \
  X(SDL_GetCurrentVideoDriver)      \
  X(SDL_GetDisplayBounds)           \
  X(SDL_GetDisplayUsableBounds)     \
  X(SDL_GetError)                   \
  X(SDL_GetGlobalMouseState)        \
  X(SDL_GetModState)                \
  X(SDL_GetMouseFocus)              \
  X(SDL_GetNumVideoDisplays)        \
  X(SDL_GetWindowFromID)            \
  X(SDL_GetWindowID)                \
  X(SDL_GetWindowPosition)          \
  X(SDL_GetWindowSize)              \
  X(SDL_GetWindowSurface)           \
  X(SDL_HideWindow)                 \
  X(SDL_InitSubSystem)              \
  X(SDL_PeepEvents)                 \
  X(SDL_PumpEvents)                 \
  X(SDL_QuitSubSystem)              \
  X(SDL_RaiseWindow)                \
  X(SDL_SetCursor)                  \
  X(SDL_SetHint)                    \
  X(SDL_SetWindowOpacity)           \
  X(SDL_SetWindowPosition)          \
  X(SDL_SetWindowShape)             \
  X(SDL_SetWindowSize)              \
  X(SDL_ShowWindow)                 \
  X(SDL_StopTextInput)              \
  X(SDL_TLSCleanup)                 \
  X(SDL_UpdateWindowSurface)

struct SdlFunctions {
#define VF_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  VF_SDL_FUNCTIONS(VF_SDL_MEMBER)
#undef VF_SDL_MEMBER
};

// Loads SDL2 and its functions the first time; null when it cannot be loaded, which is said once
// on standard error.
const SdlFunctions* LoadSdl();

// The functions, for code that runs only once LoadSdl has succeeded (after EnsureVideo).
const SdlFunctions& Sdl();

}  // namespace platform::portable
