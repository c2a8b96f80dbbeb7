// The scene's clock: entry, exit and the per-frame callback (the resume step, the six
// timers with their countdown texts, the money label's roll).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/director.h"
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
// A countdown's text or a timer's end is looked for this much before the moment worked out
// for it (over a frame: the moment is found from a rounded sum).
constexpr double kTimerDueMargin = 0.02;

// The timer's value at the end of this frame: a value set since the last update loses this
// frame's dt, as it always did; after that it counts down from game time.
double countDown(double& t, GameScene::FrameTexts::TimerCount& c, double elapsed, double now) {
  if (t != c.written) {
    c.value = t - elapsed;
    c.since = now;
    t = c.value;
  } else {
    t = c.value - (now - c.since);
  }
  c.written = t;
  return t;
}

// When the timer's next change is due: its end, and for a countdown the moment its seconds
// text changes.
double timerDue(double t, const GameScene::FrameTexts::TimerCount& c, bool countdown) {
  constexpr double kNow = -std::numeric_limits<double>::infinity();
  if (t <= 0) return std::numeric_limits<double>::infinity();
  if (t != c.written || t < kTimerEnd) return kNow;  // set since, or ending every frame
  const double origin = c.since + c.value;           // the game time at which t is 0
  double due = origin - kTimerEnd;
  if (countdown) due = std::min(due, origin - std::floor(t));
  return due - kTimerDueMargin;
}

void hide(engine::Node* node) {
  if (node != nullptr) node->setVisible(false);
}

// The step of the money roll: 10 within 1,000 of the amount, 100 within 10,000, else 1,000.
long long rollStep(long long distance) {
  if (distance < 1000) return 10;
  if (distance < 10000) return 100;
  return 1000;
}

// One frame's step of the roll from `shown` toward `target`.
long long rollOnce(long long shown, long long target) {
  if (shown < target) {
    const long long step = rollStep(target - shown);
    return shown + step < target ? shown + step : target;
  }
  const long long step = rollStep(shown - target);
  return shown - step > target ? shown - step : target;
}

}  // namespace

