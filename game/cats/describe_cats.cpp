// The driver's state of the cats: catalogue, spawning, the encyclopedia and the new-cat window.
#include "game/cats/cat_windows.h"
#include "game/cats/cats.h"
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

void Cats::describe(nlohmann::json& out) const {
  NEKO_DESCRIBE(out, nekoName, nekoRare, nekoRate, nekoOn, nekoExp, raikyakuCnt, raikyakuSpd,
                raikyakuSpdUp, nekoSlotNo, nekoSikakeExp);
}

void CatWindows::describe(nlohmann::json& out) const {
  NEKO_DESCRIBE(out, newNekoQueue, zukanPage, zukanMaxPage, zukanPageText, zukanItemCnt);
}

nlohmann::json GameScene::describeCatsState() const {
  nlohmann::json s;
  cats.describe(s);
  catWindows.describe(s);
  NEKO_DESCRIBE_IN(s, flags, newNekoWinOpen);
  return s;
}

}  // namespace neko
