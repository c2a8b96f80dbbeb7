#pragma once
// Decorations, signboards and the reception desk.
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/text.h"

namespace assetgen {

// Decoration i (0..5) in a 40 x 60 box (it stands on the lower part, as on the board).
void drawDecoration(Canvas& c, int i, float x, float y, float scale = 1.0f);
// Signboard picture n (0 = none bought yet, 1..3 = signboards 0..2) in an 80 x 60 box.
void drawSignboard(Canvas& c, Fonts& fonts, int n, float x, float y, float scale = 1.0f);

}  // namespace assetgen
