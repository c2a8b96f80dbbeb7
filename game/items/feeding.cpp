// Feeding: the food stock, the fullness meters shown while the full-stomach button is held,
// the food window with its feed and do-not-feed buttons, and the no-food window.
#include <initializer_list>
#include <string>

#include "engine/core/armature.h"
#include "engine/core/assert.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/save_keys.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr engine::Vec2 kMiddleLeft{0, 0.5f};

// Meters exist only for the owned gimmicks: the others have nothing to remove.
void removeMeter(engine::Node& scene, int i) {
  for (const int tag : {kTagMeterFrame + i, kTagMeterFill + i}) {
    if (engine::Node* meter = scene.getChildByTag(tag)) scene.removeChild(meter);
  }
}

}  // namespace

void GameScene::setEsaCnt() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::kEsa, feeding.esaCnt);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

void GameScene::makeEsaWin() {
  const float w = geometry.visibleSize.width;

  auto win = hiddenSprite(engine::Sprite::create("back/Esa/EsaWindow.png"),
                          {w / 2, geometry.winCenterY}, "esaWin");
  feeding.esaWin = addChild(std::move(win), z::kEsaWin);
  const engine::Vec2 at = feeding.esaWin->getPosition();

  auto pict = hiddenSprite(engine::Sprite::create(), {w / 2, at.y + 50}, "esaPict");
  feeding.esaPict = addChild(std::move(pict), z::kEsaParts);

  auto frame = engine::Sprite::create("back/Esa/Esa1.png");
  frame->setAnchorPoint(kMiddleLeft);
  frame->setPosition(w / 2 - 75, at.y - 62);
  frame->setVisible(false);
  frame->setName("esaMeter1");
  feeding.esaMeter1 = addChild(std::move(frame), z::kEsaParts);

  auto fill = engine::Sprite::create("back/Esa/Esa2.png");
  fill->setAnchorPoint(kMiddleLeft);
  fill->setPosition(feeding.esaMeter1->getPositionX() + 6.5f, feeding.esaMeter1->getPositionY());
  fill->setScale(1, 1);
  fill->setVisible(false);
  fill->setName("esaMeter2");
  feeding.esaMeter2 = addChild(std::move(fill), z::kEsaMeterFill);

  const auto [yes, no] =
      addButtonPair(*this, *feeding.esaWin,
                    {"back/Esa/ButtonAgeru.png", "back/Esa/ButtonAgeru_Push.png",
                     NEKO_TAP(tapEsaYES), "esaYesMenu"},
                    {"back/Esa/ButtonAgenai.png", "back/Esa/ButtonAgenai_Push.png",
                     NEKO_TAP(tapEsaNO), "esaNoMenu"},
                    z::kEsaParts);
  feeding.esaYesMenu = yes;
  feeding.esaNoMenu = no;
}

void GameScene::makeNoEsaWin() {
  const Notice notice = addNotice(
      *this, "back/NoEsa.png", {geometry.visibleSize.width / 2, geometry.winCenterY}, "noEsaWin",
      z::kNoEsaWin,
      {asset::kButtonClose, asset::kButtonClosePush, NEKO_TAP(tapNoEsaClose), "noEsaCloseMenu"},
      z::kNoEsaClose);
  feeding.noEsaWin = notice.win;
  feeding.noEsaCloseMenu = notice.close;
}

void GameScene::addManpukuMeters() {
  const auto stage = static_cast<size_t>(stageNo) % items.sikakeMeterPos.size();
  for (int i = 0; i < kSikakeSlots; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (items.sikakeFlg[slot] != 1) continue;
    removeMeter(*this, i);  // never two meters for one gimmick

    const engine::Node* figure = getChildByTag(kTagSikake + i);
    const engine::Size g = figure != nullptr ? figure->getContentSize() : engine::Size{};
    const engine::Vec2 m = items.sikakeMeterPos[stage][slot];

    auto frame = engine::Sprite::create("back/Meter1.png");
    frame->setAnchorPoint(kMiddleLeft);
    frame->setPosition(m.x - g.width / 2, m.y + g.height / 2 + 20);
    const engine::Vec2 at = frame->getPosition();
    addChild(std::move(frame), z::kMeterFrame, kTagMeterFrame + i);

    auto fill = engine::Sprite::create("back/Meter2.png");
    fill->setAnchorPoint(kMiddleLeft);
    fill->setPosition(at.x + 1.5f, at.y + 0.5f);
    fill->setScale(items.sikakeFull[slot] / 100, 1);
    addChild(std::move(fill), z::kMeterFill, kTagMeterFill + i);
  }

  tutorialManpukuHeld();
}

