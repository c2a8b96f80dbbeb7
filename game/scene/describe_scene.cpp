// The driver's state of the scene core, and the whole state gathered per subsystem.
#include "game/scene/game_scene.h"

namespace neko {

nlohmann::json GameScene::describeState() const {
  nlohmann::json state = describeSceneState();
  for (const nlohmann::json& part :
       {describeCatsState(), describeItemsState(), describeProgressState()}) {
    state.update(part);
  }
  return state;
}

nlohmann::json GameScene::describeSceneState() const {
  nlohmann::json s;
  s["visibleSize"] = {visibleSize.width, visibleSize.height};
  s["stageNo"] = stageNo;
  s["soundExt"] = soundExt;
  s["bottomMargin"] = bottomMargin;
  s["gridLeft"] = gridLeft;
  s["gridTop"] = gridTop;
  s["winCenterY"] = winCenterY;
  s["rootCnt"] = rootCnt;
  s["rootCell"] = rootCell;
  s["turnCnt"] = turnCnt;
  s["turnCell"] = turnCell;
  s["turnDir"] = turnDir;
  s["dushCnt"] = dushCnt;
  s["dushCell"] = dushCell;
  s["animeChgIdx"] = animeChgIdx;
  s["animeChgDir"] = animeChgDir;
  s["moneyDisp"] = moneyDisp;
  s["manpukuPush"] = manpukuPush;
  // Online members the frame update and the guards use.
  s["busyFlg"] = busyFlg;
  s["noDateFlg"] = noDateFlg;
  s["dougaPlaying"] = dougaPlaying;
  s["bannerDone"] = bannerDone;
  s["insentD1Sec"] = insentD1Sec;
  s["insentD2Sec"] = insentD2Sec;
  s["insentD3Sec"] = insentD3Sec;
  s["insentT1Sec"] = insentT1Sec;
  s["speedUpSec"] = speedUpSec;
  s["rareUpSec"] = rareUpSec;
  s["bannerLinkUrl"] = bannerLinkUrl;
  return s;
}

}  // namespace neko
