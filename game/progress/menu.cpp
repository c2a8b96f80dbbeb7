// The menu window opened by the HUD's menu button: the shop, the encyclopedia, the tweet and
// other-apps buttons, the new-app badge and the sound switch. Closing it shows a level-up
// that waited for it and starts a fresh banner request.
#include "game/progress/menu_window.h"

#include <string>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/common_item.h"
#include "game/data/describe.h"
#include "game/data/save_keys.h"
#include "game/online/online.h"
#include "game/online/sharing.h"
#include "game/progress/level_up_hooks.h"
#include "game/progress/shop.h"
#include "game/progress/sound.h"
#include "game/progress/tour.h"
#include "game/progress/tour_hooks.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/geometry.h"
#include "game/scene/hud.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr const char* kSoundOn = "back/Menu/ButtonSound_On.png";
constexpr const char* kSoundOff = "back/Menu/ButtonSound_Off.png";

}  // namespace

void MenuWindow::makeMenuWin() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  CommonItem& common = CommonItem::sharedCommonItem();

  // The sound switch: 0 on, 1 off. Anything else is not a value the game writes; it would
  // leave the effects on and the music off, so it reads as the default.
  const int savedSound = store.getIntegerForKey(key::kSoundFlg, 0);
  common.soundFlg = savedSound == 1 ? 1 : 0;
  if (savedSound != 0 && savedSound != 1) {
    engine::logLine("game", "saved SOUNDFLG " + std::to_string(savedSound) +
                                " is neither 0 nor 1; the sound is on");
  }

  const float w = c_.geometry.visibleSize.width;
  const float h = c_.geometry.visibleSize.height;

  auto win = hiddenSprite(
      engine::Sprite::create("back/Menu/WindowMenu.png"),
      {w / 2, c_.geometry.bottomMargin + (h - c_.geometry.bottomMargin - 110) / 2}, "menuWin");
  menuWin = c_.scene.addChild(std::move(win), z::kMenuWin);
  const float winTop = menuWin->getPositionY() + menuWin->getContentSize().height / 2;

  auto shopButton = engine::MenuItemImage::create(
      "back/Menu/ButtonShop.png", "back/Menu/ButtonShop_Push.png", NEKO_TAP_ON(c_.shop, tapShop));
  const float shopH = shopButton->getContentSize().height;
  shopButton->setPosition(w / 2, winTop - 60 - shopH / 2);
  const float shopBottom = shopButton->getPositionY() - shopH / 2;
  menuShopMenu =
      c_.scene.addChild(oneButtonMenu(std::move(shopButton), "menuShopMenu"), z::kMenuButton);

  auto zukan =
      engine::MenuItemImage::create("back/Menu/ButtonZukan.png", "back/Menu/ButtonZukan_Push.png",
                                    NEKO_TAP_ON(c_.catWindows, tapZukan));
  const float zukanH = zukan->getContentSize().height;
  zukan->setPosition(w / 2, shopBottom - zukanH / 2);
  const float zukanBottom = zukan->getPositionY() - zukanH / 2;
  menuZukanMenu =
      c_.scene.addChild(oneButtonMenu(std::move(zukan), "menuZukanMenu"), z::kMenuButton);

  auto soundButton = engine::Sprite::create(common.soundFlg == 1 ? kSoundOff : kSoundOn);
  const engine::Size soundSize = soundButton->getContentSize();
  soundButton->setPosition(w / 2, zukanBottom - 15 - soundSize.height / 2);
  soundButton->setVisible(false);
  soundButton->setName("soundSwitch");
  soundSwitch = c_.scene.addChild(std::move(soundButton), z::kMenuButton);
  const engine::Vec2 soundAt = soundSwitch->getPosition();

  auto tweet = engine::MenuItemImage::create("back/Menu/ButtonTwitter.png",
                                             "back/Menu/ButtonTwitter_Push.png",
                                             NEKO_TAP_ON(c_.sharing, tapTwitter));
  tweet->setPosition(soundAt.x - soundSize.width / 2 - 25 - tweet->getContentSize().width / 2,
                     soundAt.y);
  menuTwitterMenu =
      c_.scene.addChild(oneButtonMenu(std::move(tweet), "menuTwitterMenu"), z::kMenuButton);

  auto other =
      engine::MenuItemImage::create("back/Menu/ButtonGame.png", "back/Menu/ButtonGame_Push.png",
                                    NEKO_TAP_ON(c_.sharing, tapOtherApp));
  const engine::Size otherSize = other->getContentSize();
  other->setPosition(soundAt.x + soundSize.width / 2 + 25 + otherSize.width / 2, soundAt.y);
  const engine::Vec2 otherAt = other->getPosition();
  menuOtherAppMenu =
      c_.scene.addChild(oneButtonMenu(std::move(other), "menuOtherAppMenu"), z::kMenuButton);

  auto badge = hiddenSprite(engine::Sprite::create("back/Menu/New.png"),
                            {otherAt.x - otherSize.width / 2, otherAt.y + otherSize.height / 2},
                            "newReleaseBadge");
  newReleaseBadge = c_.scene.addChild(std::move(badge), z::kNewReleaseBadge);

  auto close = engine::MenuItemImage::create(asset::kButtonClose, asset::kButtonClosePush,
                                             NEKO_TAP(tapMenuClose));
  close->setPosition(w / 2,
                     soundAt.y - soundSize.height / 2 - 30 - close->getContentSize().height / 2);
  menuCloseMenu =
      c_.scene.addChild(oneButtonMenu(std::move(close), "menuCloseMenu"), z::kMenuButton);
}

