// The driver's state of the scene core, and the whole state gathered per subsystem.
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

nlohmann::json GameScene::describeState() const {
  nlohmann::json state = describeSceneState();
  for (const nlohmann::json& part : {describeCatsState(), describeItemsState(),
                                     describeProgressState(), describeOnlineState()}) {
    state.update(part);
  }
  return state;
}

nlohmann::json GameScene::describeSceneState() const {
  nlohmann::json s;
  s["visibleSize"] = {visibleSize.width, visibleSize.height};
  NEKO_DESCRIBE(s, stageNo, soundExt, bottomMargin, gridLeft, gridTop, winCenterY, rootCnt,
                rootCell, turnCnt, turnCell, turnDir, dushCnt, dushCell, animeChgIdx, animeChgDir,
                moneyDisp, manpukuPush);
  return s;
}

}  // namespace neko
