// The headless demo's scripted player of the online features.
#include "game/online/online_demo.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "engine/services/clock.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kLook = 15;             // moves (of 0.1 s) a window stays on show
constexpr double kAwaySeconds = 900;  // a quarter of an hour away

// Taps the shown button with this handler; false when there is none.
bool press(GameScene& game, const char* handler) {
  const engine::Node* button = buttonByHandler(game, handler, true);
  if (button == nullptr) return false;
  const engine::Rect r = button->getBoundingBoxInScene();
  const engine::Vec2 at{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
  engine::TouchDispatcher& touches = engine::Director::getInstance().touches();
  touches.dispatch(engine::TouchPhase::Began, {engine::Touch{0, at}});
  touches.dispatch(engine::TouchPhase::Ended, {engine::Touch{0, at}});
  return true;
}

}  // namespace

void OnlineDemoPlayer::move(GameScene& game, engine::Application& app) {
  if (game.flags.tutorialFlg || step_ == kDone) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  // A new cat or a level-up first: their windows hold everything else.
  if (press(game, "tapNewNekoClose") || press(game, "tapLevelUpClose")) return;

  switch (step_) {
    case kMenu:
      if (game.flags.busyFlg || game.flags.windowOpen || !game.online.bannerDone) return;
      pressThen(game, "tapMenu", kShop, kLook);
      return;
    case kShop:
      bannerSeen_ = game.online.bannerSprite != nullptr && game.online.bannerSprite->isShown();
      badgeSeen_ =
          game.menuWindow.newReleaseBadge != nullptr && game.menuWindow.newReleaseBadge->isShown();
      pressThen(game, "tapShop", kTab, 0);
      return;
    case kTab: pressThen(game, "tapSonota", kFlyer, 5); return;
    case kFlyer:
      // Without the server's date, or while its cooldown runs, the flyer is unavailable.
      flyerCooling_ =
          game.rewards.sonotaCover[1] != nullptr && game.rewards.sonotaCover[1]->isShown();
      step_ = !flyerCooling_ && press(game, "tapSonota2") ? kYes : kShopClose;
      wait_ = 3;
      return;
    case kYes: pressThen(game, "tapDougaYes", kReward, 0); return;
    case kReward:
      if (press(game, "tapNoDataWin")) {
        flyerFailed_ = true;
        wait_ = 3;
        return;
      }
      if (game.flags.dougaPlaying) return;
      flyerTaken_ = !flyerFailed_ && game.online.speedUpSec > 0;
      step_ = kShopClose;
      wait_ = kLook;  // the cover and its countdown
      return;
    case kShopClose: pressThen(game, "tapShopClose", kMenuClose, 3); return;
    case kMenuClose: pressThen(game, "tapMenuClose", kAway, 0); return;
    case kAway: {
      if (game.flags.windowOpen || game.flags.busyFlg) return;
      // Away from the game for a while: the device clock moves on meanwhile.
      app.applicationDidEnterBackground();
      engine::Clock& clock = engine::Director::getInstance().clock();
      clock.set(clock.now() + kAwaySeconds);
      app.applicationWillEnterForeground();
      step_ = kBonus;
      return;
    }
    case kBonus:
      if (game.online.foreMCloseBtn != nullptr && game.online.foreMCloseBtn->isShown()) {
        bonusPaid_ = std::stoi("0" + game.online.foreMMoneyLabel->getString());
        wait_ = kLook;
        step_ = kDone;
        return;
      }
      return;
    case kDone: return;
  }
}

void OnlineDemoPlayer::pressThen(GameScene& game, const char* handler, Step next, int wait) {
  if (!press(game, handler)) return;
  step_ = next;
  wait_ = wait;
}

std::string OnlineDemoPlayer::summary() const {
  std::string s = "menu banner ";
  s += bannerSeen_ ? "shown" : "none";
  s += ", new-app badge ";
  s += badgeSeen_ ? "shown" : "none";
  s += ", speed-up flyer ";
  if (flyerTaken_) {
    s += "taken";
  } else if (flyerCooling_) {
    s += "cooling down";
  } else {
    s += flyerFailed_ ? "failed (no server date)" : "unavailable (no server date)";
  }
  s += ", away bonus ";
  s += bonusPaid_ >= 0 ? std::to_string(bonusPaid_) : std::string("not reached");
  return s;
}

}  // namespace neko
