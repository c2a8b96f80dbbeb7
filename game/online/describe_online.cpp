// The driver's state of the online features: the server's answers, the date-bound timers
// and boosts, the reward flow.
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

nlohmann::json GameScene::describeOnlineState() const {
  nlohmann::json s;
  NEKO_DESCRIBE_IN(s, online, newReleaseCnt, newReleaseFlg, bannerImgUrl, bannerLinkUrl, bannerDone,
                   tweetUrlText, reviewDone);
  NEKO_DESCRIBE_IN(s, flags, busyFlg);
  NEKO_DESCRIBE_IN(s, online, noDateFlg, insentD1Sec, insentD2Sec, insentD3Sec, insentT1Sec,
                   speedUpSec, rareUpSec, foreMOverWindow);
  NEKO_DESCRIBE_IN(s, flags, dougaPlaying);
  NEKO_DESCRIBE_IN(s, online, sonotaKind, serverDT, serverTM);
  return s;
}

}  // namespace neko
