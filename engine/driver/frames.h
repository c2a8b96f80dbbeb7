#pragma once
// Fixed-step time of the headless platform: every frame lasts exactly 1/60 s.
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine::headless {

inline constexpr double kFrameSeconds = 1.0 / 60;
// The most frames one request may ask for (10,000,000 s, about 115 days of game time).
inline constexpr uint64_t kMaxFrames = 600'000'000;

// The frames that make up `seconds` of game time: ceil(S * 60 - 1e-6), so a whole number of
// frames given in seconds is not rounded up by float noise. Nothing when S is not a finite
// number within [0, kMaxFrames / 60].
inline std::optional<uint64_t> framesFor(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0 ||
      seconds > static_cast<double>(kMaxFrames) * kFrameSeconds) {
    return std::nullopt;
  }
  const double frames = std::ceil(seconds * 60 - 1e-6);
  return frames <= 0 ? 0 : static_cast<uint64_t>(frames);
}

}  // namespace engine::headless
