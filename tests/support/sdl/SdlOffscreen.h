#pragma once

// Header-only so that benchmarks (which do not link the test support) can share it. Only targets
// that link engine_sdl may include it.

#include <cstdlib>
#include <memory>

#include "engine/backend/sdl/SdlBackend.h"

namespace sdltest {

// The SDL backend as tests and benchmarks use it: the offscreen video driver (unless one is set)
// with the backend's offscreen options.
inline std::unique_ptr<eng::SdlBackend> MakeOffscreenBackend(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return std::make_unique<eng::SdlBackend>(eng::SdlBackendOptions::Offscreen(width, height));
}

}  // namespace sdltest
