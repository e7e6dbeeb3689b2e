// Loads SDL2 with the dynamic loader and resolves the functions the window system calls.
#include "sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace platform::portable {
namespace {

// The name a name stands for after the preprocessor, as the library exports it.
#define VF_SDL_NAME_OF(name) VF_SDL_SPELLED(name)
#define VF_SDL_SPELLED(name) #name

struct Loaded {
  SdlFunctions functions;
  bool ready = false;
};

Loaded LoadOnce() {
  Loaded loaded;
  // Never closed: SDL keeps threads and handlers of its own for the life of the process.
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) {
    std::fprintf(stderr, "vindelux-platform: SDL2 cannot be loaded (%s); windows are not made\n",
                 dlerror());
    return loaded;
  }
  bool complete = true;
#define VF_SDL_RESOLVE(name)                                                                   \
  loaded.functions.name =                                                                      \
      reinterpret_cast<decltype(loaded.functions.name)>(dlsym(library, VF_SDL_NAME_OF(name))); \
  if (loaded.functions.name == nullptr) {                                                      \
    std::fprintf(stderr, "vindelux-platform: SDL2 lacks %s; windows are not made\n",           \
                 VF_SDL_NAME_OF(name));                                                        \
    complete = false;                                                                          \
  }
  VF_SDL_FUNCTIONS(VF_SDL_RESOLVE)
#undef VF_SDL_RESOLVE
  loaded.ready = complete;
  return loaded;
}

const Loaded& Library() {
  static const Loaded loaded = LoadOnce();
  return loaded;
}

}  // namespace

const SdlFunctions* LoadSdl() { return Library().ready ? &Library().functions : nullptr; }

const SdlFunctions& Sdl() { return Library().functions; }

}  // namespace platform::portable
