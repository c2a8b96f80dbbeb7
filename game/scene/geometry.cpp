// Cells to scene points and back. The grid's cells are 40 points square; column 0's left
// edge is at gridLeft and row 0's top edge at gridTop.
#include <cmath>

#include "game/scene/geometry.h"

namespace neko {

namespace {

constexpr int kCell = 40;

// Truncation toward zero that stays defined for any float (the walk only ever passes cell
// centres; anything else still gives a cell far off the board, never undefined behaviour).
int truncateToCell(float v) {
  if (std::isnan(v)) return -1;
  if (v >= 1e9f) return 1000000000;
  if (v <= -1e9f) return -1000000000;
  return static_cast<int>(v);
}

}  // namespace

engine::Vec2 SceneGeometry::getPos(int c, int r) const { return {getX(c), getY(r)}; }

engine::Vec2 SceneGeometry::getPosLeftBottom(int c, int r) const {
  return {gridLeft + static_cast<float>(kCell * c), gridTop - static_cast<float>(kCell * r) - 60};
}

float SceneGeometry::getX(int c) const { return gridLeft + static_cast<float>(kCell * c) + 20; }

float SceneGeometry::getY(int r) const { return gridTop - static_cast<float>(kCell * r) - 20; }

int SceneGeometry::getPosX(float x) const {
  // The constant 20 is the grid's left edge.
  if (x < 20) return -1;
  return truncateToCell((x - 20) / kCell);
}

int SceneGeometry::getPosY(float y) const { return truncateToCell((gridTop - y) / kCell); }

}  // namespace neko
