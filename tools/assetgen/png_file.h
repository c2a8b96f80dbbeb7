#pragma once
// PNG encoding with libpng: 8-bit RGBA, no time stamp or other varying chunks, so the same
// pixels always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/result.h"

namespace assetgen {

// Pixels per point (at 72 points an inch) that a pHYs chunk declares for a picture drawn finer
// than the pack's content scale: pixels per metre, as PNG stores it.
uint32_t pixelsPerMetre(float pixelsPerPoint);

// The PNG file of straight-alpha RGBA8 pixels, or why it could not be made. A picture made
// finer than the content scale declares its pixels per point (pHYs); `pixelsPerPoint` 0
// writes no such chunk.
engine::Result<std::vector<uint8_t>> encodePng(const std::vector<uint8_t>& rgba, int width,
                                               int height, float pixelsPerPoint = 0);

}  // namespace assetgen
