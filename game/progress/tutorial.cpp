// The first-run tour's nodes: the mask, the page window with its "next" triangle, the arrow
// at the control to use next, and the scripted visitor. The steps themselves are in
// tutorial_steps.cpp.
//
// One rule holds the tour together: tour.tutorialWaitFlg is set only by the page on show, once it
// has finished opening. Closing a page cancels its opening, so a page closed while it is
// still opening (the menu button at step 6 does not wait for the page) can never set the
// flag later, during the next page's opening, and let one tap advance two steps.
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/sprite.h"
#include "game/data/assets.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr double kPopIn = 0.1;       // the page scales in
constexpr double kPageSettle = 0.5;  // then stands this long before it takes a tap

// The triangle stands 40 in from the page's right and bottom edges (the page's own size, not
// its pop-in scale).
void placeSankaku(GameScene& scene) {
  if (scene.tour.tutorialWin == nullptr || scene.tour.tutorialSankaku == nullptr) return;
  const engine::Size page = scene.tour.tutorialWin->getContentSize();
  scene.tour.tutorialSankaku->setPosition(
      scene.tour.tutorialWin->getPositionX() + page.width / 2 - 40,
      scene.tour.tutorialWin->getPositionY() - page.height / 2 + 40);
}

}  // namespace

void GameScene::makeTutorial() {
  const float w = geometry.visibleSize.width;

  auto mask = hiddenSprite(engine::Sprite::create("back/Tutorial/Mask.png"),
                           {w / 2, geometry.visibleSize.height / 2}, "tutorialMask");
  tour.tutorialMask = addChild(std::move(mask), z::kTutorialMask);

  auto win = hiddenSprite(engine::Sprite::create("back/Tutorial/Tutorial0.png"),
                          {w / 2, geometry.winCenterY}, "tutorialWin");
  tour.tutorialWin = addChild(std::move(win), z::kTutorialWin);

  auto sankaku = engine::Armature::create("Sankaku");
  sankaku->play("Sankaku");
  sankaku->setVisible(false);
  sankaku->setName("tutorialSankaku");
  tour.tutorialSankaku = addChild(std::move(sankaku), z::kTutorialSankaku);
  placeSankaku(*this);

  auto yajirusi = engine::Armature::create("Yajirusi");
  yajirusi->play("Yajirusi_Down");
  yajirusi->setPosition(w / 2, geometry.winCenterY);
  yajirusi->setVisible(false);
  yajirusi->setName("tutorialYajirusi");
  tour.tutorialYajirusi = addChild(std::move(yajirusi), z::kTutorialYajirusi);
}

void GameScene::openTutorialWin() {
  if (tour.tutorialWin == nullptr) return;
  namespace act = engine::act;
  tour.tutorialWaitFlg = false;
  // A page still opening gives way to this one.
  tour.tutorialWin->stopAllActions();
  tour.tutorialWin->setTexture("back/Tutorial/Tutorial" + std::to_string(tour.tutorialPage) +
                               ".png");
  placeSankaku(*this);
  tour.tutorialWin->setScale(0);
  tour.tutorialWin->setVisible(true);
  tour.tutorialMask->setVisible(true);
  tour.tutorialWin->runAction(
      act::sequence(act::scaleTo(kPopIn, 1), act::delay(kPageSettle), act::call([this] {
                      tour.tutorialSankaku->setVisible(true);
                      tour.tutorialWaitFlg = true;
                    })));
}

void GameScene::closeTutorialWin() {
  if (tour.tutorialWin != nullptr) {
    // The page's unfinished opening goes with it: only the page on show takes taps.
    tour.tutorialWin->stopAllActions();
    tour.tutorialWin->setVisible(false);
  }
  show(tour.tutorialSankaku, false);
  show(tour.tutorialYajirusi, false);
  tour.tutorialWaitFlg = false;
  sound.soundPlay(asset::kSoundButton);
  tour.tutorialPage += 1;
}

void GameScene::dispTutoYajirusi(float x, float y, int up) {
  if (tour.tutorialYajirusi == nullptr) return;
  tour.tutorialYajirusi->play(up != 0 ? "Yajirusi_Up" : "Yajirusi_Down");
  tour.tutorialYajirusi->setPosition(x, y);
  tour.tutorialYajirusi->setVisible(true);
}

void GameScene::dispTutoYajirusiOver(const engine::Node* n) {
  if (n == nullptr || tour.tutorialYajirusi == nullptr) return;
  const engine::Rect box = n->getBoundingBoxInScene();
  dispTutoYajirusi(
      box.minX() + box.size.width / 2,
      box.minY() + box.size.height + tour.tutorialYajirusi->getContentSize().height / 2, 0);
}

void GameScene::dispTutoYajirusiUnder(const engine::Node* n) {
  if (n == nullptr || tour.tutorialYajirusi == nullptr) return;
  const engine::Rect box = n->getBoundingBoxInScene();
  dispTutoYajirusi(box.minX() + box.size.width / 2,
                   box.minY() - tour.tutorialYajirusi->getContentSize().height / 2, 1);
}

void GameScene::hideTutoYajirusi() { show(tour.tutorialYajirusi, false); }

void GameScene::tutorial3() { spawnNeko(0); }

void GameScene::tutorialFullStomachHeld() {
  // Its step 21: it moves on, once, however many gimmicks are owned.
  if (!flags.tutorialFlg || !tour.tutorialWaitFlg || tour.tutorialStep != tour::kManpukuButton)
    return;
  if (tour.tutorialMask != nullptr) tour.tutorialMask->setVisible(false);
  closeTutorialWin();
  if (hud.manpukuBtn != nullptr) hud.manpukuBtn->setLocalZOrder(z::kHud);
  tour.tutorialWaitFlg = true;
  tour.tutorialStep += 1;
}

}  // namespace neko