void MenuWindow::openMenu() {
  popInWindow(menuWin, c_.hud.winMask, [this] {
    menuShopMenu->setVisible(true);
    menuZukanMenu->setVisible(true);
    menuOtherAppMenu->setVisible(true);
    if (c_.online.newReleaseFlg) newReleaseBadge->setVisible(true);
    menuTwitterMenu->setVisible(true);
    soundSwitch->setVisible(true);
    if (c_.online.bannerSprite != nullptr) c_.online.bannerSprite->setVisible(true);
    menuCloseMenu->setVisible(true);
  });
}

void MenuWindow::closeMenu() {
  // A close during the pop-in must not show the buttons afterwards.
  menuWin->stopAllActions();
  menuWin->setVisible(false);
  menuShopMenu->setVisible(false);
  menuZukanMenu->setVisible(false);
  menuOtherAppMenu->setVisible(false);
  menuTwitterMenu->setVisible(false);
  newReleaseBadge->setVisible(false);
  soundSwitch->setVisible(false);
  if (c_.online.bannerSprite != nullptr) c_.online.bannerSprite->setVisible(false);
  menuCloseMenu->setVisible(false);
}

void MenuWindow::tapMenu(engine::Node* /*sender*/) {
  // The tour takes the menu button only at its menu step.
  if (c_.flags.tutorialFlg && c_.tour.tutorialStep != tour::kMenuButton) {
    c_.tourHooks.mainTutorial();
    return;
  }
  // The menu waits for the banner request chain to end.
  if (c_.flags.windowOpen || c_.flags.tapBlocked() || !c_.online.bannerDone) return;
  c_.flags.tapLock = true;
  c_.flags.windowOpen = true;
  openMenu();
  if (c_.flags.tutorialFlg) {
    // The tour's menu step: its page closes, the menu button goes back under the tour's
    // mask, and the next page opens over the menu 0.3 s later.
    c_.tourHooks.closeTutorialWin();
    c_.hud.menuBtnMenu->setLocalZOrder(z::kHud);
    c_.tourHooks.tutorialNextPageIn(0.3);
  }
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;
}

void MenuWindow::tapMenuClose(engine::Node* /*sender*/) {
  if (c_.flags.tutorialFlg) {
    c_.tourHooks.mainTutorial();
    return;
  }
  if (c_.flags.tapBlocked()) return;
  c_.flags.tapLock = true;
  closeMenu();
  backToBoardFromMenu();
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;
}

void MenuWindow::backToBoardFromMenu() {
  if (c_.hud.winMask != nullptr) c_.hud.winMask->setVisible(false);
  // windowOpen clears before a level-up that waited opens, so the level-up window keeps it
  // set while it stands and the board and the menu button wait.
  c_.flags.windowOpen = false;
  c_.levelUp.openPendingLevelUp();
  // A fresh banner; the menu waits until its chain has ended.
  c_.online.bannerDone = false;
  c_.online.execGetHttpRequestGetBannerURL();
}

void MenuWindow::switchSound() {
  engine::Director& director = engine::Director::getInstance();
  engine::AudioEngine& audio = director.audio();
  CommonItem& common = CommonItem::sharedCommonItem();

  if (common.soundFlg == 0) {
    soundSwitch->setTexture(kSoundOff);
    common.soundFlg = 1;
    audio.end();  // music and effects stop
  } else {
    soundSwitch->setTexture(kSoundOn);
    common.soundFlg = 0;
    audio.setBackgroundMusicVolume(0.7f);
    audio.preloadBackgroundMusic(asset::kMusic);
    audio.playBackgroundMusic(asset::kMusic, true);
    audio.setEffectsVolume(1.0f);
    audio.preloadEffect(asset::kSoundButton);
    c_.sound.soundPlay(asset::kSoundButton);
  }

  engine::KeyValueStore& store = director.store();
  store.setIntegerForKey(key::kSoundFlg, common.soundFlg);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

void MenuWindow::describe(nlohmann::json& out) const {
  out["soundFlg"] = CommonItem::sharedCommonItem().soundFlg;
}

}  // namespace neko
