// The reception: the cell beside the stop where visitors pay, per house, and its desk.
#include "game/items/items.h"

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"

namespace neko {

void Items::setUketukePos() {
  for (Cell& cell : uketukeCell) cell = {1, 12};
}

void Items::makeUketuke() {
  setUketukePos();
  const Cell cell = uketukeCell[static_cast<size_t>(c_.stageNo) % uketukeCell.size()];
  auto reception = engine::Sprite::create("Neko/Uketuke.png");
  reception->setAnchorPoint({0, 0});
  reception->setPosition(c_.geometry.getPosLeftBottom(cell[0], cell[1]));
  reception->setName("uketukeSprite");
  uketukeSprite = c_.scene.addChild(std::move(reception), z::kReception);
}

}  // namespace neko
