#pragma once
// Ogg Vorbis encoding with libvorbisenc: mono or stereo, fixed stream serial, fixed comment,
// so the same samples always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/result.h"

namespace assetgen {

// The pack's Vorbis quality (libvorbisenc's VBR scale, -0.1 .. 1).
inline constexpr float kOggQuality = 0.4f;

// The Ogg file of samples in -1..1 at `rate` Hz, or why it could not be made.
engine::Result<std::vector<uint8_t>> encodeOgg(const std::vector<float>& samples, int rate,
                                               uint32_t serial);
// Two channels of the same length (the shorter is padded with silence).
engine::Result<std::vector<uint8_t>> encodeOggStereo(const std::vector<float>& left,
                                                     const std::vector<float>& right, int rate,
                                                     uint32_t serial, float quality = kOggQuality);

}  // namespace assetgen
