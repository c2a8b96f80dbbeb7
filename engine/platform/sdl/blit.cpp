#include "engine/platform/sdl/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif

namespace engine::blit {

namespace {

// x * a / 255, rounded, for bytes.
inline uint32_t mul255(uint32_t x, uint32_t a) {
  const uint32_t t = x * a + 128;
  return (t + (t >> 8)) >> 8;
}

// One source pixel (alpha sa, colour already tinted) over one frame pixel.
inline uint32_t over(uint32_t s, uint32_t sa, uint32_t d) {
  if (sa == 255) return (s & 0x00FFFFFFu) | 0xFF000000u;
  const uint32_t ia = 255 - sa;
  // Red and blue together, then green: each product fits its 16-bit lane.
  uint32_t rb = (s & 0x00FF00FFu) * sa + (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = (s & 0x0000FF00u) * sa + (d & 0x0000FF00u) * ia + 0x00008000u;
  g = ((g + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
  const uint32_t da = d >> 24;
  const uint32_t a = sa + mul255(da, ia);
  return (a << 24) | rb | g;
}

#if defined(__SSE2__)
// x / 255 rounded, in each 16-bit lane (x at most 255 * 255).
inline __m128i div255(__m128i x) {
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels as 16-bit lanes over two frame pixels; `tint` multiplies the source lanes
// (B, G, R, A order) first when given.
inline __m128i over2(__m128i s, __m128i d, const __m128i* tint) {
  if (tint != nullptr) s = div255(_mm_mullo_epi16(s, *tint));
  // Each pixel's alpha in all four of its lanes.
  const __m128i sa =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), sa);
  // The alpha lane takes 255 * sa + da * (255 - sa): sa + da * (1 - sa) once divided.
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  s = _mm_or_si128(_mm_andnot_si128(alphaLanes, s), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
  return div255(_mm_add_epi16(_mm_mullo_epi16(s, sa), _mm_mullo_epi16(d, ia)));
}

// Four source pixels over four frame pixels.
inline void over4(const uint32_t* src, uint32_t* dst, const __m128i* tint, bool plain) {
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i alpha = _mm_and_si128(s, amask);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) return;  // clear
  if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, amask)) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);  // solid
    return;
  }
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = over2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint);
  const __m128i hi = over2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define NEKO_BLIT_AVX2 1
// The same blend as over4, eight pixels at a time, for processors with AVX2 (chosen when the
// program runs). Each 128-bit half works as over4 does, so the pixels come out the same.
__attribute__((target("avx2"))) inline __m256i div255x(__m256i x) {
  const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i over2x(__m256i s, __m256i d, const __m256i* tint) {
  if (tint != nullptr) s = div255x(_mm256_mullo_epi16(s, *tint));
  const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                            _MM_SHUFFLE(3, 3, 3, 3));
  const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
  const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  s = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, s),
                      _mm256_and_si256(alphaLanes, _mm256_set1_epi16(255)));
  return div255x(_mm256_add_epi16(_mm256_mullo_epi16(s, sa), _mm256_mullo_epi16(d, ia)));
}

__attribute__((target("avx2"))) void blendRowAvx2(const uint32_t* s, uint32_t* d, int w, int& x,
                                                  Tint tint, bool plain) {
  const __m256i tintLanes =
      _mm256_set_epi16(tint.alpha, tint.r, tint.g, tint.b, tint.alpha, tint.r, tint.g, tint.b,
                       tint.alpha, tint.r, tint.g, tint.b, tint.alpha, tint.r, tint.g, tint.b);
  const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  for (; x + 8 <= w; x += 8) {
    const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    const __m256i alpha = _mm256_and_si256(sp, amask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;  // clear
    if (plain && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, amask)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), sp);  // solid
      continue;
    }
    const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    const __m256i lo = over2x(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero),
                              plain ? nullptr : &tintLanes);
    const __m256i hi = over2x(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero),
                              plain ? nullptr : &tintLanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(lo, hi));
  }
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

