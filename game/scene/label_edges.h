#pragma once
// The dark edge under the labels that stand over pictures (the bottom bar, the windows, the
// board), in points: wide enough to read over any part of the art at a phone's size.
namespace neko::edge {

inline constexpr float kText = 1.5f;    // captions and values of 18 to 25 points
inline constexpr float kSmall = 1.0f;   // the shop's 13-point countdowns
inline constexpr float kNumber = 2.0f;  // the floating numbers over the board and the HUD

}  // namespace neko::edge
