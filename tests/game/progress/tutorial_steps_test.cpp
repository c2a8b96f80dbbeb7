// The tour's step machine: the page's opening and its tap, each step's reaction to a plain
// tap, the steps that wait for a control of their own, the gifts, the end, and the guard
// that keeps regular visitors away during the tour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/label.h"
#include "game/scene/draw_order.h"
#include "tutorial_fixture.h"

namespace tutorial_test {
namespace {

using Steps = TourRun;

TEST_F(Steps, TheFirstPageOpensTwoSecondsAfterTheSceneStartsAndTakesATapOnlyOnceOpen) {
  ASSERT_NE(playFresh(), nullptr);
  ASSERT_TRUE(game_->flags.tutorialFlg);
  // Built hidden, in their layers: mask, page, triangle, arrow.
  ASSERT_NE(game_->tour.tutorialWin, nullptr);
  EXPECT_EQ(game_->tour.tutorialMask->getLocalZOrder(), neko::z::kTutorialMask);
  EXPECT_EQ(game_->tour.tutorialWin->getLocalZOrder(), neko::z::kTutorialWin);
  EXPECT_EQ(game_->tour.tutorialSankaku->getLocalZOrder(), neko::z::kTutorialSankaku);
  EXPECT_EQ(game_->tour.tutorialYajirusi->getLocalZOrder(), neko::z::kTutorialYajirusi);
  EXPECT_FALSE(game_->tour.tutorialMask->isVisible());

  // Up to 2 s after the scene's start nothing shows, and a tap changes nothing.
  while (gameTime() < entered_ + 2 - 2 * kFrame) frame();
  EXPECT_FALSE(pageShown());
  tapPage();
  EXPECT_EQ(game_->tour.tutorialPage, 0);
  frames(2);
  ASSERT_TRUE(pageShown());
  const double opened = gameTime();
  EXPECT_EQ(pageImage(), page(0));
  EXPECT_TRUE(game_->tour.tutorialMask->isVisible());

  // While it opens (0.6 s) taps do nothing; the triangle shows when it is open.
  while (gameTime() < opened + kOpening - 2 * kFrame) {
    tapPage();
    ASSERT_TRUE(pageShown()) << "closed by a tap " << gameTime() - opened << " s into its opening";
    ASSERT_FALSE(game_->tour.tutorialSankaku->isVisible());
    frame();
  }
  EXPECT_EQ(game_->tour.tutorialPage, 0);
  EXPECT_EQ(game_->tour.tutorialStep, 0);
  runFor(2 * kFrame);
  ASSERT_TRUE(game_->tour.tutorialWaitFlg);
  EXPECT_TRUE(game_->tour.tutorialSankaku->isVisible());
  EXPECT_FLOAT_EQ(game_->tour.tutorialWin->getScale(), 1);
  // The triangle stands 40 in from the page's right and bottom edges.
  const engine::Size size = game_->tour.tutorialWin->getContentSize();
  EXPECT_FLOAT_EQ(game_->tour.tutorialSankaku->getPositionX(),
                  game_->tour.tutorialWin->getPositionX() + size.width / 2 - 40);
  EXPECT_FLOAT_EQ(game_->tour.tutorialSankaku->getPositionY(),
                  game_->tour.tutorialWin->getPositionY() - size.height / 2 + 40);

  // The tap closes it; 0.5 s later step 1 and page 1.
  sounds();
  tapPage();
  EXPECT_FALSE(pageShown());
  EXPECT_FALSE(game_->tour.tutorialSankaku->isVisible());
  EXPECT_TRUE(game_->tour.tutorialMask->isVisible()) << "the mask stays between pages";
  EXPECT_EQ(game_->tour.tutorialPage, 1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
  tapPage();
  EXPECT_EQ(game_->tour.tutorialPage, 1) << "a second tap before the next page does nothing";
  runFor(0.5 - kFrame);
  EXPECT_EQ(game_->tour.tutorialStep, 0);
  runFor(kFrame);
  EXPECT_EQ(game_->tour.tutorialStep, 1);
  EXPECT_TRUE(pageShown());
  EXPECT_EQ(pageImage(), page(1));
}

TEST_F(Steps, AFinishedTourBuildsNothingAndShowsNoPage) {
  ASSERT_NE(play(), nullptr);
  EXPECT_FALSE(game_->flags.tutorialFlg);
  EXPECT_EQ(game_->tour.tutorialWin, nullptr);
  EXPECT_EQ(game_->tour.tutorialYajirusi, nullptr);
  runFor(3);
  game_->tour.mainTutorial();
  game_->tour.openTutorialWin();
  EXPECT_EQ(game_->tour.tutorialPage, 0);
}

// The driver reads the tour's step, page and wait as flat keys of the state.
TEST_F(Steps, TheDriversStateShowsTheStepThePageAndTheWait) {
  ASSERT_NE(playFresh(), nullptr);
  showAt(1, 1);
  nlohmann::json s = game_->describeState();
  EXPECT_EQ(s.value("tutorialStep", -1), 1);
  EXPECT_EQ(s.value("tutorialPage", -1), 1);
  EXPECT_EQ(s.value("tutorialWaitFlg", false), true);
  tapPage();
  runFor(0.5 + kOpening);
  s = game_->describeState();
  EXPECT_EQ(s.value("tutorialStep", -1), 2);
  EXPECT_EQ(s.value("tutorialPage", -1), 2);
  EXPECT_EQ(s.value("tutorialFlg", false), true);
}

// Every step's answer to a plain tap on its page: A (next page), B (next page and a
// pointer), C (a pointer only), or nothing at the steps that wait for a control of their own.
TEST_F(Steps, APlainTapMovesOnOnlyTheStepsThatTakeIt) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);  // page 0 is open; the cases below set their own step and page
  game_->tour.closeTutorialWin();
  runFor(1);

