#pragma once
// The twenty visitor cats, drawn from the front, from behind and from the side (facing
// right), at any size.
#include "tools/assetgen/canvas.h"

namespace assetgen {

inline constexpr int kCatKinds = 20;

enum class CatView { Front, Back, Side };

// Standing; the two contact poses of a walk (StepA: the left paw, or the near hind and far
// fore legs, forward; StepB: the other pair); startled (paws splayed, tail straight up, eyes
// wide).
enum class CatPose { Stand, StepA, StepB, Startled };

// Draws cat kind k (0..19) filling the square box b.
void drawCat(Canvas& c, int kind, CatView view, Box b, CatPose pose = CatPose::Stand);

}  // namespace assetgen
