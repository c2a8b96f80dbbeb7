// The reception: the cell beside the stop where visitors pay, per house.
#include "game/scene/game_scene.h"

namespace neko {

void GameScene::setUketukePos() {
  for (Cell& cell : items.uketukeCell) cell = {1, 12};
}

}  // namespace neko
