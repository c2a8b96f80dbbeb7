// The first-run tour's step machine: how each step reacts to the player's tap
// (mainTutorial), the pointer a step shows when it begins, the purchase step, and the check
// whether a save holds more than the tour ever gives. The steps are named in
// tutorial_steps.h; the hooks in the other handlers (the menu, shop, encyclopedia, new-cat
// and food windows, the walk's scare, the touch handlers) move the tour on at the steps that
// wait for their control.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr double kNextPage = 0.5;  // reactions A, B and C wait this long
constexpr double kGiftPage = 1.0;  // after the money gift
constexpr double kAfterPurchase = 2.0;

constexpr int kMoneyGift = 200;
constexpr int kFoodGift = 5;
constexpr int kRaikyakuCntAfterTour = 200;

void setZ(engine::Node* n, int order) {
  if (n != nullptr) n->setLocalZOrder(order);
}

float halfArrowHeight(const GameScene& scene) {
  return scene.tutorialYajirusi != nullptr ? scene.tutorialYajirusi->getContentSize().height / 2
                                           : 0.0f;
}

// What a step shows when it begins: the control it waits for, lifted above the mask where
// the mask covers it, and the arrow at it.
void showPointer(GameScene& scene) {
  switch (scene.tutorialStep) {
    case tour::kExpBar:  // the EXP bar
      setZ(scene.expBarFrame, z::kTourLifted);
      setZ(scene.expBar, z::kTourLiftedExpBar);
      if (scene.expBar != nullptr) {
        scene.dispTutoYajirusi(scene.expBar->getPositionX() + 113,
                               scene.expBar->getPositionY() + halfArrowHeight(scene), 0);
      }
      return;
    case tour::kMenuButton:  // the menu button
      setZ(scene.expBarFrame, z::kHud);
      setZ(scene.expBar, z::kHud);
      setZ(scene.menuBtnMenu, z::kTourLifted);
      if (scene.menuBack != nullptr) {
        scene.dispTutoYajirusi(91,
                               scene.menuBack->getPositionY() +
                                   scene.menuBack->getContentSize().height / 2 +
                                   halfArrowHeight(scene),
                               0);
      }
      return;
    case tour::kZukanButton:  // the menu's encyclopedia button
      show(scene.tutorialMask, false);
      scene.dispTutoYajirusiOver(buttonByHandler(scene, "tapZukan", false));
      return;
    case tour::kShopButton:  // the menu's shop button
      show(scene.tutorialMask, false);
      scene.dispTutoYajirusiOver(buttonByHandler(scene, "tapShop", false));
      return;
    case tour::kGimmickCard:  // the shop's first gimmick
      show(scene.tutorialMask, false);
      scene.dispTutoYajirusiOver(buttonByHandler(scene, "tapSikake1", false));
      return;
    case tour::kManpukuButton:  // the full-stomach button
      setZ(scene.manpukuBtn, z::kTourLifted);
      scene.dispTutoYajirusiOver(scene.manpukuBtn);
      return;
    case tour::kGimmickTouch: {  // the gimmick bought at tour::kBuy
      engine::Node* gimmick = scene.getChildByTag(kTagSikake);
      setZ(gimmick, z::kTourLifted);
      scene.dispTutoYajirusiUnder(gimmick);
      return;
    }
    default: return;
  }
}
}  // namespace

void GameScene::tutorialNextPageIn(double seconds) {
  namespace act = engine::act;
  runAction(act::sequence(act::delay(seconds), act::call([this] { openTutorialWin(); })));
  tutorialWaitFlg = false;
  tutorialStep += 1;
}

bool GameScene::saveBeyondTutorial() const {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  auto owned = [&](const std::string& key) { return store.getIntegerForKey(key, 0) == 1; };
  const std::string stage = "S" + std::to_string(stageNo);
  // The tour's two scripted visitors pay the level-1 fee; the gift comes on top.
  const int tourMoney = kMoneyGift + 2 * getPrice(1);
  if (store.getIntegerForKey("HYOBAN", 1) > 1) return true;
  if (store.getIntegerForKey("MONEY", 0) > tourMoney) return true;
  if (store.getIntegerForKey("ESA", 0) > kFoodGift) return true;
  for (int i = 1; i < kSikakeSlots; ++i) {
    if (owned(stage + "SIKAKE" + std::to_string(i))) return true;
  }
  for (int i = 0; i < kSousyokuKinds; ++i) {
    if (owned(stage + "SOUSYOKU" + std::to_string(i))) return true;
  }
  for (int i = 0; i < kKanbanKinds; ++i) {
    if (owned(stage + "KANBAN" + std::to_string(i))) return true;
  }
  for (int k = 1; k < kNekoKinds; ++k) {
    if (owned("NEKOON" + std::to_string(k))) return true;
  }
  return false;
}

