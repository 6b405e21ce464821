/*
 * Measures text by reading metrics from the font at kMetricSize and scaling them to the size asked
 * for. Results are cached separately for regular and bold, under a mutex because the const methods
 * fill the caches; without a font the fixed metrics answer instead.
 */
#include "engine/backend/sdl/SdlFontMetrics.h"

#include <SDL_ttf.h>

#include "engine/backend/sdl/SdlFonts.h"

namespace eng {

SdlFontMetrics::SdlFontMetrics(SdlFonts& fonts) : fonts_(fonts) {}

float SdlFontMetrics::Advance(char32_t codePoint, float fontSize, bool bold) const {
  TTF_Font* font = fonts_.Get(SdlFonts::kMetricSize, bold);
  if (!font) return fallback_.Advance(codePoint, fontSize, bold);
  std::lock_guard lock(mutex_);
  auto& cache = advances_[bold ? 1 : 0];
  auto it = cache.find(codePoint);
  if (it == cache.end()) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    float value = 0;
    // A code point the font cannot measure gets the fallback's advance at the reference size, so
    // both kinds of cached value scale alike.
    if (TTF_GlyphMetrics32(font, Uint32(codePoint), &minx, &maxx, &miny, &maxy, &advance) == 0)
      value = float(advance);
    else
      value = fallback_.Advance(codePoint, float(SdlFonts::kMetricSize), bold);
    it = cache.emplace(codePoint, value).first;
  }
  // An advance of 32 at the reference size 64 gives 10 at font size 20.
  return it->second * fontSize / float(SdlFonts::kMetricSize);
}

float SdlFontMetrics::LineHeight(float fontSize, bool bold) const {
  TTF_Font* font = fonts_.Get(SdlFonts::kMetricSize, bold);
  if (!font) return fallback_.LineHeight(fontSize, bold);
  std::lock_guard lock(mutex_);
  float& skip = lineSkip_[bold ? 1 : 0];
  // Negative means not read yet.
  if (skip < 0) skip = float(TTF_FontLineSkip(font));
  return skip * fontSize / float(SdlFonts::kMetricSize);
}

}  // namespace eng
