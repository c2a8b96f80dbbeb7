// The first-run tour's step machine: the table of its steps (how each reacts to the player's
// tap, and what it points at when it begins), the purchase step, and the check whether a
// save holds more than the tour ever gives. The steps are named in tutorial_steps.h; the
// hooks in the other handlers (the menu, shop, encyclopedia, new-cat and food windows, the
// walk's scare, the touch handlers) move the tour on at the steps that wait for their
// control.
#include <functional>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/limits.h"
#include "game/data/save_keys.h"
#include "game/items/feeding.h"
#include "game/progress/ledger.h"
#include "game/progress/money_exp.h"
#include "game/progress/sound.h"
#include "game/progress/tour.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/hud.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

// Each step in order: its reaction to a plain tap and the pointer it shows when it begins.
// A step without a reaction waits for a control or an event of its own, whose handler moves
// the tour on.
// clang-format off
constexpr Tour::StepRow Tour::kSteps[] = {
    // step                      on a tap                     pointer
    {tour::kWelcomePage,         &Tour::nextPage,             nullptr},
    {tour::kHousePage,           &Tour::nextPage,             nullptr},
    {tour::kFirstVisitorPage,    &Tour::firstVisitor,         nullptr},
    {tour::kFirstVisitor,        nullptr,                     nullptr},
    {tour::kExpPage,             &Tour::nextPage,             nullptr},
    {tour::kExpBar,              &Tour::nextPage,             &Tour::pointAtExpBar},
    {tour::kMenuButton,          nullptr,                     &Tour::pointAtMenuButton},
    {tour::kMenuPage,            &Tour::pointerOnly,          nullptr},
    {tour::kZukanButton,         nullptr,                     &Tour::pointAtZukanButton},
    {tour::kZukanDonePage,       &Tour::pointerOnly,          nullptr},
    {tour::kShopButton,          nullptr,                     &Tour::pointAtShopButton},
    {tour::kShopPage,            &Tour::nextPage,             nullptr},
    {tour::kMoneyGift,           &Tour::moneyGift,            nullptr},
    {tour::kGimmickPage,         &Tour::pointerOnly,          nullptr},
    {tour::kGimmickCard,         nullptr,                     &Tour::pointAtGimmickCard},
    {tour::kBuy,                 nullptr,                     nullptr},
    {tour::kNewGimmickPage,      &Tour::secondVisitor,        &Tour::pointAtGimmick},
    {tour::kSecondVisitor,       nullptr,                     nullptr},
    {tour::kScare,               nullptr,                     nullptr},
    {tour::kScarePage,           &Tour::nextPage,             nullptr},
    {tour::kManpukuPage,         &Tour::nextPage,             nullptr},
    {tour::kManpukuButton,       nullptr,                     &Tour::pointAtManpukuButton},
    {tour::kMeters,              &Tour::metersSeen,           nullptr},
    {tour::kMetersPage,          &Tour::nextPage,             nullptr},
    {tour::kFoodGift,            &Tour::foodGift,             nullptr},
    {tour::kFeedPage,            &Tour::pointerOnly,          nullptr},
    {tour::kGimmickTouch,        nullptr,                     &Tour::pointAtGimmick},
    {tour::kFoodWindow,          nullptr,                     nullptr},
    {tour::kLastPage,            &Tour::nextPage,             nullptr},
    {tour::kEnd,                 &Tour::tourEnd,              nullptr},
};
// clang-format on

namespace {

namespace act = engine::act;

constexpr double kNextPage = 0.5;  // a step moves on this long after its tap
constexpr double kGiftPage = 1.0;  // after the money gift
constexpr double kAfterPurchase = 2.0;

constexpr int kMoneyGift = 200;
constexpr int kFoodGift = 5;
constexpr int kRaikyakuCntAfterTour = 200;

void setZ(engine::Node* n, int order) {
  if (n != nullptr) n->setLocalZOrder(order);
}

}  // namespace

const Tour::StepRow* Tour::stepRow(int step) {
  static_assert(
      [] {
        int i = 0;
        for (const StepRow& row : kSteps) {
          if (row.step != i++) return false;
        }
        return i == tour::kEnd + 1;
      }(),
      "the step table lists every step once, in order");
  if (step < 0 || step > tour::kEnd) return nullptr;
  return &kSteps[step];
}

void Tour::later(double seconds, std::function<void()> fn) {
  c_.scene.runAction(act::sequence(act::delay(seconds), act::call(std::move(fn))));
}

void Tour::mainTutorial() {
  if (!c_.flags.tutorialFlg || !tutorialWaitFlg) return;
  const StepRow* row = stepRow(tutorialStep);
  if (row != nullptr && row->onTap != nullptr) (this->*row->onTap)();
}

void Tour::showPointer() {
  const StepRow* row = stepRow(tutorialStep);
  if (row != nullptr && row->pointer != nullptr) (this->*row->pointer)();
}

void Tour::tutorialNextPageIn(double seconds) {
  later(seconds, [this] { openTutorialWin(); });
  tutorialWaitFlg = false;
  tutorialStep += 1;
}

// ----- the reactions to a tap -----

// The next step, with its page or without, and its pointer if it has one.
void Tour::moveOn(bool withPage) {
  closeTutorialWin();
  later(kNextPage, [this, withPage] {
    tutorialStep += 1;
    if (withPage) openTutorialWin();
    showPointer();
  });
}

void Tour::nextPage() { moveOn(true); }
void Tour::pointerOnly() { moveOn(false); }