void copy(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, Tint tint,
          bool blend) {
  if (w <= 0 || h <= 0) return;
  const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.alpha == 255;
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = src + static_cast<long>(y) * srcPitch;
    uint32_t* d = dst + static_cast<long>(y) * dstPitch;
    if (!blend && plain) {
      std::memcpy(d, s, static_cast<size_t>(w) * 4);
      continue;
    }
    int x = 0;
#if defined(NEKO_BLIT_AVX2)
    if (blend && hasAvx2()) blendRowAvx2(s, d, w, x, tint, plain);
#endif
#if defined(__SSE2__)
    if (blend) {
      // Lanes B, G, R, A of two pixels.
      const __m128i tintLanes =
          _mm_set_epi16(tint.alpha, tint.r, tint.g, tint.b, tint.alpha, tint.r, tint.g, tint.b);
      for (; x + 4 <= w; x += 4) over4(s + x, d + x, plain ? nullptr : &tintLanes, plain);
    }
#endif
    if (plain) {
      for (; x < w; ++x) {
        const uint32_t p = s[x];
        const uint32_t sa = p >> 24;
        if (sa == 0) continue;
        d[x] = sa == 255 ? p : over(p, sa, d[x]);
      }
      continue;
    }
    for (; x < w; ++x) {
      uint32_t p = s[x];
      const uint32_t sa = blend ? mul255(p >> 24, tint.alpha) : tint.alpha;
      if (sa == 0) continue;
      p = (mul255((p >> 16) & 0xFF, tint.r) << 16) | (mul255((p >> 8) & 0xFF, tint.g) << 8) |
          mul255(p & 0xFF, tint.b);
      d[x] = over(p, sa, d[x]);
    }
  }
}

void affine(const uint32_t* src, int srcPitch, int sw, int sh, uint32_t* dst, int dstPitch, int bx0,
            int by0, int bx1, int by1, const double inverse[6], Tint tint, bool blend) {
  const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.alpha == 255;
  const double su = static_cast<double>(sw);
  const double sv = static_cast<double>(sh);
  for (int y = by0; y < by1; ++y) {
    // Picture point of this row's first pixel centre, then one step per pixel.
    const double cy = y + 0.5;
    const double u0 = inverse[0] * (bx0 + 0.5) + inverse[1] * cy + inverse[2];
    const double v0 = inverse[3] * (bx0 + 0.5) + inverse[4] * cy + inverse[5];
    // The stretch of the row whose picture point lies inside the picture (a pixel more on
    // each side; the test below decides at the edges).
    double lo = 0;
    double hi = bx1 - bx0;
    const auto narrow = [&](double f0, double df, double limit) {
      if (df == 0) {
        if (!(f0 >= 0 && f0 < limit)) hi = lo;  // the whole row is outside
        return;
      }
      const double a = -f0 / df;
      const double b = (limit - f0) / df;
      lo = std::max(lo, std::min(a, b) - 1);
      hi = std::min(hi, std::max(a, b) + 1);
    };
    narrow(u0, inverse[0], su);
    narrow(v0, inverse[3], sv);
    if (!(hi > lo)) continue;
    const int first = bx0 + static_cast<int>(lo);
    const int last = bx0 + static_cast<int>(std::ceil(hi));
    double u = u0 + inverse[0] * (first - bx0);
    double v = v0 + inverse[3] * (first - bx0);
    uint32_t* d = dst + static_cast<long>(y) * dstPitch;
    for (int x = first; x < std::min(last, bx1); ++x, u += inverse[0], v += inverse[3]) {
      if (!(u >= 0 && u < su && v >= 0 && v < sv)) continue;
      uint32_t p = src[static_cast<long>(v) * srcPitch + static_cast<long>(u)];
      uint32_t sa = blend ? p >> 24 : 255;
      if (!plain) {
        sa = mul255(sa, tint.alpha);
        p = (mul255((p >> 16) & 0xFF, tint.r) << 16) | (mul255((p >> 8) & 0xFF, tint.g) << 8) |
            mul255(p & 0xFF, tint.b);
      }
      if (sa == 0) continue;
      d[x] = over(p, sa, d[x]);
    }
  }
}

}  // namespace engine::blit
