// The menu window opened by the HUD's menu button: the shop, the encyclopedia, the tweet and
// other-apps buttons, the new-app badge and the sound switch. Closing it shows a level-up
// that waited for it and starts a fresh banner request.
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
#include "game/data/save_keys.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr const char* kSoundOn = "back/Menu/ButtonSound_On.png";
constexpr const char* kSoundOff = "back/Menu/ButtonSound_Off.png";

}  // namespace

void GameScene::makeMenuWin() {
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

  const float w = geometry.visibleSize.width;
  const float h = geometry.visibleSize.height;

  auto win = hiddenSprite(engine::Sprite::create("back/Menu/WindowMenu.png"),
                          {w / 2, geometry.bottomMargin + (h - geometry.bottomMargin - 110) / 2},
                          "menuWin");
  menuWindow.menuWin = addChild(std::move(win), z::kMenuWin);
  const float winTop =
      menuWindow.menuWin->getPositionY() + menuWindow.menuWin->getContentSize().height / 2;

  auto shopButton = engine::MenuItemImage::create(
      "back/Menu/ButtonShop.png", "back/Menu/ButtonShop_Push.png", NEKO_TAP(tapShop));
  const float shopH = shopButton->getContentSize().height;
  shopButton->setPosition(w / 2, winTop - 60 - shopH / 2);
  const float shopBottom = shopButton->getPositionY() - shopH / 2;
  menuWindow.menuShopMenu =
      addChild(oneButtonMenu(std::move(shopButton), "menuShopMenu"), z::kMenuButton);

  auto zukan = engine::MenuItemImage::create("back/Menu/ButtonZukan.png",
                                             "back/Menu/ButtonZukan_Push.png", NEKO_TAP(tapZukan));
  const float zukanH = zukan->getContentSize().height;
  zukan->setPosition(w / 2, shopBottom - zukanH / 2);
  const float zukanBottom = zukan->getPositionY() - zukanH / 2;
  menuWindow.menuZukanMenu =
      addChild(oneButtonMenu(std::move(zukan), "menuZukanMenu"), z::kMenuButton);

  auto soundButton = engine::Sprite::create(common.soundFlg == 1 ? kSoundOff : kSoundOn);
  const engine::Size soundSize = soundButton->getContentSize();
  soundButton->setPosition(w / 2, zukanBottom - 15 - soundSize.height / 2);
  soundButton->setVisible(false);
  soundButton->setName("soundSwitch");
  menuWindow.soundSwitch = addChild(std::move(soundButton), z::kMenuButton);
  const engine::Vec2 soundAt = menuWindow.soundSwitch->getPosition();

  auto tweet = engine::MenuItemImage::create(
      "back/Menu/ButtonTwitter.png", "back/Menu/ButtonTwitter_Push.png", NEKO_TAP(tapTwitter));
  tweet->setPosition(soundAt.x - soundSize.width / 2 - 25 - tweet->getContentSize().width / 2,
                     soundAt.y);
  menuWindow.menuTwitterMenu =
      addChild(oneButtonMenu(std::move(tweet), "menuTwitterMenu"), z::kMenuButton);

  auto other = engine::MenuItemImage::create(
      "back/Menu/ButtonGame.png", "back/Menu/ButtonGame_Push.png", NEKO_TAP(tapOtherApp));
  const engine::Size otherSize = other->getContentSize();
  other->setPosition(soundAt.x + soundSize.width / 2 + 25 + otherSize.width / 2, soundAt.y);
  const engine::Vec2 otherAt = other->getPosition();
  menuWindow.menuOtherAppMenu =
      addChild(oneButtonMenu(std::move(other), "menuOtherAppMenu"), z::kMenuButton);

  auto badge = hiddenSprite(engine::Sprite::create("back/Menu/New.png"),
                            {otherAt.x - otherSize.width / 2, otherAt.y + otherSize.height / 2},
                            "newReleaseBadge");
  menuWindow.newReleaseBadge = addChild(std::move(badge), z::kNewReleaseBadge);

  auto close = engine::MenuItemImage::create(asset::kButtonClose, asset::kButtonClosePush,
                                             NEKO_TAP(tapMenuClose));
  close->setPosition(w / 2,
                     soundAt.y - soundSize.height / 2 - 30 - close->getContentSize().height / 2);
  menuWindow.menuCloseMenu =
      addChild(oneButtonMenu(std::move(close), "menuCloseMenu"), z::kMenuButton);
}

