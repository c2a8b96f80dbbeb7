#pragma once
// The six scare gimmicks in their three moods: at rest, scaring and hungry.
#include "tools/assetgen/canvas.h"

namespace assetgen {

inline constexpr int kGimmickKinds = 6;

enum class Mood { Rest, Scare, Hungry };

// Draws gimmick i (0..5) filling the square box b.
void drawGimmick(Canvas& c, int i, Mood mood, Box b);

}  // namespace assetgen