  enum Answer { kNextPage, kPointerOnly, kNone };
  struct Case {
    int step;
    Answer answer;
  };
  const std::vector<Case> cases = {
      {0, kNextPage},    {1, kNextPage},     {11, kNextPage},    {19, kNextPage}, {23, kNextPage},
      {28, kNextPage},   {4, kNextPage},     {5, kNextPage},     {20, kNextPage}, {7, kPointerOnly},
      {9, kPointerOnly}, {13, kPointerOnly}, {25, kPointerOnly}, {3, kNone},      {6, kNone},
      {8, kNone},        {10, kNone},        {14, kNone},        {15, kNone},     {17, kNone},
      {18, kNone},       {21, kNone},        {26, kNone},        {27, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    const int pageNo = 7;
    showAt(c.step, pageNo);
    tapPage();
    runFor(0.5 + kFrame);
    switch (c.answer) {
      case kNextPage:
        EXPECT_EQ(game_->tour.tutorialStep, c.step + 1);
        EXPECT_EQ(game_->tour.tutorialPage, pageNo + 1);
        EXPECT_TRUE(pageShown());
        EXPECT_EQ(pageImage(), page(pageNo + 1));
        EXPECT_FALSE(game_->tour.tutorialWaitFlg) << "the next page is still opening";
        break;
      case kPointerOnly:
        EXPECT_EQ(game_->tour.tutorialStep, c.step + 1);
        EXPECT_EQ(game_->tour.tutorialPage, pageNo + 1);
        EXPECT_FALSE(pageShown());
        break;
      case kNone:
        EXPECT_EQ(game_->tour.tutorialStep, c.step);
        EXPECT_EQ(game_->tour.tutorialPage, pageNo);
        EXPECT_TRUE(pageShown());
        break;
    }
    // Let every delayed reaction run out before the next case.
    game_->tour.closeTutorialWin();
    runFor(1.5);
  }
}

TEST_F(Steps, TheBSteps5And6LiftTheExpBarAndThenTheMenuButtonAboveTheMaskWithTheArrowAtThem) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  showAt(4, 3);
  tapPage();
  runFor(0.5 + kFrame);
  ASSERT_EQ(game_->tour.tutorialStep, 5);
  const engine::Armature* arrow = game_->tour.tutorialYajirusi;
  const float half = arrow->getContentSize().height / 2;
  EXPECT_EQ(game_->hud.expBarFrame->getLocalZOrder(), neko::z::kTourLifted);
  EXPECT_EQ(game_->hud.expBar->getLocalZOrder(), neko::z::kTourLiftedExpBar);
  EXPECT_TRUE(arrow->isVisible());
  EXPECT_EQ(arrow->getCurrentMovementID(), "Yajirusi_Down");
  EXPECT_FLOAT_EQ(arrow->getPositionX(), game_->hud.expBar->getPositionX() + 113);
  EXPECT_FLOAT_EQ(arrow->getPositionY(), game_->hud.expBar->getPositionY() + half);

