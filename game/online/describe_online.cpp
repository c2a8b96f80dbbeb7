// The driver's state of the online features: the server's answers, the date-bound timers
// and boosts, the reward flow.
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

nlohmann::json GameScene::describeOnlineState() const {
  nlohmann::json s;
  NEKO_DESCRIBE(s, newReleaseCnt, newReleaseFlg, bannerImgUrl, bannerLinkUrl, bannerDone,
                tweetUrlText, reviewDone, busyFlg, noDateFlg, insentD1Sec, insentD2Sec, insentD3Sec,
                insentT1Sec, speedUpSec, rareUpSec, foreMOverWindow, dougaPlaying, sonotaKind,
                serverDT, serverTM);
  return s;
}

}  // namespace neko