void GameScene::openMenu() {
  popInWindow(menuWindow.menuWin, hud.winMask, [this] {
    menuWindow.menuShopMenu->setVisible(true);
    menuWindow.menuZukanMenu->setVisible(true);
    menuWindow.menuOtherAppMenu->setVisible(true);
    if (online.newReleaseFlg) menuWindow.newReleaseBadge->setVisible(true);
    menuWindow.menuTwitterMenu->setVisible(true);
    menuWindow.soundSwitch->setVisible(true);
    if (online.bannerSprite != nullptr) online.bannerSprite->setVisible(true);
    menuWindow.menuCloseMenu->setVisible(true);
  });
}

void GameScene::closeMenu() {
  // A close during the pop-in must not show the buttons afterwards.
  menuWindow.menuWin->stopAllActions();
  menuWindow.menuWin->setVisible(false);
  menuWindow.menuShopMenu->setVisible(false);
  menuWindow.menuZukanMenu->setVisible(false);
  menuWindow.menuOtherAppMenu->setVisible(false);
  menuWindow.menuTwitterMenu->setVisible(false);
  menuWindow.newReleaseBadge->setVisible(false);
  menuWindow.soundSwitch->setVisible(false);
  if (online.bannerSprite != nullptr) online.bannerSprite->setVisible(false);
  menuWindow.menuCloseMenu->setVisible(false);
}

void GameScene::tapMenu(engine::Node* /*sender*/) {
  // The tour takes the menu button only at its menu step.
  if (flags.tutorialFlg && tour.tutorialStep != tour::kMenuButton) {
    mainTutorial();
    return;
  }
  // The menu waits for the banner request chain to end.
  if (flags.windowOpen || flags.tapBlocked() || !online.bannerDone) return;
  flags.tapLock = true;
  flags.windowOpen = true;
  openMenu();
  if (flags.tutorialFlg) {
    // The tour's menu step: its page closes, the menu button goes back under the tour's
    // mask, and the next page opens over the menu 0.3 s later.
    closeTutorialWin();
    hud.menuBtnMenu->setLocalZOrder(z::kHud);
    tutorialNextPageIn(0.3);
  }
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

void GameScene::tapMenuClose(engine::Node* /*sender*/) {
  if (flags.tutorialFlg) {
    mainTutorial();
    return;
  }
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  closeMenu();
  backToBoardFromMenu();
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

void GameScene::backToBoardFromMenu() {
  if (hud.winMask != nullptr) hud.winMask->setVisible(false);
  // windowOpen clears before a level-up that waited opens, so the level-up window keeps it
  // set while it stands and the board and the menu button wait.
  flags.windowOpen = false;
  levelUp.openPendingLevelUp();
  // A fresh banner; the menu waits until its chain has ended.
  online.bannerDone = false;
  execGetHttpRequestGetBannerURL();
}

void GameScene::switchSound() {
  engine::Director& director = engine::Director::getInstance();
  engine::AudioEngine& audio = director.audio();
  CommonItem& common = CommonItem::sharedCommonItem();

  if (common.soundFlg == 0) {
    menuWindow.soundSwitch->setTexture(kSoundOff);
    common.soundFlg = 1;
    audio.end();  // music and effects stop
  } else {
    menuWindow.soundSwitch->setTexture(kSoundOn);
    common.soundFlg = 0;
    audio.setBackgroundMusicVolume(0.7f);
    audio.preloadBackgroundMusic(asset::kMusic);
    audio.playBackgroundMusic(asset::kMusic, true);
    audio.setEffectsVolume(1.0f);
    audio.preloadEffect(asset::kSoundButton);
    sound.soundPlay(asset::kSoundButton);
  }

  engine::KeyValueStore& store = director.store();
  store.setIntegerForKey(key::kSoundFlg, common.soundFlg);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

}  // namespace neko
