// The driver's state of the cats: catalogue, spawning.
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

nlohmann::json GameScene::describeCatsState() const {
  nlohmann::json s;
  NEKO_DESCRIBE_IN(s, cats, nekoName, nekoRare, nekoRate, nekoOn, nekoExp, raikyakuCnt, raikyakuSpd,
                   raikyakuSpdUp, nekoSlotNo, nekoSikakeExp, newNekoQueue);
  NEKO_DESCRIBE_IN(s, flags, newNekoWinOpen);
  // The encyclopedia.
  NEKO_DESCRIBE_IN(s, cats, zukanPage, zukanMaxPage, zukanPageText, zukanItemCnt);
  return s;
}

}  // namespace neko
