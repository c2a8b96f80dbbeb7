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
#include "game/data/save_keys.h"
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
  return scene.tour.tutorialYajirusi != nullptr
             ? scene.tour.tutorialYajirusi->getContentSize().height / 2
             : 0.0f;
}

// What a step shows when it begins: the control it waits for, lifted above the mask where
// the mask covers it, and the arrow at it.
void showPointer(GameScene& scene) {
  switch (scene.tour.tutorialStep) {
    case tour::kExpBar:  // the EXP bar
      setZ(scene.hud.expBarFrame, z::kTourLifted);
      setZ(scene.hud.expBar, z::kTourLiftedExpBar);
      if (scene.hud.expBar != nullptr) {
        scene.dispTutoYajirusi(scene.hud.expBar->getPositionX() + 113,
                               scene.hud.expBar->getPositionY() + halfArrowHeight(scene), 0);
      }
      return;
    case tour::kMenuButton:  // the menu button
      setZ(scene.hud.expBarFrame, z::kHud);
      setZ(scene.hud.expBar, z::kHud);
      setZ(scene.hud.menuBtnMenu, z::kTourLifted);
      if (scene.hud.menuBack != nullptr) {
        scene.dispTutoYajirusi(91,
                               scene.hud.menuBack->getPositionY() +
                                   scene.hud.menuBack->getContentSize().height / 2 +
                                   halfArrowHeight(scene),
                               0);
      }
      return;
    case tour::kZukanButton:  // the menu's encyclopedia button
      show(scene.tour.tutorialMask, false);
      scene.dispTutoYajirusiOver(buttonByHandler(scene, "tapZukan", false));
      return;
    case tour::kShopButton:  // the menu's shop button
      show(scene.tour.tutorialMask, false);
      scene.dispTutoYajirusiOver(buttonByHandler(scene, "tapShop", false));
      return;
    case tour::kGimmickCard:  // the shop's first gimmick
      show(scene.tour.tutorialMask, false);
      scene.dispTutoYajirusiOver(buttonByHandler(scene, "tapSikake1", false));
      return;
    case tour::kManpukuButton:  // the full-stomach button
      setZ(scene.hud.manpukuBtn, z::kTourLifted);
      scene.dispTutoYajirusiOver(scene.hud.manpukuBtn);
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
  tour.tutorialWaitFlg = false;
  tour.tutorialStep += 1;
}

bool GameScene::saveBeyondTutorial() const {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  auto owned = [&](const std::string& key) { return store.getIntegerForKey(key, 0) == 1; };
  // The tour's two scripted visitors pay the level-1 fee; the gift comes on top.
  const int tourMoney = kMoneyGift + 2 * moneyExp.getPrice(1);
  if (store.getIntegerForKey(key::kHyoban, 1) > 1) return true;
  if (store.getIntegerForKey(key::kMoney, 0) > tourMoney) return true;
  if (store.getIntegerForKey(key::kEsa, 0) > kFoodGift) return true;
  for (int i = 1; i < kSikakeSlots; ++i) {
    if (owned(key::gimmickOwned(stageNo, i))) return true;
  }
  for (int i = 0; i < kSousyokuKinds; ++i) {
    if (owned(key::decorationOwned(stageNo, i))) return true;
  }
  for (int i = 0; i < kKanbanKinds; ++i) {
    if (owned(key::signboardOwned(stageNo, i))) return true;
  }
  for (int k = 1; k < kNekoKinds; ++k) {
    if (owned(key::nekoOn(k))) return true;
  }
  return false;
}

namespace {

namespace act = engine::act;

void later(GameScene& g, double seconds, std::function<void()> fn) {
  g.runAction(act::sequence(act::delay(seconds), act::call(std::move(fn))));
}

// A: the next page.
void nextPage(GameScene& g) {
  g.closeTutorialWin();
  later(g, kNextPage, [&g] {
    g.tour.tutorialStep += 1;
    g.openTutorialWin();
  });
}

// B: the next page with a pointer.
void nextPageWithPointer(GameScene& g) {
  g.closeTutorialWin();
  later(g, kNextPage, [&g] {
    g.openTutorialWin();
    g.tour.tutorialStep += 1;
    showPointer(g);
  });
}

// C: no page, only the next step's pointer.
void pointerOnly(GameScene& g) {
  g.closeTutorialWin();
  later(g, kNextPage, [&g] {
    g.tour.tutorialStep += 1;
    showPointer(g);
  });
}

// The first scripted visitor.
void firstVisitor(GameScene& g) {
  show(g.tour.tutorialMask, false);
  g.closeTutorialWin();
  g.tutorial3();
  g.tour.tutorialStep = tour::kFirstVisitor;
}

// The money gift.
void moneyGift(GameScene& g) {
  g.closeTutorialWin();
  g.ledger.moneyGift += kMoneyGift;
  g.moneyExp.addMoney(kMoneyGift);
  g.sound.soundPlay(asset::kSoundMoney);
  later(g, kGiftPage, [&g] {
    g.openTutorialWin();
    g.tour.tutorialStep = tour::kGimmickPage;
  });
}

// The second scripted visitor, for the new gimmick to scare.
void secondVisitor(GameScene& g) {
  show(g.tour.tutorialMask, false);
  g.closeTutorialWin();
  setZ(g.getChildByTag(kTagSikake), z::kSikake);
  g.tutorial3();
  g.tour.tutorialStep = tour::kSecondVisitor;
}

// The fullness meters were seen: take them away.
void metersSeen(GameScene& g) {
  g.feeding.removeManpukuMeters();
  g.tutorialNextPageIn(kNextPage);  // to tour::kMetersPage
}

// The food gift.
void foodGift(GameScene& g) {
  g.closeTutorialWin();
  g.feeding.esaCnt = withMoreFood(g.feeding.esaCnt, kFoodGift);
  g.feeding.setEsaCnt();
  if (g.hud.esaLabel != nullptr) g.hud.esaLabel->setString(std::to_string(g.feeding.esaCnt));
  g.sound.soundPlay(asset::kSoundPowerup);
  later(g, kNextPage, [&g] {
    g.tour.tutorialStep = tour::kFeedPage;
    g.openTutorialWin();
  });
}

// The end: stored as done, and the visitors come.
void tourEnd(GameScene& g) {
  g.closeTutorialWin();
  show(g.tour.tutorialMask, false);
  g.flags.tutorialFlg = false;
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::kTutorial, 1);
  (void)store.flush();  // a failure is logged; the store keeps the values
  g.cats.raikyakuCnt = kRaikyakuCntAfterTour;
}

// How each step that takes a plain tap reacts to it. The steps not listed wait for a control
// of their own (3, 6, 8, 10, 14, 15, 17, 21, 26, 27) or are the scare's short wait (18), and
// take no tap.
struct TapReaction {
  tour::Step step;
  void (*react)(GameScene&);
};
constexpr TapReaction kTapReactions[] = {
    {tour::kWelcomePage, nextPage},
    {tour::kHousePage, nextPage},
    {tour::kFirstVisitorPage, firstVisitor},
    {tour::kExpPage, nextPageWithPointer},
    {tour::kExpBar, nextPageWithPointer},
    {tour::kMenuPage, pointerOnly},
    {tour::kZukanDonePage, pointerOnly},
    {tour::kShopPage, nextPage},
    {tour::kMoneyGift, moneyGift},
    {tour::kGimmickPage, pointerOnly},
    {tour::kNewGimmickPage, secondVisitor},
    {tour::kScarePage, nextPage},
    {tour::kManpukuPage, nextPageWithPointer},
    {tour::kMeters, metersSeen},
    {tour::kMetersPage, nextPage},
    {tour::kFoodGift, foodGift},
    {tour::kFeedPage, pointerOnly},
    {tour::kLastPage, nextPage},
    {tour::kEnd, tourEnd},
};

}  // namespace

void GameScene::mainTutorial() {
  if (!flags.tutorialFlg || !tour.tutorialWaitFlg) return;
  for (const TapReaction& r : kTapReactions) {
    if (r.step == tour.tutorialStep) {
      r.react(*this);
      return;
    }
  }
}

void GameScene::tutorialBuyStep() {
  // Only the purchase the tour asked for (the buy window opens during the tour at step 15
  // only).
  if (!flags.tutorialFlg || tour.tutorialStep != tour::kBuy) return;
  namespace act = engine::act;
  show(tour.tutorialMask, false);
  show(hud.winMask, false);
  flags.windowOpen = false;
  hideTutoYajirusi();
  runAction(act::sequence(act::delay(kAfterPurchase), act::call([this] {
                            engine::Node* gimmick = getChildByTag(kTagSikake);
                            setZ(gimmick, z::kTourLifted);
                            dispTutoYajirusiUnder(gimmick);
                            openTutorialWin();
                          })));
  tour.tutorialWaitFlg = false;
  tour.tutorialStep = tour::kNewGimmickPage;
}
}  // namespace neko