void GameScene::onEnter() {
  engine::Layer::onEnter();
  namespace act = engine::act;

  // The first frame asks for the server date; its answer ends the wait.
  flags.busyFlg = true;
  scheduleUpdate();
  cats.nekoSlotNo = 0;
  cats.raikyakuCnt = 0;
  setNekoInfo();
  cats.newNekoQueue.fill(false);
  setNekoRareHosei();
  runAction(act::every(
      kSpawnTick, [this] { makeNekoUser(false); }, [this] { return quietSpawnTicks(); },
      [this](uint64_t n) { skipQuietSpawnTicks(n); }));
  // On a first run the tour opens its first page 2 s after entry; tutorialFlg keeps the
  // regular visitors away until it ends.
  if (flags.tutorialFlg) {
    runAction(act::sequence(act::delay(kTourStart), act::call([this] { tour.openTutorialWin(); })));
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
  g.flags.busyFlg = true;
  g.online.dataAnime.remove();
  std::unique_ptr<engine::Armature> anime = engine::Armature::create("Data");
  anime->play("Data");
  anime->setPosition(g.geometry.visibleSize.width / 2, g.geometry.visibleSize.height / 2);
  anime->setName("dataAnime");
  g.online.dataAnime = g.addChild(std::move(anime), z::kDataAnime);
  g.online.execGetHttpRequestGetDate();
}

// 2. The four cooldowns of the shop's other items and the two boosts.
void countDownTimers(GameScene& g, float dt) {
  const double elapsed = static_cast<double>(dt);
  const double now = engine::Director::getInstance().getGameTime();
  double* cooldowns[4] = {&g.online.insentD1Sec, &g.online.insentD2Sec, &g.online.insentD3Sec,
                          &g.online.insentT1Sec};
  for (size_t n = 0; n < 4; ++n) {
    double& t = *cooldowns[n];
    if (t <= 0) continue;
    countDown(t, g.frameTexts.timers[n], elapsed, now);
    const size_t item = n + 1;
    if (t < kTimerEnd) {
      hide(g.rewards.sonotaTimeLabel[item]);
      hide(g.rewards.sonotaCover[item]);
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
    engine::Label* label = g.rewards.sonotaTimeLabel[item];
    if (label != nullptr && label->getString() != text) label->setString(text);
  }
  if (g.online.speedUpSec > 0) {
    countDown(g.online.speedUpSec, g.frameTexts.timers[4], elapsed, now);
    if (g.online.speedUpSec < kTimerEnd) {
      hide(g.online.speedUpIcon);
      g.cats.raikyakuSpdUp = 0;
      g.cats.raikyakuSpd = g.getRaikyakuSpd();
    }
  }
  if (g.online.rareUpSec > 0) {
    countDown(g.online.rareUpSec, g.frameTexts.timers[5], elapsed, now);
    if (g.online.rareUpSec < kTimerEnd) {
      hide(g.online.rareUpIcon);
      g.setNekoRareHosei();
    }
  }
}

// 3. The money label counts toward the money and lands exactly on it.
void rollMoneyLabel(GameScene& g) {
  if (g.hud.moneyLabel != nullptr) {
    // The label's text is read back only when it is not the one read or written last.
    const std::string& current = g.hud.moneyLabel->getString();
    if (current != g.frameTexts.money) {
      g.frameTexts.money = current;
      g.frameTexts.moneyValue = CommonItem::formatNumber2(current);
    }
    long long shown = g.frameTexts.moneyValue;
    g.hud.moneyDisp = static_cast<int>(shown);
    const long long target = g.moneyExp.money;
    if (shown != target) {
      // One step a frame: the frames gone by since the last update (a headless run jumps
      // over frames that change nothing else) each take theirs.
      const uint64_t frame = engine::Director::getInstance().getFrameCount();
      const uint64_t frames = g.frameTexts.rollFrame == 0 || frame <= g.frameTexts.rollFrame
                                  ? 1
                                  : frame - g.frameTexts.rollFrame;
      for (uint64_t i = 0; i < frames && shown != target; ++i) shown = rollOnce(shown, target);
      g.hud.moneyDisp = static_cast<int>(shown);
      g.hud.moneyLabel->setString(CommonItem::formatNumber(g.hud.moneyDisp));
      // formatNumber2 reads formatNumber's text back as the same amount.
      g.frameTexts.money = g.hud.moneyLabel->getString();
      g.frameTexts.moneyValue = g.hud.moneyDisp;
    }
  }
  g.frameTexts.rollFrame = engine::Director::getInstance().getFrameCount();
}

}  // namespace

void GameScene::update(float dt) {
  CommonItem& common = CommonItem::sharedCommonItem();
  resumeStep(*this, common);   // 1.
  countDownTimers(*this, dt);  // 2.
  rollMoneyLabel(*this);       // 3.
}

double GameScene::nextUpdateDue() const {
  constexpr double kNow = -std::numeric_limits<double>::infinity();
  if (CommonItem::sharedCommonItem().foregroundFlg != 0) return kNow;
  // The money label's roll makes up for the frames it missed; a text set by anyone else is
  // read back at once.
  if (hud.moneyLabel != nullptr && hud.moneyLabel->getString() != frameTexts.money) return kNow;
  const double* cooldowns[4] = {&online.insentD1Sec, &online.insentD2Sec, &online.insentD3Sec,
                                &online.insentT1Sec};
  double due = std::numeric_limits<double>::infinity();
  for (size_t n = 0; n < 4; ++n) {
    const double t = *cooldowns[n];
    if (t <= 0) continue;
    const engine::Label* label = rewards.sonotaTimeLabel[n + 1];
    if (frameTexts.countdownText[n].empty() ||
        (label != nullptr && label->getString() != frameTexts.countdownText[n])) {
      return kNow;  // the text is still to be written
    }
    due = std::min(due, timerDue(t, frameTexts.timers[n], true));
  }
  due = std::min(due, timerDue(online.speedUpSec, frameTexts.timers[4], false));
  due = std::min(due, timerDue(online.rareUpSec, frameTexts.timers[5], false));
  return due;
}

}  // namespace neko
