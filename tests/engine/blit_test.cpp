// The frame's own blending loops: the wide paths (four and eight pixels at a time, chosen by
// the processor) give the same pixels as the one-pixel path, for every mix of clear, solid
// and half-transparent source pixels, tinted or not, at widths that leave tails.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/platform/sdl/blit.h"

namespace {

using engine::blit::Tint;

std::vector<uint32_t> randomPixels(std::mt19937& rng, int n) {
  std::vector<uint32_t> v(static_cast<size_t>(n));
  for (uint32_t& p : v) {
    p = static_cast<uint32_t>(rng());
    // Runs of clear and solid pixels too, as pictures have.
    switch (rng() % 4) {
      case 0: p &= 0x00FFFFFFu; break;
      case 1: p |= 0xFF000000u; break;
      default: break;
    }
  }
  return v;
}

TEST(Blit, WidePathsGiveThePixelsOfTheOnePixelPath) {
  std::mt19937 rng(12345);
  const Tint tints[] = {{}, {255, 255, 255, 128}, {200, 30, 90, 255}, {10, 250, 120, 77}};
  for (const Tint& tint : tints) {
    for (int w : {1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 64, 67}) {
      constexpr int kRows = 3;
      // Blocks of runs: some rows all clear or all solid, so the skips are taken.
      std::vector<uint32_t> src = randomPixels(rng, w * kRows);
      for (int x = 0; x < w; ++x) {
        src[static_cast<size_t>(x)] &= 0x00FFFFFFu;
        src[static_cast<size_t>(w + x)] |= 0xFF000000u;
      }
      const std::vector<uint32_t> dst = randomPixels(rng, w * kRows);
      std::vector<uint32_t> wide = dst;
      std::vector<uint32_t> narrow = dst;
      engine::blit::copy(src.data(), w, wide.data(), w, w, kRows, tint, true);
      for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < w; ++x) {
          const size_t i = static_cast<size_t>(y * w + x);
          engine::blit::copy(&src[i], 1, &narrow[i], 1, 1, 1, tint, true);
        }
      }
      EXPECT_EQ(wide, narrow) << "width " << w << ", tint alpha " << int(tint.alpha);
    }
  }
}

}  // namespace
