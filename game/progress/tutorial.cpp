// The first-run tour's nodes: the mask, the page window with its "next" triangle, the arrow
// at the control to use next, and the scripted visitor. The steps themselves are in
// tutorial_steps.cpp.
//
// One rule holds the tour together: tutorialWaitFlg is set only by the page on show, once it
// has finished opening. Closing a page cancels its opening, so a page closed while it is
// still opening (the menu button at step 6 does not wait for the page) can never set the
// flag later, during the next page's opening, and let one tap advance two steps.
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/sprite.h"
#include "game/data/assets.h"
#include "game/data/describe.h"
#include "game/progress/sound.h"
#include "game/progress/tour.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/geometry.h"
#include "game/scene/hud.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr double kPopIn = 0.1;       // the page scales in
constexpr double kPageSettle = 0.5;  // then stands this long before it takes a tap

}  // namespace

// The triangle stands 40 in from the page's right and bottom edges (the page's own size, not
// its pop-in scale).
void Tour::placeSankaku() {
  if (tutorialWin == nullptr || tutorialSankaku == nullptr) return;
  const engine::Size page = tutorialWin->getContentSize();
  tutorialSankaku->setPosition(tutorialWin->getPositionX() + page.width / 2 - 40,
                               tutorialWin->getPositionY() - page.height / 2 + 40);
}

void Tour::makeTutorial() {
  tutorialStep = 0;
  tutorialPage = 0;
  tutorialWaitFlg = false;
  const float w = c_.geometry.visibleSize.width;

  auto mask = hiddenSprite(engine::Sprite::create("back/Tutorial/Mask.png"),
                           {w / 2, c_.geometry.visibleSize.height / 2}, "tutorialMask");
  tutorialMask = c_.scene.addChild(std::move(mask), z::kTutorialMask);

  auto win = hiddenSprite(engine::Sprite::create("back/Tutorial/Tutorial0.png"),
                          {w / 2, c_.geometry.winCenterY}, "tutorialWin");
  tutorialWin = c_.scene.addChild(std::move(win), z::kTutorialWin);

  auto sankaku = engine::Armature::create("Sankaku");
  sankaku->play("Sankaku");
  sankaku->setVisible(false);
  sankaku->setName("tutorialSankaku");
  tutorialSankaku = c_.scene.addChild(std::move(sankaku), z::kTutorialSankaku);
  placeSankaku();

  auto yajirusi = engine::Armature::create("Yajirusi");
  yajirusi->play("Yajirusi_Down");
  yajirusi->setPosition(w / 2, c_.geometry.winCenterY);
  yajirusi->setVisible(false);
  yajirusi->setName("tutorialYajirusi");
  tutorialYajirusi = c_.scene.addChild(std::move(yajirusi), z::kTutorialYajirusi);
}

void Tour::openTutorialWin() {
  if (tutorialWin == nullptr) return;
  namespace act = engine::act;
  tutorialWaitFlg = false;
  // A page still opening gives way to this one.
  tutorialWin->stopAllActions();
  tutorialWin->setTexture("back/Tutorial/Tutorial" + std::to_string(tutorialPage) + ".png");
  placeSankaku();
  tutorialWin->setScale(0);
  tutorialWin->setVisible(true);
  tutorialMask->setVisible(true);
  tutorialWin->runAction(
      act::sequence(act::scaleTo(kPopIn, 1), act::delay(kPageSettle), act::call([this] {
                      tutorialSankaku->setVisible(true);
                      tutorialWaitFlg = true;
                    })));
}

void Tour::closeTutorialWin() {
  if (tutorialWin != nullptr) {
    // The page's unfinished opening goes with it: only the page on show takes taps.
    tutorialWin->stopAllActions();
    tutorialWin->setVisible(false);
  }
  show(tutorialSankaku, false);
  show(tutorialYajirusi, false);
  tutorialWaitFlg = false;
  c_.sound.soundPlay(asset::kSoundButton);
  tutorialPage += 1;
}

void Tour::dispTutoYajirusi(float x, float y, int up) {
  if (tutorialYajirusi == nullptr) return;
  tutorialYajirusi->play(up != 0 ? "Yajirusi_Up" : "Yajirusi_Down");
  tutorialYajirusi->setPosition(x, y);
  tutorialYajirusi->setVisible(true);
}

void Tour::dispTutoYajirusiOver(const engine::Node* n) {
  if (n == nullptr || tutorialYajirusi == nullptr) return;
  const engine::Rect box = n->getBoundingBoxInScene();
  dispTutoYajirusi(box.minX() + box.size.width / 2,
                   box.minY() + box.size.height + tutorialYajirusi->getContentSize().height / 2, 0);
}

void Tour::dispTutoYajirusiUnder(const engine::Node* n) {
  if (n == nullptr || tutorialYajirusi == nullptr) return;
  const engine::Rect box = n->getBoundingBoxInScene();
  dispTutoYajirusi(box.minX() + box.size.width / 2,
                   box.minY() - tutorialYajirusi->getContentSize().height / 2, 1);
}

void Tour::hideTutoYajirusi() { show(tutorialYajirusi, false); }

void Tour::tutorial3() { c_.game.spawnNeko(0); }

void Tour::tutorialFullStomachHeld() {
  // Its step 21: it moves on, once, however many gimmicks are owned.
  if (!c_.flags.tutorialFlg || !tutorialWaitFlg || tutorialStep != tour::kManpukuButton) return;
  if (tutorialMask != nullptr) tutorialMask->setVisible(false);
  closeTutorialWin();
  if (c_.hud.manpukuBtn != nullptr) c_.hud.manpukuBtn->setLocalZOrder(z::kHud);
  tutorialWaitFlg = true;
  tutorialStep += 1;
}

void Tour::describe(nlohmann::json& out) const {
  NEKO_DESCRIBE(out, tutorialStep, tutorialPage, tutorialWaitFlg);
}

}  // namespace neko
