// The start/foreground date request and its answer: the review present and the away bonus
// (paid whatever the answer is), then the four cooldowns and two boosts restored from their
// saved stamps against the server's clock, the end of the wait the resume step began
// (communication animation, input blocked), and the first visitor.
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/services/http.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/online/date_timers.h"
#include "game/online/server_date.h"
#include "game/online/server_request.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kPresent = 10000;
constexpr int kSpeedUpBonus = 50;

}  // namespace

// The one request that keeps the server's cookies.
void GameScene::execGetHttpRequestGetDate() {
  sendServerRequest(*this, serverRequestUrl("getDate.php"), true, &GameScene::responceGetDate);
}

void GameScene::responceGetDate(engine::HttpClient& /*client*/,
                                const engine::HttpResponse* response) {
  // Paid before the answer is looked at: neither depends on the server.
  payPresent();
  payAwayBonus();

  const std::string body = answerBody(response);
  if (noAnswer(response, body)) {
    setNoDate();
    return;
  }
  const std::vector<std::string> fields = split(body, '|');
  const std::string date = fields.size() > 0 ? fields[0] : "";
  const std::string time = fields.size() > 1 ? fields[1] : "";
  if (!isServerDate(date, time)) {
    engine::logLine("online", "the date answer is not a date and time: \"" + body.substr(0, 40) +
                                  "\"; playing on without the server date");
    setNoDate();
    return;
  }

  restoreDateTimers(date, time);
  online.noDateFlg = false;
  chgNoDateBtnImg();
  online.dataAnime.remove();
  flags.busyFlg = false;
  CommonItem& common = CommonItem::sharedCommonItem();
  if (common.firstDateFlg != 0) {
    common.firstDateFlg = 0;
    makeNekoUser(true);
  }
}

void GameScene::payPresent() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  if (store.getIntegerForKey(key::kPresent, 0) != 1) return;
  ledger.moneyPresent += kPresent;
  moneyExp.addMoney(kPresent);
  sound.soundPlay(asset::kSoundMoney);
  store.setIntegerForKey(key::kPresent, 0);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

void GameScene::restoreDateTimers(const std::string& serverDate, const std::string& serverTime) {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  const std::time_t now = serverMoment(serverDate, serverTime);
  const auto left = [&](const DateTimer& t) {
    return serverTimeLeft(t.length, store.getStringForKey(t.stamp.date, "0"),
                          store.getStringForKey(t.stamp.time, "0"), now);
  };

  for (size_t n = 0; n < 4; ++n) {
    const DateTimer& t = kCooldownTimers[n];
    online.*t.left = left(t);
    // A cooldown that is over ends here as the countdown would end it: its cover would
    // otherwise stay over a ready item while the tab shows.
    if (online.*t.left <= 0) {
      show(online.sonotaTimeLabel[n + 1], false);
      show(online.sonotaCover[n + 1], false);
    }
  }

  online.speedUpSec = left(kSpeedUpTimer);
  show(online.speedUpIcon, online.speedUpSec > 0);
  cats.raikyakuSpdUp = online.speedUpSec > 0 ? kSpeedUpBonus : 0;
  cats.raikyakuSpd = getRaikyakuSpd();

  online.rareUpSec = left(kRareUpTimer);
  show(online.rareUpIcon, online.rareUpSec > 0);
  if (online.rareUpSec > 0) {
    setNekoRareHosei2();
  } else {
    setNekoRareHosei();
  }
}

void GameScene::setNoDate() {
  online.noDateFlg = true;
  chgNoDateBtnImg();  // the date-bound shop items show as unavailable
  online.insentD1Sec = 0;
  online.insentD2Sec = 0;
  online.insentD3Sec = 0;
  online.insentT1Sec = 0;
  online.speedUpSec = 0;
  online.rareUpSec = 0;
  for (size_t i = 1; i <= 4; ++i) {
    show(online.sonotaTimeLabel[i], false);
    show(online.sonotaCover[i], false);
  }
  cats.raikyakuSpdUp = 0;
  cats.raikyakuSpd = getRaikyakuSpd();
  setNekoRareHosei();
  show(online.speedUpIcon, false);
  show(online.rareUpIcon, false);
  online.dataAnime.remove();
  flags.busyFlg = false;
  // A visitor arrives at once, whether or not this is the first start.
  makeNekoUser(true);
}

}  // namespace neko
