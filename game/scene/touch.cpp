// Touch input on the board: the full-stomach button, the gimmicks, the sound switch, the
// banner and the tour's touches. Window and menu buttons are menu items with their own
// handlers and never come here.
#include "engine/core/touch.h"
#include "engine/core/sprite.h"
#include "game/data/assets.h"
#include "game/online/native_launcher.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

bool touches(const engine::Node* node, const engine::Touch* touch) {
  return node != nullptr && node->getBoundingBoxInScene().containsPoint(touch->getLocation());
}

}  // namespace

void GameScene::onTouchesBegan(const std::vector<engine::Touch*>& touchList) {
  // During the tour only its full-stomach step lets a touch through.
  if (flags.tutorialFlg && !(tour.tutorialStep == tour::kManpukuButton && tour.tutorialWaitFlg))
    return;
  if (feeding.manpukuPush || flags.windowOpen || flags.tapBlocked(kWaitAllButTapLock)) return;

  for (const engine::Touch* touch : touchList) {
    if (touch == nullptr || !touches(hud.manpukuBtn, touch)) continue;
    feeding.manpukuPush = true;
    hud.manpukuBtn->setTexture(asset::kButtonManpukuPush);
    if (!flags.tutorialFlg) sound.soundPlay(asset::kSoundButton);
    feeding.addManpukuMeters();
    // One hold shows one set of meters, however many fingers are on the button.
    return;
  }
}

// Moving touches do nothing.
void GameScene::onTouchesMoved(const std::vector<engine::Touch*>& /*touchList*/) {}

void GameScene::onTouchesEnded(const std::vector<engine::Touch*>& touchList) {
  if (flags.tutorialFlg) {
    if (tour.tutorialStep == tour::kGimmickTouch) {
      engine::Node* gimmick = getChildByTag(kTagSikake);
      for (const engine::Touch* touch : touchList) {
        if (touch == nullptr || !touches(gimmick, touch)) continue;
        flags.windowOpen = true;
        tour.hideTutoYajirusi();
        if (tour.tutorialMask != nullptr) tour.tutorialMask->setVisible(false);
        gimmick->setLocalZOrder(z::kSikake);
        feeding.openEsaWin(0);
        sound.soundPlay(asset::kSoundButton);
        tour.tutorialStep += 1;
        return;
      }
      return;
    }
    // Every other touch of the tour is a plain tap for the tour.
    tour.mainTutorial();
    return;
  }

  if (flags.tapBlocked(kWaitBusy | kWaitDouga)) return;

  for (const engine::Touch* touch : touchList) {
    if (touch == nullptr) continue;
    if (online.bannerSprite != nullptr && online.bannerSprite->isVisible() &&
        touches(online.bannerSprite, touch) && !flags.newNekoWinOpen) {
      sound.soundPlay(asset::kSoundButton);
      NativeLauncher::openURL(online.bannerLinkUrl);
      return;
    }
    if (menuWindow.soundSwitch != nullptr && menuWindow.soundSwitch->isVisible() &&
        touches(menuWindow.soundSwitch, touch) && !flags.newNekoWinOpen) {
      menuWindow.switchSound();
      return;
    }
  }

  if (flags.windowOpen) return;
  if (feeding.manpukuPush) {
    feeding.removeManpukuMeters();
    return;
  }
  if (flags.tapBlocked(kWaitNewNeko | kWaitTapLock)) return;
  flags.tapLock = true;
  for (const engine::Touch* touch : touchList) {
    if (touch == nullptr) continue;
    for (int j = 0; j < kSikakeSlots; ++j) {
      if (!touches(getChildByTag(kTagSikake + j), touch)) continue;
      feeding.openEsaWin(j);
      sound.soundPlay(asset::kSoundButton);
      flags.tapLock = false;
      return;
    }
  }
  flags.tapLock = false;
}

}  // namespace neko