void GameScene::mainTutorial() {
  if (!tutorialFlg || !tutorialWaitFlg) return;
  namespace act = engine::act;
  auto later = [this](double seconds, std::function<void()> fn) {
    runAction(act::sequence(act::delay(seconds), act::call(std::move(fn))));
  };

  switch (tutorialStep) {
    // A: the next page.
    case tour::kWelcomePage:
    case tour::kHousePage:
    case tour::kShopPage:
    case tour::kScarePage:
    case tour::kMetersPage:
    case tour::kLastPage:
      closeTutorialWin();
      later(kNextPage, [this] {
        tutorialStep += 1;
        openTutorialWin();
      });
      return;

    // B: the next page with a pointer.
    case tour::kExpPage:
    case tour::kExpBar:
    case tour::kManpukuPage:
      closeTutorialWin();
      later(kNextPage, [this] {
        openTutorialWin();
        tutorialStep += 1;
        showPointer(*this);
      });
      return;

    // C: no page, only the next step's pointer.
    case tour::kMenuPage:
    case tour::kZukanDonePage:
    case tour::kGimmickPage:
    case tour::kFeedPage:
      closeTutorialWin();
      later(kNextPage, [this] {
        tutorialStep += 1;
        showPointer(*this);
      });
      return;

    case tour::kFirstVisitorPage:  // the first scripted visitor
      show(tutorialMask, false);
      closeTutorialWin();
      tutorial3();
      tutorialStep = tour::kFirstVisitor;
      return;

    case tour::kMoneyGift:  // the money gift
      closeTutorialWin();
      ledger.moneyGift += kMoneyGift;
      addMoney(kMoneyGift);
      soundPlay(asset::kSoundMoney);
      later(kGiftPage, [this] {
        openTutorialWin();
        tutorialStep = tour::kGimmickPage;
      });
      return;

    case tour::kNewGimmickPage:  // the second scripted visitor, for the new gimmick to scare
      show(tutorialMask, false);
      closeTutorialWin();
      setZ(getChildByTag(kTagSikake), z::kSikake);
      tutorial3();
      tutorialStep = tour::kSecondVisitor;
      return;

    case tour::kMeters:  // the fullness meters were seen: take them away
      removeManpukuMeters();
      tutorialNextPageIn(kNextPage);  // step 23
      return;

    case tour::kFoodGift:  // the food gift
      closeTutorialWin();
      esaCnt = withMoreFood(esaCnt, kFoodGift);
      setEsaCnt();
      if (esaLabel != nullptr) esaLabel->setString(std::to_string(esaCnt));
      soundPlay(asset::kSoundPowerup);
      later(kNextPage, [this] {
        tutorialStep = tour::kFeedPage;
        openTutorialWin();
      });
      return;

    case tour::kEnd: {  // the end: stored as done, and the visitors come
      closeTutorialWin();
      show(tutorialMask, false);
      tutorialFlg = false;
      engine::KeyValueStore& store = engine::Director::getInstance().store();
      store.setIntegerForKey("TUTORIAL", 1);
      (void)store.flush();  // a failure is logged; the store keeps the values
      raikyakuCnt = kRaikyakuCntAfterTour;
      return;
    }

    // Steps that wait for a control of their own (3, 6, 8, 10, 14, 15, 17, 21, 26, 27) and
    // the scare's short wait (18) take no tap.
    default: return;
  }
}

void GameScene::tutorialBuyStep() {
  // Only the purchase the tour asked for (the buy window opens during the tour at step 15
  // only).
  if (!tutorialFlg || tutorialStep != tour::kBuy) return;
  namespace act = engine::act;
  show(tutorialMask, false);
  show(winMask, false);
  windowOpen = false;
  hideTutoYajirusi();
  runAction(act::sequence(act::delay(kAfterPurchase), act::call([this] {
                            engine::Node* gimmick = getChildByTag(kTagSikake);
                            setZ(gimmick, z::kTourLifted);
                            dispTutoYajirusiUnder(gimmick);
                            openTutorialWin();
                          })));
  tutorialWaitFlg = false;
  tutorialStep = tour::kNewGimmickPage;
}
}  // namespace neko