  runFor(kOpening);
  tapPage();
  EXPECT_FALSE(arrow->isVisible()) << "closing the page takes the arrow away";
  runFor(0.5 + kFrame);
  ASSERT_EQ(game_->tour.tutorialStep, 6);
  EXPECT_EQ(game_->hud.expBarFrame->getLocalZOrder(), neko::z::kHud);
  EXPECT_EQ(game_->hud.expBar->getLocalZOrder(), neko::z::kHud);
  EXPECT_EQ(game_->hud.menuBtnMenu->getLocalZOrder(), neko::z::kTourLifted);
  EXPECT_TRUE(arrow->isVisible());
  EXPECT_FLOAT_EQ(arrow->getPositionX(), 91);
  EXPECT_FLOAT_EQ(arrow->getPositionY(), game_->hud.menuBack->getPositionY() +
                                             game_->hud.menuBack->getContentSize().height / 2 +
                                             half);
  // The arrow points at the menu button.
  EXPECT_TRUE(button("tapMenu")->getBoundingBoxInScene().containsPoint(arrowTarget()));
}

// However many gimmicks a save holds, one press at the full-stomach step is one step and
// one page: the next page is not skipped.
TEST_F(Steps, OnePressAtTheFullStomachStepMovesOnOnceWithSeveralGimmicksOwned) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  game_->items.sikakeFlg[0] = 1;
  game_->items.sikakeFlg[3] = 1;
  showAt(21, 14);
  touch(TouchPhase::Began, {centre(game_->hud.manpukuBtn)});
  EXPECT_NE(game_->getChildByTag(neko::kTagMeterFrame + 0), nullptr);
  EXPECT_NE(game_->getChildByTag(neko::kTagMeterFrame + 3), nullptr);
  EXPECT_EQ(game_->tour.tutorialStep, 22);
  EXPECT_EQ(game_->tour.tutorialPage, 15);
  touch(TouchPhase::Ended, {centre(game_->hud.manpukuBtn)});
  EXPECT_EQ(game_->getChildByTag(neko::kTagMeterFrame + 3), nullptr);
  EXPECT_EQ(game_->tour.tutorialStep, 23);
  runFor(0.5 + kFrame);
  EXPECT_EQ(pageImage(), page(15));
}

TEST_F(Steps, Step2SendsInTheFirstScriptedVisitorAndItsNewCatWindowLeadsToPage3) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  ASSERT_TRUE(visitors().empty());
  showAt(2, 2);
  tapPage();
  EXPECT_EQ(game_->tour.tutorialStep, 3);
  EXPECT_FALSE(game_->tour.tutorialMask->isVisible());
  EXPECT_FALSE(pageShown());
  const std::vector<engine::Armature*> cats = visitors();
  ASSERT_EQ(cats.size(), 1u);
  EXPECT_EQ(cats[0]->getArmatureName(), "Zumiro_0");
  EXPECT_EQ(cats[0]->getTag(), 0);
  EXPECT_EQ(cats[0]->getLocalZOrder(), neko::z::kVisitor);
  EXPECT_EQ(cats[0]->getCurrentMovementID(), "Normal_Right_0");
  EXPECT_EQ(game_->cats.nekoSlotNo, 1);
  // Kind 0 is new on a first run: it is recorded and announced.
  EXPECT_EQ(game_->cats.nekoOn[0], 1);
  EXPECT_EQ(store().getIntegerForKey("NEKOON0", 0), 1);
  EXPECT_TRUE(game_->flags.newNekoWinOpen);

  // Taps wait for the window's own button.
  runFor(0.5);
  tapPage();
  EXPECT_EQ(game_->tour.tutorialStep, 3);
  ASSERT_TRUE(tapButton("tapNewNekoClose"));
  runFor(2 - kFrame);
  EXPECT_FALSE(pageShown());
  runFor(2 * kFrame);
  EXPECT_EQ(game_->tour.tutorialStep, 4);
  EXPECT_TRUE(pageShown());
  EXPECT_EQ(pageImage(), page(3));
}

TEST_F(Steps, Step12GivesTwoHundredMoneyAndPage10OpensASecondLater) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  game_->moneyExp.money = 100;
  showAt(12, 9);
  sounds();
  tapPage();
  EXPECT_EQ(game_->moneyExp.money, 300);
  EXPECT_EQ(store().getIntegerForKey("MONEY", 0), 300);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/Button.ogg", "sound/Money.ogg"}));
  EXPECT_FALSE(pageShown());
  runFor(1 - kFrame);
  EXPECT_EQ(game_->tour.tutorialStep, 12);
  runFor(2 * kFrame);
  EXPECT_EQ(game_->tour.tutorialStep, 13);
  EXPECT_EQ(pageImage(), page(10));
  // A second tap in between gave nothing more.
  EXPECT_EQ(game_->moneyExp.money, 300);
}

TEST_F(Steps, Step24GivesFiveFoodAndPage17OpensHalfASecondLater) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  showAt(24, 16);
  sounds();
  tapPage();
  EXPECT_EQ(game_->feeding.esaCnt, 5);
  EXPECT_EQ(store().getIntegerForKey("ESA", 0), 5);
  EXPECT_EQ(game_->hud.esaLabel->getString(), "5");
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/Button.ogg", "sound/Powerup.ogg"}));
  runFor(0.5 + kFrame);
  EXPECT_EQ(game_->tour.tutorialStep, 25);
  EXPECT_EQ(pageImage(), page(17));
}

