#pragma once
// PNG encoding with libpng: 8-bit RGBA, no time stamp or other varying chunks, so the same
// pixels always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Encodes straight-alpha RGBA8 pixels; returns false (with a message in `error`) on failure.
bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out,
               std::string& error);

}  // namespace assetgen
