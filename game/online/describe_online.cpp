// The driver's state of the online features: the server's answers, the date-bound timers
// and boosts, the reward flow, the new-cat tweet.
#include "game/data/describe.h"
#include "game/online/online.h"
#include "game/online/rewards.h"
#include "game/online/sharing.h"
#include "game/scene/game_scene.h"

namespace neko {

void Online::describe(nlohmann::json& out) const {
  NEKO_DESCRIBE(out, newReleaseCnt, newReleaseFlg, bannerImgUrl, bannerLinkUrl, bannerDone,
                tweetUrlText, reviewDone, noDateFlg, insentD1Sec, insentD2Sec, insentD3Sec,
                insentT1Sec, speedUpSec, rareUpSec, foreMOverWindow);
}

void Rewards::describe(nlohmann::json& out) const {
  NEKO_DESCRIBE(out, sonotaKind, serverDT, serverTM);
}

void Sharing::describe(nlohmann::json& out) const { NEKO_DESCRIBE(out, newNekoTweetText); }

nlohmann::json GameScene::describeOnlineState() const {
  nlohmann::json s;
  online.describe(s);
  rewards.describe(s);
  sharing.describe(s);
  NEKO_DESCRIBE_IN(s, flags, busyFlg, dougaPlaying);
  return s;
}

}  // namespace neko
