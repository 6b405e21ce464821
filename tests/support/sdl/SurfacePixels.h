#pragma once

// A surface's 32-bit pixels row by row without the row padding. Only targets that link SDL may
// include it.

#include <SDL.h>

#include <cstring>
#include <vector>

namespace sdltest {

inline std::vector<Uint32> PixelsOf(SDL_Surface* s) {
  std::vector<Uint32> out(size_t(s->w) * size_t(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.data() + size_t(y) * size_t(s->w),
                static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch),
                size_t(s->w) * 4);
  return out;
}

}  // namespace sdltest
