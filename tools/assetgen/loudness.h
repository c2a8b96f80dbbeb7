#pragma once
// Integrated loudness (EBU R128 with libebur128) and levelling to it: every effect of the
// pack is made equally loud to the ear, and the music a set amount under them.
#include <vector>

namespace assetgen {

// LUFS of one or more channels of the same length at `rate` Hz. A clip shorter than one
// 400-ms gating block is measured as one block of its own length.
double loudness(const std::vector<const std::vector<float>*>& channels, int rate);

// Scales the channels so their loudness is `lufs`, with a look-ahead limiter holding the
// peaks under `ceiling` (a struck bell's first milliseconds are far above its loudness).
// Returns the loudness reached: `lufs`, or a little under it where limiting alone could not
// hold the peaks.
double levelTo(const std::vector<std::vector<float>*>& channels, int rate, double lufs,
               double ceiling);

}  // namespace assetgen
