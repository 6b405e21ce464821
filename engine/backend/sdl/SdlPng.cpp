/*
 * Loads a picture file into a tightly packed RGBA byte array, converting whatever format SDL_image
 * returns; the outputs are written only on success, and the error text only on failure when a
 * string was passed.
 */
#include "engine/backend/sdl/SdlPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace eng {

bool SdlPng::Read(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
                  std::string* error) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    if (error) *error = IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  width = s->w;
  height = s->h;
  rgba.resize(size_t(width) * size_t(height) * 4);
  SDL_LockSurface(s);
  // Copied row by row because SDL may pad its rows: the source steps by pitch, the target by width
  // * 4.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + size_t(y) * size_t(width) * 4,
                static_cast<const std::uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                size_t(width) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace eng
