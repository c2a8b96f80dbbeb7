#pragma once
// Ogg Vorbis encoding with libvorbisenc: mono or stereo, fixed stream serial, fixed comment,
// so the same samples always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The pack's Vorbis quality (libvorbisenc's VBR scale, -0.1 .. 1).
inline constexpr float kOggQuality = 0.4f;

// Samples in -1..1 at `rate` Hz. Returns false (with a message in `error`) on failure.
bool encodeOgg(const std::vector<float>& samples, int rate, uint32_t serial,
               std::vector<uint8_t>& out, std::string& error);
// Two channels of the same length (the shorter is padded with silence).
bool encodeOggStereo(const std::vector<float>& left, const std::vector<float>& right, int rate,
                     uint32_t serial, std::vector<uint8_t>& out, std::string& error,
                     float quality = kOggQuality);

}  // namespace assetgen
