#include "engine/backend/sdl/SdlTextBlend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define SQUAD_TEXT_BLEND_AVX2 1
#endif

namespace eng {

namespace {

// Each byte of the pixel, alpha too: (s * a >> 8) + (d * (255 - a) >> 8), with none and full
// coverage exact.
Uint32 BlendPixel(Uint32 d, Uint32 s, unsigned a) {
  const unsigned ia = 255 - a;
  Uint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= (((sc * a) >> 8) + ((dc * ia) >> 8)) << shift;
  }
  return out;
}

void RowScalar(Uint32* dst, const std::uint8_t* coverage, int count, Uint32 s) {
  for (int i = 0; i < count; ++i) {
    const unsigned a = coverage[i];
    if (a == 0) continue;
    dst[i] = a == 255 ? s : BlendPixel(dst[i], s, a);
  }
}

#if defined(SQUAD_TEXT_BLEND_AVX2)
// Eight pixels at a time, the last few through masked loads and stores. Each byte lane is widened
// to 16 bits and shifted up by 8, so that a high multiply by the coverage gives x * a >> 8 at
// once. The two exact ends come out of the same arithmetic: a multiplier of 256 keeps the source
// where the coverage is full and the target where it is none.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendEight(__m256i d,
                                                                         std::uint64_t coverage,
                                                                         __m256i srcUp) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k255 = _mm256_set1_epi16(255);
  // Pixel n's coverage into the four bytes of pixel n.
  const __m128i spreadLow = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  const __m128i spreadHigh = _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  const __m128i c = _mm_cvtsi64_si128(static_cast<long long>(coverage));
  __m256i half[2];
  for (int h = 0; h < 2; ++h) {
    // Four pixels: each one's coverage in its four 16-bit lanes.
    const __m256i a = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(c, h == 0 ? spreadLow : spreadHigh));
    const __m256i srcShare = _mm256_sub_epi16(a, _mm256_cmpeq_epi16(a, k255));
    const __m256i dstShare =
        _mm256_sub_epi16(_mm256_sub_epi16(k255, a), _mm256_cmpeq_epi16(a, zero));
    const __m128i four = h == 0 ? _mm256_castsi256_si128(d) : _mm256_extracti128_si256(d, 1);
    const __m256i dUp = _mm256_slli_epi16(_mm256_cvtepu8_epi16(four), 8);
    half[h] =
        _mm256_add_epi16(_mm256_mulhi_epu16(srcUp, srcShare), _mm256_mulhi_epu16(dUp, dstShare));
  }
  // The pack interleaves the halves of its inputs; the permute puts the pixels back in order.
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(half[0], half[1]), 0xD8);
}

__attribute__((target("avx2"))) void BoxAvx2(Uint32* dst, int dstPitch,
                                             const std::uint8_t* coverage, int coveragePitch,
                                             int width, int height, Uint32 s) {
  const __m256i src = _mm256_set1_epi32(int(s));
  const __m256i srcUp = _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_set1_epi32(int(s))), 8);
  const int whole = width & ~7;
  const int rest = width - whole;
  const std::uint64_t restBytes = rest == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * rest);
  const __m256i restMask =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  for (int y = 0; y < height; ++y) {
    Uint32* row =
        reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(dst) + std::ptrdiff_t(y) * dstPitch);
    const std::uint8_t* cov = coverage + std::ptrdiff_t(y) * coveragePitch;
    for (int i = 0; i < whole; i += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, cov + i, 8);
      if (eight == 0) continue;
      auto* p = reinterpret_cast<__m256i*>(row + i);
      _mm256_storeu_si256(
          p, eight == ~std::uint64_t{0} ? src : BlendEight(_mm256_loadu_si256(p), eight, srcUp));
    }
    if (rest == 0) continue;
    // The coverage is readable past the row's end; the bytes beyond it are masked off.
    std::uint64_t last;
    std::memcpy(&last, cov + whole, 8);
    last &= restBytes;
    if (last == 0) continue;
    int* p = reinterpret_cast<int*>(row + whole);
    _mm256_maskstore_epi32(p, restMask,
                           BlendEight(_mm256_maskload_epi32(p, restMask), last, srcUp));
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void RowSse2(Uint32* dst, const std::uint8_t* coverage, int count, Uint32 s) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i opaque = _mm_set1_epi32(255);
  const __m128i src = _mm_set1_epi32(int(s));
  const __m128i src16 = _mm_unpacklo_epi8(src, zero);
  for (; i + 4 <= count; i += 4) {
    Uint32 four;
    std::memcpy(&four, coverage + i, 4);
    if (four == 0) continue;
    auto* p = reinterpret_cast<__m128i*>(dst + i);
    if (four == 0xFFFFFFFFu) {
      _mm_storeu_si128(p, src);
      continue;
    }
    const __m128i d = _mm_loadu_si128(p);
    const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
    const __m128i a32 = _mm_unpacklo_epi16(a16, zero);  // one lane a pixel
    const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
    const __m128i aLo = _mm_unpacklo_epi32(pairs, pairs);  // pixels 0 and 1, a lane a byte
    const __m128i aHi = _mm_unpackhi_epi32(pairs, pairs);  // pixels 2 and 3
    auto blend = [&](__m128i d16, __m128i a) {
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(src16, a), 8),
                           _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a)), 8));
    };
    __m128i out = _mm_packus_epi16(blend(_mm_unpacklo_epi8(d, zero), aLo),
                                   blend(_mm_unpackhi_epi8(d, zero), aHi));
    const __m128i none = _mm_cmpeq_epi32(a32, zero);
    const __m128i all = _mm_cmpeq_epi32(a32, opaque);
    out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
    out = _mm_or_si128(_mm_and_si128(all, src), _mm_andnot_si128(all, out));
    _mm_storeu_si128(p, out);
  }
