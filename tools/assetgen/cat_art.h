#pragma once
// The twenty visitor cats, drawn from the front, from behind and from the side (facing
// right), at any size.
#include "tools/assetgen/canvas.h"

namespace assetgen {

inline constexpr int kCatKinds = 20;

enum class CatView { Front, Back, Side };

// Draws cat kind k (0..19) filling the square box b.
void drawCat(Canvas& c, int kind, CatView view, Box b);

}  // namespace assetgen
