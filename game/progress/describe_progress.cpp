// The driver's state of the progression: money, EXP, level, window flags, tutorial flags.
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

nlohmann::json GameScene::describeProgressState() const {
  nlohmann::json s;
  moneyExp.describe(s);
  NEKO_DESCRIBE_IN(s, flags, windowOpen, levelUpPending, tapLock);
  shop.describe(s);
  menuWindow.describe(s);  // the sound switch
  NEKO_DESCRIBE_IN(s, flags, tutorialFlg);
  tour.describe(s);
  return s;
}

}  // namespace neko
