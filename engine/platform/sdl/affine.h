#pragma once
// The 2D mappings of the software renderer's node walk: a node's content space to its
// parent's, composed down the tree, and the bones of armatures.
#include <cmath>
#include <numbers>

#include "engine/core/node.h"
#include "engine/core/types.h"

namespace engine::render {

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  float determinant() const { return a * d - b * c; }
};

// m after n: a point goes through n first.
inline Affine operator*(const Affine& m, const Affine& n) {
  return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
          m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

inline Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
inline Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
// Clockwise on screen, with y pointing up.
inline Affine rotationClockwise(float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(r);
  const float sn = std::sin(r);
  return {cs, -sn, sn, cs, 0, 0};
}

// A node's content space in its parent's space: the same mapping as hit tests and bounding
// boxes use (position, anchor in content size, scale).
inline Affine localTransform(const Node& n) {
  const Size s = n.getContentSize();
  const Vec2 a = n.getAnchorPoint();
  const Vec2 p = n.getPosition();
  const float sx = n.getScaleX();
  const float sy = n.getScaleY();
  return {sx, 0, 0, sy, p.x - a.x * s.width * sx, p.y - a.y * s.height * sy};
}

inline bool finite(const Affine& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

}  // namespace engine::render
