// The free rewards of the shop's other items 1..4: the confirmation window, the reward flow
// (the server's date first, then the interstitial and the flyer's reward, or the food
// tweet's picture, composer and food), and the picture shown when the server cannot be
// reached.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/assert.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/online/date_timers.h"
#include "game/online/native_launcher.h"
#include "game/online/server_date.h"
#include "game/online/server_request.h"
#include "game/online/tweet_picture.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/label_edges.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kTweetFood = 10;

// A reward's timer starts: its stamp is the server's date and time of the reward-flow
// answer, and it runs its full length (the caller flushes).
void startDateTimer(GameScene& g, const DateTimer& t) {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setStringForKey(t.stamp.date, g.online.serverDT);
  store.setStringForKey(t.stamp.time, g.online.serverTM);
  g.online.*t.left = t.length;
}

// A reward has been granted and stamped: the stamp is saved, and the confirmation window
// gives way to the shop with its items refreshed.
void rewardTaken(GameScene& g) {
  (void)engine::Director::getInstance().store().flush();  // a failure is logged; values kept
  g.closeDougaWin();
  g.shop.openShopMenu();
  g.chgNoDateBtnImg();
}

}  // namespace

void GameScene::makeDougaWin() {
  const float w = geometry.visibleSize.width;

  auto win = hiddenSprite(engine::Sprite::create("back/Menu/Shop/Sonota/DougaWindow.png"),
                          {w / 2, geometry.winCenterY}, "dougaWin");
  online.dougaWin = addChild(std::move(win), z::kDougaWin);
  const engine::Size size = online.dougaWin->getContentSize();
  const float top = online.dougaWin->getPositionY() + size.height / 2;

  // Three lines, each its own label.
  for (size_t i = 0; i < online.dougaText.size(); ++i) {
    auto label = engine::Label::createWithTTF("", asset::kFont, 20);
    label->setTextColor(engine::Color3B::white());
    label->setOutline(edge::kText);
    label->setPosition(w / 2, top - 95 - 60 * static_cast<float>(i));
    label->setVisible(false);
    label->setName("dougaText[" + std::to_string(i) + "]");
    online.dougaText[i] = addChild(std::move(label), z::kDougaParts);
  }

  const std::array<engine::Vec2, 2> buttons = buttonPairAt(*online.dougaWin);
  online.dougaYesBtn =
      addChild(oneButtonMenu("back/Menu/Shop/Sonota/Yes.png", "back/Menu/Shop/Sonota/Yes_Push.png",
                             NEKO_TAP(tapDougaYes), buttons[0], "dougaYesBtn"),
               z::kDougaParts);
  online.dougaNoBtn =
      addChild(oneButtonMenu("back/Menu/Shop/Sonota/No.png", "back/Menu/Shop/Sonota/No_Push.png",
                             NEKO_TAP(tapDougaNo), buttons[1], "dougaNoBtn"),
               z::kDougaParts);
}

void GameScene::makeNoDataWin() {
  const float w = geometry.visibleSize.width;

  auto win = hiddenSprite(engine::Sprite::create("back/DougaSippai.png"),
                          {w / 2, geometry.winCenterY}, "noDataWin");
  online.noDataWin = addChild(std::move(win), z::kNoDataWin);

  const float bottom =
      online.noDataWin->getPositionY() - online.noDataWin->getContentSize().height / 2;
  auto close = engine::MenuItemImage::create("back/Close.png", "back/Close_Mask.png",
                                             NEKO_TAP(tapNoDataWin));
  close->setAnchorPoint({0.5f, 0});
  close->setPosition(w / 2, bottom + 40);
  online.noDataCloseBtn =
      addChild(oneButtonMenu(std::move(close), "noDataCloseBtn"), z::kNoDataClose);
}

void GameScene::openDougaWin() {
  popInWindow(online.dougaWin, nullptr, [this] {
    for (engine::Label* line : online.dougaText) line->setVisible(true);
    online.dougaYesBtn->setVisible(true);
    online.dougaNoBtn->setVisible(true);
  });
}

void GameScene::closeDougaWin() {
  // A close during the pop-in must not show the parts afterwards.
  online.dougaWin->stopAllActions();
  online.dougaWin->setVisible(false);
  for (engine::Label* line : online.dougaText) line->setVisible(false);
  online.dougaYesBtn->setVisible(false);
  online.dougaNoBtn->setVisible(false);
}

void GameScene::tapDougaNo(engine::Node* /*sender*/) {
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  sound.soundPlay(asset::kSoundButton);
  closeDougaWin();
  shop.openShopMenu();
  flags.tapLock = false;
}

