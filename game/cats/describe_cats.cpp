// The driver's state of the cats: catalogue, spawning.
#include "game/scene/game_scene.h"

namespace neko {

// Gathers the cat-related members into one JSON object, each under its own member name; being
// const, it only reads the scene.
nlohmann::json GameScene::describeCatsState() const {
  nlohmann::json s;
  s["nekoName"] = nekoName;
  s["nekoRare"] = nekoRare;
  s["nekoRate"] = nekoRate;
  s["nekoOn"] = nekoOn;
  s["nekoExp"] = nekoExp;
  // makeNekoUser raises this count by one per unforced tick until it reaches raikyakuSpd, then
  // resets it to 0 and spawns.
  s["raikyakuCnt"] = raikyakuCnt;
  s["raikyakuSpd"] = raikyakuSpd;
  s["raikyakuSpdUp"] = raikyakuSpdUp;
  s["nekoSlotNo"] = nekoSlotNo;
  s["nekoSikakeExp"] = nekoSikakeExp;
  s["newNekoQueue"] = newNekoQueue;
  s["newNekoWinOpen"] = newNekoWinOpen;
  // The encyclopedia.
  s["zukanPage"] = zukanPage;
  s["zukanMaxPage"] = zukanMaxPage;
  s["zukanPageText"] = zukanPageText;
  s["zukanItemCnt"] = zukanItemCnt;
  return s;
}

}  // namespace neko
