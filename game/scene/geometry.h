#pragma once
// Where things stand on screen: the visible size, the bottom bar's margin, the windows' centre
// line and the board's grid, with the conversions between cells and scene points. Set once
// at creation; a subsystem that places nodes is handed a const reference.
#include "engine/core/types.h"

namespace neko {

struct SceneGeometry {
  engine::Size visibleSize;  // the screen in scene points
  float bottomMargin = 0;    // the bottom bar's height (0 on the smallest screens)
  float gridLeft = 0;        // column 0's left edge
  float gridTop = 0;         // row 0's top edge
  float winCenterY = 0;      // the centre line of every window

  // The centre of cell (c, r), its bottom-left corner, a column's and a row's centre.
  engine::Vec2 getPos(int c, int r) const;
  engine::Vec2 getPosLeftBottom(int c, int r) const;
  float getX(int c) const;
  float getY(int r) const;
  // The column and row of a scene point (-1 left of the grid).
  int getPosX(float x) const;
  int getPosY(float y) const;
};

}  // namespace neko
