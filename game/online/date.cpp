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
#include "game/online/online.h"
#include "game/online/rewards.h"
#include "game/online/server_date.h"
#include "game/online/server_request.h"
#include "game/progress/ledger.h"
#include "game/progress/money_exp.h"
#include "game/progress/sound.h"
#include "game/scene/game_scene.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kPresent = 10000;

}  // namespace

// The one request that keeps the server's cookies.
void Online::execGetHttpRequestGetDate() {
  ask(serverRequestUrl("getDate.php"), true, &Online::responceGetDate);
}

void Online::responceGetDate(engine::HttpClient& /*client*/, const engine::HttpResponse* response) {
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
  noDateFlg = false;
  c_.rewards.chgNoDateBtnImg();
  dataAnime.remove();
  c_.flags.busyFlg = false;
  CommonItem& common = CommonItem::sharedCommonItem();
  if (common.firstDateFlg != 0) {
    common.firstDateFlg = 0;
    c_.game.makeNekoUser(true);
  }
}

void Online::payPresent() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  if (store.getIntegerForKey(key::kPresent, 0) != 1) return;
  c_.ledger.moneyPresent += kPresent;
  c_.moneyExp.addMoney(kPresent);
  c_.sound.soundPlay(asset::kSoundMoney);
  store.setIntegerForKey(key::kPresent, 0);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

void Online::restoreDateTimers(const std::string& serverDate, const std::string& serverTime) {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  const std::time_t now = serverMoment(serverDate, serverTime);
  const auto left = [&](const DateTimer& t) {
    return serverTimeLeft(t.length, store.getStringForKey(t.stamp.date, "0"),
                          store.getStringForKey(t.stamp.time, "0"), now);
  };

  for (size_t n = 0; n < 4; ++n) {
    const DateTimer& t = kCooldownTimers[n];
    this->*t.left = left(t);
    // A cooldown that is over ends here as the countdown would end it: its cover would
    // otherwise stay over a ready item while the tab shows.
    if (this->*t.left <= 0) c_.rewards.endCooldown(n + 1);
  }
  speedUpSec = left(kSpeedUpTimer);
  rareUpSec = left(kRareUpTimer);
  applyBoosts();
}

void Online::applyBoosts() {
  show(speedUpIcon, speedUpSec > 0);
  c_.cats.raikyakuSpdUp = speedUpSec > 0 ? kSpeedUpBonus : 0;
  c_.cats.raikyakuSpd = c_.game.getRaikyakuSpd();
  show(rareUpIcon, rareUpSec > 0);
  if (rareUpSec > 0) {
    c_.game.setNekoRareHosei2();
  } else {
    c_.game.setNekoRareHosei();
  }
}

void Online::setNoDate() {
  noDateFlg = true;
  c_.rewards.chgNoDateBtnImg();  // the date-bound shop items show as unavailable
  insentD1Sec = 0;
  insentD2Sec = 0;
  insentD3Sec = 0;
  insentT1Sec = 0;
  speedUpSec = 0;
  rareUpSec = 0;
  for (size_t i = 1; i <= 4; ++i) c_.rewards.endCooldown(i);
  applyBoosts();
  dataAnime.remove();
  c_.flags.busyFlg = false;
  // A visitor arrives at once, whether or not this is the first start.
  c_.game.makeNekoUser(true);
}

}  // namespace neko
