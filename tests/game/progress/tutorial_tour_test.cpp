// The whole tour as a player plays it on a first start: a fast player who taps at every
// chance, the controls the tour waits for, and a player who quits half-way.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/scene/draw_order.h"
#include "tutorial_fixture.h"

namespace tutorial_test {
namespace {

using Tour = TourRun;

// What the tour showed, frame by frame: the steps in the order they came, the pages in the
// order they opened and how long each stood before it closed.
struct TourLog {
  std::vector<int> steps;
  std::vector<std::string> pages;
  std::vector<double> pageTimes;
  bool open = false;
  double openedAt = 0;
  int regularVisitors = 0;

  void watch(const neko::GameScene& g, double now) {
    if (steps.empty() || steps.back() != g.tour.tutorialStep) steps.push_back(g.tour.tutorialStep);
    const bool shown = g.tour.tutorialWin->isVisible();
    if (shown && !open) {
      pages.push_back(g.tour.tutorialWin->getImageFile());
      openedAt = now;
    }
    if (!shown && open) pageTimes.push_back(now - openedAt);
    open = shown;
  }
};

std::vector<int> upTo(int last) {
  std::vector<int> v;
  for (int i = 0; i <= last; ++i) v.push_back(i);
  return v;
}

TEST_F(Tour, AFastPlayerPlaysTheWholeTourStepByStepAndEndsWithTheFirstRunFigures) {
  ASSERT_NE(playFresh(), nullptr);
  TourLog log;
  std::vector<uint64_t> cats;
  auto watch = [&] {
    log.watch(*game_, gameTime());
    for (engine::Armature* v : visitors()) {
      if (std::find(cats.begin(), cats.end(), v->id()) == cats.end()) cats.push_back(v->id());
    }
  };

  // The do-not-buy button does nothing at step 15: the only way on is to buy.
  ASSERT_TRUE(playUntil([&] { return button("tapNotBuy") != nullptr; }, 120, watch));
  ASSERT_EQ(game_->tour.tutorialStep, 15);
  ASSERT_TRUE(tapButton("tapNotBuy"));
  runFor(0.5);
  EXPECT_EQ(game_->tour.tutorialStep, 15);
  EXPECT_TRUE(game_->shop.buyWin->isVisible());
  EXPECT_EQ(game_->items.sikakeFlg[0], 0);

  ASSERT_TRUE(playUntil([&] { return !game_->flags.tutorialFlg; }, 120, watch))
      << "stuck at step " << game_->tour.tutorialStep;
  watch();

  EXPECT_EQ(log.steps, upTo(29)) << "every step once, in order";
  std::vector<std::string> pages;
  for (int p = 0; p < 20; ++p) pages.push_back(page(p));
  EXPECT_EQ(log.pages, pages);
  // Every page stood its full opening before a tap closed it, except page 5, which the
  // menu button closes at once.
  ASSERT_EQ(log.pageTimes.size(), 20u);
  for (size_t p = 0; p < log.pageTimes.size(); ++p) {
    if (p == 5) continue;
    EXPECT_GE(log.pageTimes[p], kOpening - 1e-6) << "page " << p;
  }
  EXPECT_EQ(cats.size(), 2u) << "the two scripted visitors and no other";

  // Two fees of 100, the gift of 200, minus 150 for gimmick 0; one of the five food fed.
  EXPECT_EQ(game_->moneyExp.hyobanLevel, 1);
  EXPECT_EQ(game_->moneyExp.money, 250);
  EXPECT_EQ(game_->items.sikakeFlg[0], 1);
  EXPECT_FLOAT_EQ(game_->items.sikakeFull[0], 100);
  EXPECT_EQ(game_->feeding.esaCnt, 4);
  EXPECT_EQ(game_->cats.raikyakuCnt, 200);
  EXPECT_FALSE(game_->flags.windowOpen);
  EXPECT_FALSE(game_->tour.tutorialMask->isVisible());
  EXPECT_FALSE(game_->tour.tutorialYajirusi->isVisible());
  engine::KeyValueStore& s = store();
  EXPECT_EQ(s.getIntegerForKey("TUTORIAL", 0), 1);
  EXPECT_EQ(s.getIntegerForKey("MONEY", 0), 250);
  EXPECT_EQ(s.getIntegerForKey("ESA", 0), 4);
  EXPECT_EQ(s.getIntegerForKey("S0SIKAKE0", 0), 1);
  EXPECT_EQ(s.getIntegerForKey("NEKOON0", 0), 1);
  // The lifted controls are back in their layers.
  EXPECT_EQ(game_->getChildByTag(neko::kTagSikake)->getLocalZOrder(), neko::z::kSikake);
  EXPECT_EQ(game_->hud.manpukuBtn->getLocalZOrder(), neko::z::kHud);
  EXPECT_EQ(game_->hud.menuBtnMenu->getLocalZOrder(), neko::z::kHud);
}

TEST_F(Tour, TheFullStomachStepTakesOnlyATouchOnTheButtonOnceItsPageIsOpen) {
  ASSERT_NE(playFresh(), nullptr);
  ASSERT_TRUE(playUntil([&] { return game_->tour.tutorialStep == 21; }));
  ASSERT_TRUE(pageShown());
  ASSERT_FALSE(game_->tour.tutorialWaitFlg) << "page 14 is still opening";
  EXPECT_EQ(game_->hud.manpukuBtn->getLocalZOrder(), neko::z::kTourLifted);
  const engine::Vec2 button = centre(game_->hud.manpukuBtn);
  auto meters = [&] { return game_->getChildByTag(neko::kTagMeterFrame) != nullptr; };

  // While the page opens the button does nothing; nor does a tap elsewhere once it is open.
  touch(TouchPhase::Began, {button});
  EXPECT_FALSE(game_->feeding.manpukuPush);
  touch(TouchPhase::Ended, {button});
  runFor(kOpening);
  ASSERT_TRUE(game_->tour.tutorialWaitFlg);
  tapPage();
  EXPECT_EQ(game_->tour.tutorialStep, 21);

  events("log");
  touch(TouchPhase::Began, {button});
  EXPECT_TRUE(game_->feeding.manpukuPush);
  EXPECT_TRUE(meters());
  EXPECT_EQ(game_->tour.tutorialStep, 22);
  EXPECT_FALSE(pageShown());
  EXPECT_FALSE(game_->tour.tutorialMask->isVisible());
  EXPECT_EQ(game_->hud.manpukuBtn->getLocalZOrder(), neko::z::kHud);

  // Letting go takes the meters away; page 15 opens 0.5 s later.
  touch(TouchPhase::Ended, {button});
  EXPECT_FALSE(game_->feeding.manpukuPush);
  EXPECT_FALSE(meters());
  EXPECT_EQ(game_->hud.manpukuBtn->getImageFile(), "back/ButtonManpuku.png");
  EXPECT_EQ(game_->tour.tutorialStep, 23);
  // Only gimmick 0 has a meter; the slots without one are no fault worth a log line.
  for (const nlohmann::json& e : events("log")) ADD_FAILURE() << e.dump();
  runFor(0.5 + kFrame);
  ASSERT_TRUE(pageShown());
  EXPECT_EQ(pageImage(), page(15));
  // Like every page, page 15 takes no tap while it opens.
  tapPage();
  EXPECT_TRUE(pageShown());
  EXPECT_EQ(game_->tour.tutorialStep, 23);
}

TEST_F(Tour, TheGimmickStepOpensTheFoodWindowOnlyForATouchOnTheGimmickAndTheFeedEndsIt) {
  ASSERT_NE(playFresh(), nullptr);
  ASSERT_TRUE(playUntil([&] { return game_->tour.tutorialStep == 26; }));
  engine::Node* gimmick = game_->getChildByTag(neko::kTagSikake);
  ASSERT_NE(gimmick, nullptr);
  EXPECT_EQ(gimmick->getLocalZOrder(), neko::z::kTourLifted);
  EXPECT_TRUE(game_->tour.tutorialYajirusi->isVisible());
  EXPECT_EQ(game_->tour.tutorialYajirusi->getCurrentMovementID(), "Yajirusi_Up");
  EXPECT_TRUE(gimmick->getBoundingBoxInScene().containsPoint(arrowTarget()));

  tapPage();
  tap(centre(game_->hud.manpukuBtn));
  EXPECT_EQ(game_->tour.tutorialStep, 26);
  EXPECT_FALSE(game_->feeding.esaWin->isVisible());

  tap(centre(gimmick));
  EXPECT_EQ(game_->tour.tutorialStep, 27);
  EXPECT_TRUE(game_->feeding.esaWin->isVisible());
  EXPECT_TRUE(game_->flags.windowOpen);
  EXPECT_EQ(gimmick->getLocalZOrder(), neko::z::kSikake);
  EXPECT_FALSE(game_->tour.tutorialYajirusi->isVisible());
  EXPECT_FALSE(game_->tour.tutorialMask->isVisible());

  // The do-not-feed button does nothing; feeding opens page 18 2 s later.
  runFor(0.2);
  ASSERT_TRUE(tapButton("tapEsaNO"));
  EXPECT_TRUE(game_->feeding.esaWin->isVisible());
  ASSERT_TRUE(tapButton("tapEsaYES"));
  EXPECT_EQ(game_->tour.tutorialStep, 28);
  EXPECT_EQ(game_->feeding.esaCnt, 4);
  EXPECT_FALSE(game_->flags.windowOpen);
  runFor(2 - kFrame);
  EXPECT_FALSE(pageShown());
  runFor(2 * kFrame);
  EXPECT_EQ(pageImage(), page(18));
}

TEST_F(Tour, QuittingAtStep20AndStartingAgainRepeatsTheTourFromItsFirstPageAndFirstRunValues) {
  ASSERT_NE(playFresh(), nullptr);
  ASSERT_TRUE(playUntil([&] { return game_->tour.tutorialStep == 20; }));
  ASSERT_EQ(game_->items.sikakeFlg[0], 1);
  ASSERT_GT(game_->moneyExp.money, 0);
  ASSERT_EQ(store().getIntegerForKey("TUTORIAL", 0), 0);

  ASSERT_NE(restartSameData(), nullptr);
  EXPECT_TRUE(game_->flags.tutorialFlg);
  EXPECT_EQ(game_->tour.tutorialStep, 0);
  EXPECT_EQ(game_->moneyExp.money, 0);
  EXPECT_EQ(game_->feeding.esaCnt, 0);
  EXPECT_FLOAT_EQ(game_->moneyExp.expPoint, 0);
  EXPECT_EQ(game_->items.sikakeFlg[0], 0);
  EXPECT_EQ(game_->getChildByTag(neko::kTagSikake), nullptr);
  EXPECT_EQ(store().getIntegerForKey("S0SIKAKE0", 1), 0);
  EXPECT_EQ(store().getIntegerForKey("NEKOON0", 1), 0);
  while (gameTime() < entered_ + 2 + kFrame) frame();
  EXPECT_TRUE(pageShown());
  EXPECT_EQ(pageImage(), page(0));
}

}  // namespace
}  // namespace tutorial_test
