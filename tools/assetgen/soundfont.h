#pragma once
// Plays a score (score.h) through a General MIDI soundfont with FluidSynth, offline: a
// fixed sample rate, one thread, no chorus and float output (no dither), so the same score
// and soundfont always give the same samples.
#include <string>
#include <vector>

#include "tools/assetgen/score.h"

namespace assetgen {

// The soundfont every render uses. Set once, on one thread, before the groups run (it also
// readies FluidSynth for synthesisers made side by side).
void setSoundfont(const std::string& path);
const std::string& soundfont();

struct Room {
  double size = 0.45, damping = 0.4, width = 0.8, level = 0.7;  // FluidSynth's reverb
};

struct Stereo {
  std::vector<float> left, right;
};

// `seconds` of the score at `rate` Hz. Throws std::runtime_error if the soundfont will not
// load.
Stereo render(const Score& score, double seconds, int rate, const Room& room = {});

}  // namespace assetgen
