// The scene's clock: entry, exit and the per-frame callback (the resume step, the six
// timers with their countdown texts, the money label's roll).
#include <array>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "game/data/common_item.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

constexpr double kSpawnTick = 0.1;
constexpr double kTourStart = 2.0;
constexpr double kTimerEnd = 0.1;

void hide(engine::Node* node) {
  if (node != nullptr) node->setVisible(false);
}

// The step of the money roll: 10 within 1,000 of the amount, 100 within 10,000, else 1,000.
long long rollStep(long long distance) {
  if (distance < 1000) return 10;
  if (distance < 10000) return 100;
  return 1000;
}

}  // namespace

void GameScene::onEnter() {
  engine::Layer::onEnter();
  namespace act = engine::act;

  // The first frame asks for the server date; its answer ends the wait.
  busyFlg = true;
  scheduleUpdate();
  nekoSlotNo = 0;
  raikyakuCnt = 0;
  setNekoInfo();
  newNekoQueue.fill(false);
  setNekoRareHosei();
  runAction(act::repeatForever(
      act::sequence(act::delay(kSpawnTick), act::call([this] { makeNekoUser(false); }))));
  // On a first run the tour opens its first page 2 s after entry; tutorialFlg keeps the
  // regular visitors away until it ends.
  if (tutorialFlg) {
    runAction(act::sequence(act::delay(kTourStart), act::call([this] { openTutorialWin(); })));
  }
}

void GameScene::onExit() {
  engine::Layer::onExit();
  unscheduleAllCallbacks();
  stopAllActions();
}

namespace {

// 1. Resume step: after a launch or a return to the foreground, ask for the date.
void resumeStep(GameScene& g, CommonItem& common) {
  if (common.foregroundFlg == 0) return;
  common.foregroundFlg = 0;
  g.busyFlg = true;
  if (g.dataAnime != nullptr) {
    g.dataAnime->removeFromParent();
    g.dataAnime = nullptr;
  }
  std::unique_ptr<engine::Armature> anime = engine::Armature::create("Data");
  anime->play("Data");
  anime->setPosition(g.visibleSize.width / 2, g.visibleSize.height / 2);
  anime->setName("dataAnime");
  g.dataAnime = g.addChild(std::move(anime), z::kDataAnime);
  g.execGetHttpRequestGetDate();
}

// 2. The four cooldowns of the shop's other items and the two boosts.
void countDownTimers(GameScene& g, float dt) {
  const double elapsed = static_cast<double>(dt);
  double* cooldowns[4] = {&g.insentD1Sec, &g.insentD2Sec, &g.insentD3Sec, &g.insentT1Sec};
  for (size_t n = 0; n < 4; ++n) {
    double& t = *cooldowns[n];
    if (t <= 0) continue;
    t -= elapsed;
    const size_t item = n + 1;
    if (t < kTimerEnd) {
      hide(g.sonotaTimeLabel[item]);
      hide(g.sonotaCover[item]);
      continue;
    }
    const int h = static_cast<int>(t / 3600);
    const int m = static_cast<int>((t - 3600.0 * h) / 60);
    const int s = static_cast<int>(t - 3600.0 * h - 60.0 * m);
    std::string& text = g.frameTexts.countdownText[n];
    const std::array<int, 3> hms{h, m, s};
    if (text.empty() || g.frameTexts.countdown[n] != hms) {
      g.frameTexts.countdown[n] = hms;
      text = CommonItem::digitString(h, 2, 0) + CommonItem::digitString(m, 2, 1) +
             CommonItem::digitString(s, 2, 2);
    }
    engine::Label* label = g.sonotaTimeLabel[item];
    if (label != nullptr && label->getString() != text) label->setString(text);
  }
  if (g.speedUpSec > 0) {
    g.speedUpSec -= elapsed;
    if (g.speedUpSec < kTimerEnd) {
      hide(g.speedUpIcon);
      g.raikyakuSpdUp = 0;
      g.raikyakuSpd = g.getRaikyakuSpd();
    }
  }
  if (g.rareUpSec > 0) {
    g.rareUpSec -= elapsed;
    if (g.rareUpSec < kTimerEnd) {
      hide(g.rareUpIcon);
      g.setNekoRareHosei();
    }
  }
}

// 3. The money label counts toward the money and lands exactly on it.
void rollMoneyLabel(GameScene& g) {
  if (g.moneyLabel != nullptr) {
    // The label's text is read back only when it is not the one read or written last.
    const std::string& current = g.moneyLabel->getString();
    if (current != g.frameTexts.money) {
      g.frameTexts.money = current;
      g.frameTexts.moneyValue = CommonItem::formatNumber2(current);
    }
    long long shown = g.frameTexts.moneyValue;
    g.moneyDisp = static_cast<int>(shown);
    const long long target = g.money;
    if (shown != target) {
      if (shown < target) {
        const long long step = rollStep(target - shown);
        shown = shown + step < target ? shown + step : target;
      } else {
        const long long step = rollStep(shown - target);
        shown = shown - step > target ? shown - step : target;
      }
      g.moneyDisp = static_cast<int>(shown);
      g.moneyLabel->setString(CommonItem::formatNumber(g.moneyDisp));
      // formatNumber2 reads formatNumber's text back as the same amount.
      g.frameTexts.money = g.moneyLabel->getString();
      g.frameTexts.moneyValue = g.moneyDisp;
    }
  }
}

}  // namespace

void GameScene::update(float dt) {
  CommonItem& common = CommonItem::sharedCommonItem();
  resumeStep(*this, common);   // 1.
  countDownTimers(*this, dt);  // 2.
  rollMoneyLabel(*this);       // 3.
}

}  // namespace neko