TEST_F(Steps, Step29EndsTheTourStoresItAndTheFirstRegularVisitorComesFiveSecondsLater) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  showAt(29, 19);
  ASSERT_EQ(store().getIntegerForKey("TUTORIAL", 0), 0);
  tapPage();
  const double ended = gameTime();
  EXPECT_FALSE(game_->flags.tutorialFlg);
  EXPECT_FALSE(pageShown());
  EXPECT_FALSE(game_->tour.tutorialMask->isVisible());
  EXPECT_EQ(game_->cats.raikyakuCnt, 200);
  EXPECT_EQ(store().getIntegerForKey("TUTORIAL", 0), 1);
  // Written through to disk: a new store on the same directory reads it.
  {
    engine::KeyValueStore fresh;
    ASSERT_TRUE(fresh.open(store().path()));
    EXPECT_EQ(fresh.getIntegerForKey("TUTORIAL", 0), 1);
  }
  // raikyakuSpd 249: the count goes from 200 to 249 and the next tick spawns, 50 ticks on.
  ASSERT_EQ(game_->cats.raikyakuSpd, 249);
  while (gameTime() < ended + 4.8) frame();
  EXPECT_TRUE(visitors().empty());
  while (gameTime() < ended + 5.2) frame();
  EXPECT_EQ(visitors().size(), 1u);
  // Taps are the board's again.
  tapPage();
  EXPECT_EQ(game_->tour.tutorialPage, 20);
}

TEST_F(Steps, NoRegularVisitorComesDuringTheTour) {
  ASSERT_NE(playFresh(), nullptr);
  // A minute at page 0 is more than two spawn intervals of 25 s.
  runFor(60);
  EXPECT_TRUE(visitors().empty());
  EXPECT_EQ(game_->cats.raikyakuCnt, 0) << "the counter stands still during the tour";
  game_->makeNekoUser(true);
  EXPECT_TRUE(visitors().empty());
}

// The mended fault: a page closed while it opens (the menu button at step 6 does not wait for
// page 5) must not take a tap later, during the next page's opening.
TEST_F(Steps, APageClosedWhileItOpensNeverTakesATapAfterwards) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  game_->tour.closeTutorialWin();
  runFor(1);
  // A page closed 0.1 s into its opening stays closed and never takes a tap.
  openAt(3, 2);
  runFor(0.1);
  game_->tour.closeTutorialWin();
  for (int f = 0; f < 60; ++f) {
    frame();
    ASSERT_FALSE(game_->tour.tutorialWaitFlg) << f << " frames after the close";
    ASSERT_FALSE(game_->tour.tutorialSankaku->isVisible());
  }

  // Step 6: page 5 opens and the menu button is tapped 0.45 s into its opening, so that
  // page 5's opening would end (at 0.6 s) before page 6 starts (0.3 s after the tap).
  openAt(6, 5);
  runFor(0.45);
  ASSERT_TRUE(tapButton("tapMenu"));
  ASSERT_EQ(game_->tour.tutorialStep, 7);
  EXPECT_FALSE(pageShown());
  EXPECT_EQ(game_->hud.menuBtnMenu->getLocalZOrder(), neko::z::kHud);
  // Page 6 opens 0.3 s later and takes a tap only 0.6 s after that; a player tapping every
  // frame meanwhile changes nothing.
  const double closed = gameTime();
  while (gameTime() < closed + 0.3 + kOpening - 2 * kFrame) {
    tapPage();
    ASSERT_EQ(game_->tour.tutorialStep, 7) << gameTime() - closed << " s after the menu button";
    ASSERT_EQ(game_->tour.tutorialPage, 6);
    frame();
  }
  EXPECT_TRUE(pageShown());
  EXPECT_EQ(pageImage(), page(6));
  runFor(3 * kFrame);
  tapPage();
  EXPECT_EQ(game_->tour.tutorialPage, 7) << "page 6 takes its tap once it is open";
}

TEST_F(Steps, AtStep6OnlyTheMenuButtonMovesOn) {
  ASSERT_NE(playFresh(), nullptr);
  runFor(3);
  game_->tour.closeTutorialWin();
  runFor(1);
  showAt(6, 5);
  // The page, the full-stomach button, the EXP bar and an empty corner of the board.
  for (engine::Vec2 p : {pagePoint(), centre(game_->hud.manpukuBtn), centre(game_->hud.expBar),
                         engine::Vec2{10, game_->geometry.visibleSize.height - 10}}) {
    tap(p);
    runFor(0.7);
    EXPECT_EQ(game_->tour.tutorialStep, 6);
    EXPECT_TRUE(pageShown());
  }
  EXPECT_FALSE(game_->flags.windowOpen);
  ASSERT_TRUE(tapButton("tapMenu"));
  EXPECT_EQ(game_->tour.tutorialStep, 7);
  EXPECT_TRUE(game_->flags.windowOpen) << "the menu opened";
}

}  // namespace
}  // namespace tutorial_test
