#pragma once

#include <SDL.h>

#include <cstdint>

namespace eng {

// Blends text runs onto a 32-bit surface the way SDL's blit of the run's texture would, pixel for
// pixel, without going through SDL: a run is one colour whose coverage is kept as one byte a
// pixel, so the blend reads a quarter of the texture's bytes, skips empty stretches several
// pixels at a time and writes opaque ones without arithmetic.
//
// Only blends with no alpha modulation are done here. SDL picks its blitter by processor and
// pixel format, so a renderer checks this arithmetic against SDL's own blit before using it.
class SdlTextBlend {
 public:
  // True when SDL's blit of an ARGB8888 run onto a surface of `format` (alpha blending, no
  // colour or alpha modulation) gives exactly the pixels Box gives, for every coverage over
  // many colours and backgrounds.
  static bool MatchesSdl(Uint32 format);
  // Blends a box of coverage (0 = none, 255 = opaque) in colour `rgb` (0xRRGGBB) onto `dst`.
  // Pitches are in bytes; each coverage row must be readable for 7 bytes past its end.
  static void Box(Uint32* dst, int dstPitch, const std::uint8_t* coverage, int coveragePitch,
                  int width, int height, Uint32 rgb);
};

}  // namespace eng
