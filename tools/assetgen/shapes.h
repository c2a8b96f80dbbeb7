#pragma once
// Shape constructors and combinators (signed-distance shapes in points, y downward).
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

Shape rect(float x, float y, float w, float h, float radius = 0.0f);
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape polygon(std::vector<Vec2> points);
Shape triangle(Vec2 a, Vec2 b, Vec2 c);
// A round-capped line of the given width through the points.
Shape stroke(std::vector<Vec2> points, float width);
Shape line(Vec2 a, Vec2 b, float width);
// A ring: the band of the given width centred on the circle of radius r.
Shape ring(float cx, float cy, float r, float width);
// A star with n points; rotation in degrees, 0 = a point straight up.
Shape star(float cx, float cy, float outer, float inner, int points, float rotationDeg = 0.0f);
// A quadratic curve from a via control c to b, as a stroke of the given width.
Shape curve(Vec2 a, Vec2 c, Vec2 b, float width, int segments = 12);

Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
// Grows (positive) or shrinks (negative) a shape by d points.
Shape grow(const Shape& s, float d);
// Moves a shape by (dx, dy).
Shape offset(const Shape& s, float dx, float dy);
// Rotates a shape by deg degrees (clockwise on screen) around (cx, cy).
Shape rotate(const Shape& s, float cx, float cy, float deg);

}  // namespace assetgen