#endif
  RowScalar(dst + i, coverage + i, count - i, s);
}

}  // namespace

void SdlTextBlend::Box(Uint32* dst, int dstPitch, const std::uint8_t* coverage, int coveragePitch,
                       int width, int height, Uint32 rgb) {
  const Uint32 s = 0xFF000000u | rgb;
#if defined(SQUAD_TEXT_BLEND_AVX2)
  if (HasAvx2()) {
    BoxAvx2(dst, dstPitch, coverage, coveragePitch, width, height, s);
    return;
  }
#endif
  for (int y = 0; y < height; ++y)
    RowSse2(reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(dst) + std::ptrdiff_t(y) * dstPitch),
            coverage + std::ptrdiff_t(y) * coveragePitch, width, s);
}

bool SdlTextBlend::MatchesSdl(Uint32 format) {
  bool same = false;
  // Every coverage against many colours and backgrounds, the top byte of the target included.
  constexpr int kW = 256, kH = 64, kOneBox = 40;  // rows from kOneBox on: one box, one colour
  SDL_Surface* run = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
  if (run && target && target->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(target) &&
      target->format->Rmask == 0x00FF0000u && target->format->Gmask == 0x0000FF00u &&
      target->format->Bmask == 0x000000FFu) {
    std::vector<Uint32> want(std::size_t(kW) * kH);
    std::vector<std::uint8_t> coverage(kW + 8, 255);  // readable past the end
    for (int x = 0; x < kW; ++x) coverage[std::size_t(x)] = std::uint8_t(x);
    Uint32 seed = 0x9E3779B9u;
    auto next = [&seed] {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      return seed;
    };
    const Uint32 boxRgb = next() & 0xFFFFFFu;
    for (int y = 0; y < kH; ++y) {
      const Uint32 rgb = y >= kOneBox ? boxRgb
                         : y == 0     ? 0xFFFFFFu
                         : y == 1     ? 0
                                      : next() & 0xFFFFFFu;
      auto* src = reinterpret_cast<Uint32*>(static_cast<Uint8*>(run->pixels) + y * run->pitch);
      auto* dst =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch);
      for (int x = 0; x < kW; ++x) {
        src[x] = Uint32(x) << 24 | rgb;
        dst[x] = y == 2 ? 0xFFFFFFFFu : y == 3 ? 0 : next();
      }
      std::memcpy(&want[std::size_t(y) * kW], dst, kW * 4);
      if (y >= kOneBox) continue;
      // In pieces of one to twenty pixels and whole rows, so that every start and every tail of
      // each way through Box is blended.
      for (int x = 0, piece = y % 21 == 20 ? kW : y % 21 + 1; x < kW; x += piece)
        Box(&want[std::size_t(y) * kW + std::size_t(x)], kW * 4, coverage.data() + x, 0,
            std::min(piece, kW - x), 1, rgb);
    }
    Box(&want[std::size_t(kOneBox) * kW], kW * 4, coverage.data(), 0, kW, kH - kOneBox, boxRgb);
    SDL_SetSurfaceBlendMode(run, SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(run, nullptr, target, nullptr) == 0) {
      same = true;
      for (int y = 0; y < kH && same; ++y)
        same = std::memcmp(&want[std::size_t(y) * kW],
                           static_cast<Uint8*>(target->pixels) + y * target->pitch, kW * 4) == 0;
    }
  }
  if (run) SDL_FreeSurface(run);
  if (target) SDL_FreeSurface(target);
  return same;
}

}  // namespace eng
