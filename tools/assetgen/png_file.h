#pragma once
// PNG encoding with libpng: 8-bit RGBA, no time stamp or other varying chunks, so the same
// pixels always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Pixels per point (at 72 points an inch) that a pHYs chunk declares for a picture drawn finer
// than the pack's content scale: pixels per metre, as PNG stores it.
uint32_t pixelsPerMetre(float pixelsPerPoint);

// Encodes straight-alpha RGBA8 pixels; returns false (with a message in `error`) on failure.
// A picture made finer than the content scale declares its pixels per point (pHYs);
// `pixelsPerPoint` 0 writes no such chunk.
bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out,
               std::string& error, float pixelsPerPoint = 0);

}  // namespace assetgen