void GameScene::removeManpukuMeters() {
  manpukuPush = false;
  if (hud.manpukuBtn != nullptr) hud.manpukuBtn->setTexture(asset::kButtonManpuku);
  for (int i = 0; i < kSikakeSlots; ++i) removeMeter(*this, i);
}

void GameScene::openEsaWin(int j) {
  if (j < 0 || j >= kSikakeSlots || feeding.esaWin == nullptr) {
    engine::logLine("game", "openEsaWin: no food window for gimmick " + std::to_string(j));
    return;
  }
  flags.windowOpen = true;
  feeding.esaSikakeNo = j;

  feeding.esaPict->setTexture("back/Esa/Esa" + std::to_string(stageNo) + std::to_string(j) +
                              ".png");
  feeding.esaMeter2->setScale(items.sikakeFull[static_cast<size_t>(j)] / 100, 1);
  popInWindow(feeding.esaWin, hud.winMask, [this] {
    feeding.esaPict->setVisible(true);
    feeding.esaMeter1->setVisible(true);
    feeding.esaMeter2->setVisible(true);
    feeding.esaYesMenu->setVisible(true);
    feeding.esaNoMenu->setVisible(true);
  });
}

void GameScene::closeEsaWin() {
  // A close during the pop-in must not show the parts afterwards.
  feeding.esaWin->stopAllActions();
  const std::initializer_list<engine::Node*> parts = {feeding.esaWin,     feeding.esaPict,
                                                      feeding.esaMeter1,  feeding.esaMeter2,
                                                      feeding.esaYesMenu, feeding.esaNoMenu};
  for (engine::Node* n : parts) {
    n->setVisible(false);
  }
  if (hud.winMask != nullptr) hud.winMask->setVisible(false);
}

void GameScene::closeNoEsaWin() {
  feeding.noEsaWin->stopAllActions();
  feeding.noEsaWin->setVisible(false);
  feeding.noEsaCloseMenu->setVisible(false);
  if (hud.winMask != nullptr) hud.winMask->setVisible(false);
}

void GameScene::tapEsaYES(engine::Node* /*sender*/) {
  if ((flags.tutorialFlg && tour.tutorialStep != tour::kFoodWindow) ||
      flags.tapBlocked(kWaitAllButDouga))
    return;
  flags.tapLock = true;

  // No food (a negative saved count counts as none).
  if (feeding.esaCnt <= 0) {
    closeEsaWin();
    popInWindow(feeding.noEsaWin, hud.winMask,
                [this] { feeding.noEsaCloseMenu->setVisible(true); });
    sound.soundPlay(asset::kSoundButton);
    flags.tapLock = false;
    return;  // windowOpen stays set: the no-food window is open
  }

  feeding.esaCnt -= 1;
  if (hud.esaLabel != nullptr) hud.esaLabel->setString(std::to_string(feeding.esaCnt));
  setEsaCnt();

  const int j = feeding.esaSikakeNo;
  NEKO_ASSERT(j >= 0 && j < kSikakeSlots, "the food window opens through openEsaWin, for a slot");
  items.sikakeFull[static_cast<size_t>(j)] = 100;
  setKuhukuInfo(j, 100);
  if (auto* figure = dynamic_cast<engine::Armature*>(getChildByTag(kTagSikake + j))) {
    figure->play("AnimeN" + std::to_string(stageNo) + std::to_string(j));
  }
  closeEsaWin();
  sound.soundPlay(asset::kSoundPowerup);

  // Back on the board: windowOpen clears before a level-up that waited opens, so the
  // level-up window keeps it set while it stands (the same in the two closes below).
  flags.windowOpen = false;
  openPendingLevelUp();
  if (flags.tutorialFlg) {
    // The tour's feeding step: its next page 2 s from now.
    tutorialNextPageIn(2.0);
  }
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

void GameScene::tapEsaNO(engine::Node* /*sender*/) {
  if (flags.tutorialFlg || flags.tapBlocked(kWaitAllButDouga)) return;
  flags.tapLock = true;
  closeEsaWin();
  flags.windowOpen = false;
  openPendingLevelUp();
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

void GameScene::tapNoEsaClose(engine::Node* /*sender*/) {
  if (flags.tapBlocked(kWaitAllButDouga)) return;
  flags.tapLock = true;
  closeNoEsaWin();
  flags.windowOpen = false;
  openPendingLevelUp();
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

}  // namespace neko
