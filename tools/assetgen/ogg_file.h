#pragma once
// Ogg Vorbis encoding with libvorbisenc: mono, fixed stream serial, fixed comment, so the
// same samples always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Samples in -1..1 at `rate` Hz. Returns false (with a message in `error`) on failure.
bool encodeOgg(const std::vector<float>& samples, int rate, uint32_t serial,
               std::vector<uint8_t>& out, std::string& error);

}  // namespace assetgen