// One date request however often Yes is pressed: the flow runs until it ends.
void GameScene::tapDougaYes(engine::Node* /*sender*/) {
  if (flags.tapBlocked(kWaitAllButTapLock)) return;
  flags.dougaPlaying = true;
  execGetHttpRequestGetDate2();
  sound.soundPlay(asset::kSoundButton);
}

void GameScene::execGetHttpRequestGetDate2() {
  sendServerRequest(*this, serverRequestUrl("getDate.php"), false, &GameScene::responceGetDate2);
}

void GameScene::responceGetDate2(engine::HttpClient& /*client*/,
                                 const engine::HttpResponse* response) {
  const std::string body = answerBody(response);
  const std::vector<std::string> fields = split(body, '|');
  const std::string date = fields.size() > 0 ? fields[0] : "";
  const std::string time = fields.size() > 1 ? fields[1] : "";
  if (noAnswer(response, body) || !isServerDate(date, time)) {
    // Nothing is granted; the flow waits for the failure picture's close.
    if (!noAnswer(response, body)) {
      engine::logLine("online", "the reward's date answer is not a date and time: \"" +
                                    body.substr(0, 40) + "\"");
    }
    online.noDateFlg = true;
    chgNoDateBtnImg();
    noData();
    return;
  }
  online.serverDT = date;
  online.serverTM = time;
  online.noDateFlg = false;

  if (online.sonotaKind != 3) {
    // The reward does not wait for the advertisement.
    NativeLauncher::launchInterstitial();
    closeEndCardAfter();
    return;
  }

  const std::string path = copyTweetPicture(*this, "zumiro3.png", "online");
  if (path.empty()) {
    // The confirmation window stays open; Yes may be tried again.
    flags.dougaPlaying = false;
    return;
  }
  runAction(engine::act::sequence(engine::act::delay(1),
                                  engine::act::call([this, path] { tweetEsaReward(path); })));
}

void GameScene::tweetEsaReward(const std::string& path) {
  NativeLauncher::openTweetDialog(menuTweetText(), path);
  // The food is granted whether or not the tweet is posted.
  feeding.esaCnt = withMoreFood(feeding.esaCnt, kTweetFood);
  feeding.setEsaCnt();
  if (hud.esaLabel != nullptr) hud.esaLabel->setString(std::to_string(feeding.esaCnt));

  startDateTimer(*this, kCooldownTimers[3]);
  rewardTaken(*this);
  flags.dougaPlaying = false;
}

void GameScene::closeEndCardAfter() {
  switch (online.sonotaKind) {
    case 0:
      startDateTimer(*this, kSpeedUpTimer);
      startDateTimer(*this, kCooldownTimers[0]);
      break;
    case 1:
      startDateTimer(*this, kRareUpTimer);
      startDateTimer(*this, kCooldownTimers[1]);
      break;
    case 2: startDateTimer(*this, kCooldownTimers[2]); break;
    default: NEKO_ASSERT(false, "only the flyers (kinds 0..2) end in closeEndCardAfter"); break;
  }
  rewardTaken(*this);

  if (online.sonotaKind == 0) {
    cats.raikyakuSpdUp = 50;
    cats.raikyakuSpd = getRaikyakuSpd();
    show(online.speedUpIcon, true);
  } else if (online.sonotaKind == 1) {
    setNekoRareHosei2();
    show(online.rareUpIcon, true);
  } else if (online.sonotaKind == 2 && moneyExp.hyobanLevel <= kMaxLevel - 1) {
    // Half the EXP that leaves the level above; level 98 has no entry above its own, so it
    // gets half of the last one.
    const size_t at = static_cast<size_t>(std::clamp(moneyExp.hyobanLevel, 0, kExpTableSize - 1));
    ledger.expFlyer += moneyExp.expTable[at] / 2;
    moneyExp.addExpPoint(moneyExp.expTable[at] / 2);
  }

  if (soundOn()) engine::Director::getInstance().audio().resumeBackgroundMusic();
  flags.dougaPlaying = false;
}

void GameScene::noData() {
  popInWindow(online.noDataWin, nullptr, [this] { online.noDataCloseBtn->setVisible(true); });
}

void GameScene::closeNoData() {
  online.noDataWin->stopAllActions();
  online.noDataWin->setVisible(false);
  online.noDataCloseBtn->setVisible(false);
}

void GameScene::tapNoDataWin(engine::Node* /*sender*/) {
  closeNoData();
  closeDougaWin();
  shop.openShopMenu();
  flags.dougaPlaying = false;
}

}  // namespace neko
