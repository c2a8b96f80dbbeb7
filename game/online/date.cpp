// The start/foreground date request and its answer. The answer ends the wait that the
// resume step began (communication animation, input blocked) and lets the visitors come.
#include <string>
#include <utility>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/services/http.h"
#include "engine/services/log.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

// A date answer is "YYYYMMDD|HHMMSS": two fields, at least 8 and 6 characters long.
bool isDateAnswer(const std::string& body) {
  const size_t bar = body.find('|');
  if (bar == std::string::npos) return false;
  const size_t dateLength = bar;
  const size_t end = body.find('|', bar + 1);
  const size_t timeLength = (end == std::string::npos ? body.size() : end) - bar - 1;
  return dateLength >= 8 && timeLength >= 6;
}

}  // namespace

void GameScene::execGetHttpRequestGetDate() {
  engine::HttpRequest request;
  request.url = CommonItem::sharedCommonItem().settings.serverUrl + "getDate.php";
  request.useCookies = true;
  request.onResponse = [this](engine::HttpClient& client, const engine::HttpResponse& response) {
    responceGetDate(client, &response);
  };
  engine::Director::getInstance().http().send(std::move(request));
}

void GameScene::responceGetDate(engine::HttpClient& /*client*/,
                                const engine::HttpResponse* response) {
  // The present and the away bonus, paid whatever the answer is, come first here with the
  // server-date bonuses.
  const std::string body =
      response != nullptr ? std::string(response->body.begin(), response->body.end()) : "";
  if (response == nullptr || !response->succeeded || body.empty() || body == "error") {
    setNoDate();
    return;
  }
  if (!isDateAnswer(body)) {
    engine::logLine("online", "the date answer is not a date and time: \"" + body.substr(0, 40) +
                                  "\"; playing on without the server date");
    setNoDate();
    return;
  }

  // The server answered with its date. Restoring the cooldowns and boosts from their saved
  // stamps comes with the server-date bonuses; the timers keep their values meanwhile. The
  // date-bound shop items are refreshed, and the wait ends here either way.
  noDateFlg = false;
  chgNoDateBtnImg();
  if (dataAnime != nullptr) {
    dataAnime->removeFromParent();
    dataAnime = nullptr;
  }
  busyFlg = false;
  CommonItem& common = CommonItem::sharedCommonItem();
  if (common.firstDateFlg != 0) {
    common.firstDateFlg = 0;
    makeNekoUser(true);
  }
}

void GameScene::setNoDate() {
  noDateFlg = true;
  chgNoDateBtnImg();  // the date-bound shop items show as unavailable
  insentD1Sec = 0;
  insentD2Sec = 0;
  insentD3Sec = 0;
  insentT1Sec = 0;
  speedUpSec = 0;
  rareUpSec = 0;
  raikyakuSpdUp = 0;
  raikyakuSpd = getRaikyakuSpd();
  setNekoRareHosei();
  if (speedUpIcon != nullptr) speedUpIcon->setVisible(false);
  if (rareUpIcon != nullptr) rareUpIcon->setVisible(false);
  if (dataAnime != nullptr) {
    dataAnime->removeFromParent();
    dataAnime = nullptr;
  }
  busyFlg = false;
  // A visitor arrives at once, whether or not this is the first start.
  makeNekoUser(true);
}

}  // namespace neko
