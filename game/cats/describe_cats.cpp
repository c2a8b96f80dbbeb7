// The driver's state of the cats: catalogue, spawning.
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

nlohmann::json GameScene::describeCatsState() const {
  nlohmann::json s;
  NEKO_DESCRIBE(s, nekoName, nekoRare, nekoRate, nekoOn, nekoExp, raikyakuCnt, raikyakuSpd,
                raikyakuSpdUp, nekoSlotNo, nekoSikakeExp, newNekoQueue, newNekoWinOpen);
  // The encyclopedia.
  NEKO_DESCRIBE(s, zukanPage, zukanMaxPage, zukanPageText, zukanItemCnt);
  return s;
}

}  // namespace neko