// The first scripted visitor.
void Tour::firstVisitor() {
  show(tutorialMask, false);
  closeTutorialWin();
  tutorial3();
  tutorialStep = tour::kFirstVisitor;
}

// The money gift.
void Tour::moneyGift() {
  closeTutorialWin();
  c_.ledger.moneyGift += kMoneyGift;
  c_.moneyExp.addMoney(kMoneyGift);
  c_.sound.soundPlay(asset::kSoundMoney);
  later(kGiftPage, [this] {
    openTutorialWin();
    tutorialStep = tour::kGimmickPage;
  });
}

// The second scripted visitor, for the new gimmick to scare.
void Tour::secondVisitor() {
  show(tutorialMask, false);
  closeTutorialWin();
  setZ(c_.scene.getChildByTag(kTagSikake), z::kSikake);
  tutorial3();
  tutorialStep = tour::kSecondVisitor;
}

// The fullness meters were seen: take them away.
void Tour::metersSeen() {
  c_.feeding.removeManpukuMeters();
  tutorialNextPageIn(kNextPage);  // to tour::kMetersPage
}

// The food gift.
void Tour::foodGift() {
  closeTutorialWin();
  Feeding& feeding = c_.feeding;
  feeding.esaCnt = withMoreFood(feeding.esaCnt, kFoodGift);
  feeding.setEsaCnt();
  if (c_.hud.esaLabel != nullptr) c_.hud.esaLabel->setString(std::to_string(feeding.esaCnt));
  c_.sound.soundPlay(asset::kSoundPowerup);
  later(kNextPage, [this] {
    tutorialStep = tour::kFeedPage;
    openTutorialWin();
  });
}

// The end: stored as done, and the visitors come.
void Tour::tourEnd() {
  closeTutorialWin();
  show(tutorialMask, false);
  c_.flags.tutorialFlg = false;
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::kTutorial, 1);
  (void)store.flush();  // a failure is logged; the store keeps the values
  c_.game.cats.raikyakuCnt = kRaikyakuCntAfterTour;
}

// ----- the pointers -----

void Tour::pointAtExpBar() {
  const Hud& hud = c_.hud;
  setZ(hud.expBarFrame, z::kTourLifted);
  setZ(hud.expBar, z::kTourLiftedExpBar);
  if (hud.expBar == nullptr) return;
  const float halfArrow =
      tutorialYajirusi != nullptr ? tutorialYajirusi->getContentSize().height / 2 : 0.0f;
  dispTutoYajirusi(hud.expBar->getPositionX() + 113, hud.expBar->getPositionY() + halfArrow, 0);
}

void Tour::pointAtMenuButton() {
  const Hud& hud = c_.hud;
  setZ(hud.expBarFrame, z::kHud);
  setZ(hud.expBar, z::kHud);
  setZ(hud.menuBtnMenu, z::kTourLifted);
  if (hud.menuBack == nullptr) return;
  const float halfArrow =
      tutorialYajirusi != nullptr ? tutorialYajirusi->getContentSize().height / 2 : 0.0f;
  dispTutoYajirusi(
      91, hud.menuBack->getPositionY() + hud.menuBack->getContentSize().height / 2 + halfArrow, 0);
}

// A button of the menu or the shop, found by its handler's name; the mask steps aside.
void Tour::pointAtMenuItem(const char* handler) {
  show(tutorialMask, false);
  dispTutoYajirusiOver(buttonByHandler(c_.scene, handler, false));
}

void Tour::pointAtZukanButton() { pointAtMenuItem("tapZukan"); }
void Tour::pointAtShopButton() { pointAtMenuItem("tapShop"); }
void Tour::pointAtGimmickCard() { pointAtMenuItem("tapSikake1"); }

void Tour::pointAtManpukuButton() {
  setZ(c_.hud.manpukuBtn, z::kTourLifted);
  dispTutoYajirusiOver(c_.hud.manpukuBtn);
}

// The gimmick bought at tour::kBuy.
void Tour::pointAtGimmick() {
  engine::Node* gimmick = c_.scene.getChildByTag(kTagSikake);
  setZ(gimmick, z::kTourLifted);
  dispTutoYajirusiUnder(gimmick);
}

// ----- the purchase, and the save the tour would write over -----

void Tour::tutorialBuyStep() {
  // Only the purchase the tour asked for (the buy window opens during the tour at step 15
  // only).
  if (!c_.flags.tutorialFlg || tutorialStep != tour::kBuy) return;
  show(tutorialMask, false);
  show(c_.hud.winMask, false);
  c_.flags.windowOpen = false;
  hideTutoYajirusi();
  later(kAfterPurchase, [this] {
    showPointer();
    openTutorialWin();
  });
  tutorialWaitFlg = false;
  tutorialStep = tour::kNewGimmickPage;
}

bool Tour::saveBeyondTutorial() const {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  auto owned = [&](const std::string& key) { return store.getIntegerForKey(key, 0) == 1; };
  // The tour's two scripted visitors pay the level-1 fee; the gift comes on top.
  const int tourMoney = kMoneyGift + 2 * c_.moneyExp.getPrice(1);
  if (store.getIntegerForKey(key::kHyoban, 1) > 1) return true;
  if (store.getIntegerForKey(key::kMoney, 0) > tourMoney) return true;
  if (store.getIntegerForKey(key::kEsa, 0) > kFoodGift) return true;
  const int stageNo = c_.stageNo;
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

}  // namespace neko
