// Feeding: the fullness meters, the food window, feeding with and without food, the
// do-not-feed button, and the deferred level-up at each close.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/armature.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/scene/draw_order.h"
#include "progress_fixture.h"

namespace progress_test {
namespace {

using neko::GameScene;

// Needs the whole set of six nodes visible. This is not the opposite of foodWindowHidden: during
// the pop-in the window is visible but its buttons are not, and then both functions return false.
bool foodWindowShown(const GameScene& g) {
  return g.feeding.esaWin->isVisible() && g.feeding.esaPict->isVisible() &&
         g.feeding.esaMeter1->isVisible() && g.feeding.esaMeter2->isVisible() &&
         g.feeding.esaYesMenu->isVisible() && g.feeding.esaNoMenu->isVisible();
}

// A single node left visible makes this false, so it also catches a close that forgets a meter or
// a button menu.
bool foodWindowHidden(const GameScene& g) {
  return !g.feeding.esaWin->isVisible() && !g.feeding.esaPict->isVisible() &&
         !g.feeding.esaMeter1->isVisible() && !g.feeding.esaMeter2->isVisible() &&
         !g.feeding.esaYesMenu->isVisible() && !g.feeding.esaNoMenu->isVisible();
}

TEST_F(GameWith, WindowsAreBuiltHiddenAtTheirPlaces) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(foodWindowHidden(*g));
  EXPECT_FALSE(g->feeding.noEsaWin->isVisible());
  EXPECT_FALSE(g->feeding.noEsaCloseMenu->isVisible());
  EXPECT_EQ(g->feeding.esaWin->getLocalZOrder(), neko::z::kEsaWin);
  EXPECT_EQ(g->feeding.esaMeter2->getLocalZOrder(), neko::z::kEsaMeterFill);
  EXPECT_EQ(g->feeding.noEsaWin->getLocalZOrder(), neko::z::kNoEsaWin);
  EXPECT_EQ(g->feeding.noEsaCloseMenu->getLocalZOrder(), neko::z::kNoEsaClose);

  const float w = g->geometry.visibleSize.width;
  const engine::Size win = g->feeding.esaWin->getContentSize();
  // The button positions below derive from this size. A width of 0 would reduce them to fixed
  // offsets from the centre and the comparison would say nothing about the window.
  ASSERT_GT(win.width, 0);
  EXPECT_EQ(g->feeding.esaWin->getPosition(), engine::Vec2(w / 2, g->geometry.winCenterY));
  EXPECT_EQ(g->feeding.esaPict->getPosition(), engine::Vec2(w / 2, g->geometry.winCenterY + 50));
  EXPECT_EQ(g->feeding.esaMeter1->getPosition(),
            engine::Vec2(w / 2 - 75, g->geometry.winCenterY - 62));
  EXPECT_EQ(g->feeding.esaMeter2->getPosition(),
            engine::Vec2(w / 2 - 75 + 6.5f, g->geometry.winCenterY - 62));
  const auto* yes = g->feeding.esaYesMenu->getChildren().at(0);
  const auto* no = g->feeding.esaNoMenu->getChildren().at(0);
  // Both buttons sit 75 above the window's bottom edge and mirror each other about its centre. For
  // a window 400 wide, yes is at 400 / 4 - 20 = 80 to the left and no at 80 to the right.
  const float buttonY = g->geometry.winCenterY - win.height / 2 + 75;
  EXPECT_EQ(yes->getPosition(), engine::Vec2(w / 2 - win.width / 4 + 20, buttonY));
  EXPECT_EQ(no->getPosition(), engine::Vec2(w / 2 + win.width / 4 - 20, buttonY));
  const auto* close = g->feeding.noEsaCloseMenu->getChildren().at(0);
  EXPECT_EQ(close->getPosition(),
            engine::Vec2(w / 2, g->geometry.winCenterY -
                                    g->feeding.noEsaWin->getContentSize().height / 2 + 75));
}

// Checks the window twice: right after the call, when state, mask, picture and meter are set but
// the scale is still 0, and again after kPopIn, when the buttons have appeared too.
TEST_F(GameWith, OpeningTheFoodWindowPopsItIn) {
  GameScene* g = play({{"S0SIKAKE2", 1}, {"S0KUHUKU2", 40}});
  ASSERT_NE(g, nullptr);
  g->feeding.openEsaWin(2);

  EXPECT_TRUE(g->flags.windowOpen);
  EXPECT_EQ(g->feeding.esaSikakeNo, 2);
  EXPECT_TRUE(g->feeding.esaWin->isVisible());
  EXPECT_FLOAT_EQ(g->feeding.esaWin->getScale(), 0);
  EXPECT_FALSE(g->feeding.esaYesMenu->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_EQ(g->feeding.esaPict->getImageFile(), "back/Esa/Esa02.png");
  // The saved fullness of 40 out of 100 becomes a horizontal scale of 0.4. The vertical scale
  // stays 1, so the meter shrinks in length only.
  EXPECT_FLOAT_EQ(g->feeding.esaMeter2->getScaleX(), 0.4f);
  EXPECT_FLOAT_EQ(g->feeding.esaMeter2->getScaleY(), 1);

  run(kPopIn);
  EXPECT_FLOAT_EQ(g->feeding.esaWin->getScale(), 1);
  EXPECT_TRUE(foodWindowShown(*g));
}

// Follows one feeding through every place that holds its result: the count in memory, the save,
// the label, the gimmick's fullness, its animation and the window flags. They must agree after the
// single tap, with no further frames run.
TEST_F(GameWith, FeedingUsesOneFoodAndFillsTheGimmick) {
  GameScene* g = play({{"S0SIKAKE1", 1}, {"S0KUHUKU1", 0}, {"ESA", 3}});
  ASSERT_NE(g, nullptr);
  // A gimmick's figure carries the tag 1000 plus its number, so 1001 is gimmick 1. At fullness 0
  // it plays AnimeK01, and feeding must switch it to AnimeN01.
  auto* figure = dynamic_cast<engine::Armature*>(g->getChildByTag(1001));
  ASSERT_NE(figure, nullptr);
  ASSERT_EQ(figure->getCurrentMovementID(), "AnimeK01");
  g->feeding.openEsaWin(1);
  run(kPopIn);
  allEvents();

  g->feeding.tapEsaYES(nullptr);

  EXPECT_EQ(g->feeding.esaCnt, 2);
  EXPECT_EQ(saved("ESA"), 2);
  EXPECT_EQ(g->hud.esaLabel->getString(), "2");
  EXPECT_FLOAT_EQ(g->items.sikakeFull[1], 100);
  EXPECT_EQ(saved("S0KUHUKU1"), 100);
  EXPECT_EQ(figure->getCurrentMovementID(), "AnimeN01");
  EXPECT_TRUE(foodWindowHidden(*g));
  EXPECT_FALSE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->flags.windowOpen);
  EXPECT_FALSE(g->flags.tapLock);
  // The vectors are compared in order, so the power-up sound must come before the button sound and
  // no other may be among them.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/Powerup.ogg", "sound/Button.ogg"}));
}

// No S0KUHUKU0 is saved here, and an owned gimmick without that key counts as full, as the meter
// test further down shows for gimmick 3. Feeding still costs the last food, and the fullness stays
// at 100 instead of going past it.
TEST_F(GameWith, FeedingAFullGimmickStillUsesFood) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"ESA", 1}});
  ASSERT_NE(g, nullptr);
  g->feeding.openEsaWin(0);
  run(kPopIn);
  g->feeding.tapEsaYES(nullptr);
  EXPECT_EQ(g->feeding.esaCnt, 0);
  EXPECT_EQ(saved("ESA"), 0);
  EXPECT_FLOAT_EQ(g->items.sikakeFull[0], 100);
}

// The parameter is the saved food count, written to the save before the scene starts.
class NoFood : public GameWith, public ::testing::WithParamInterface<int> {};

// Without food the feed button swaps the food window for the no-food window; a negative
// saved count is no food either.
TEST_P(NoFood, FeedButtonOpensTheNoFoodWindow) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"S0KUHUKU0", 0}, {"ESA", GetParam()}});
  ASSERT_NE(g, nullptr);
  g->feeding.openEsaWin(0);
  run(kPopIn);

  g->feeding.tapEsaYES(nullptr);
  EXPECT_TRUE(foodWindowHidden(*g));
  EXPECT_TRUE(g->feeding.noEsaWin->isVisible());
  EXPECT_FLOAT_EQ(g->feeding.noEsaWin->getScale(), 0);
  EXPECT_TRUE(g->hud.winMask->isVisible());
  // The flag and the mask stay set across the swap, since one window replaces the other and the
  // board must not become free in between.
  EXPECT_TRUE(g->flags.windowOpen);
  EXPECT_FALSE(g->flags.tapLock);
  EXPECT_EQ(g->feeding.esaCnt, 0);  // a negative count from a save is none
  // The save keeps its old value, -4 included. The count is raised to 0 in memory, and the refused
  // feeding writes nothing back.
  EXPECT_EQ(saved("ESA"), GetParam());
  EXPECT_FLOAT_EQ(g->items.sikakeFull[0], 0);
  EXPECT_EQ(saved("S0KUHUKU0"), 0);

  // The no-food window has its own pop-in, and its close button is expected once that has run.
  run(kPopIn);
  EXPECT_TRUE(g->feeding.noEsaCloseMenu->isVisible());
  g->feeding.tapNoEsaClose(nullptr);
  EXPECT_FALSE(g->feeding.noEsaWin->isVisible());
  EXPECT_FALSE(g->feeding.noEsaCloseMenu->isVisible());
  EXPECT_FALSE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->flags.windowOpen);
}

// 0 is the plain empty case. -4 would pass a check that compares the count with zero for equality
// alone.
INSTANTIATE_TEST_SUITE_P(Counts, NoFood, ::testing::Values(0, -4));

// The opposite of feeding: food and fullness keep their loaded values of 5 and 20, while the
// window, mask and flag are cleared just as after a feeding.
TEST_F(GameWith, DoNotFeedChangesNothingButTheWindow) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"S0KUHUKU0", 20}, {"ESA", 5}});
  ASSERT_NE(g, nullptr);
  g->feeding.openEsaWin(0);
  run(kPopIn);
  g->feeding.tapEsaNO(nullptr);
  EXPECT_TRUE(foodWindowHidden(*g));
  EXPECT_FALSE(g->hud.winMask->isVisible());
  EXPECT_FALSE(g->flags.windowOpen);
  EXPECT_EQ(g->feeding.esaCnt, 5);
  EXPECT_FLOAT_EQ(g->items.sikakeFull[0], 20);
}

// Each way back to the board opens a level-up that waited, which keeps windowOpen set while
// it stands.
enum class Close { Feed, DoNotFeed, NoFoodClose };
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Close.
// It makes a failing case print its name instead of a raw value.
void PrintTo(Close c, std::ostream* os) {
  *os << (c == Close::Feed ? "Feed" : c == Close::DoNotFeed ? "DoNotFeed" : "NoFoodClose");
}

class DeferredLevelUp : public GameWith, public ::testing::WithParamInterface<Close> {};

// The experience is added while the food window is open, so the level-up may only be marked as
// pending. It has to open in the same call that closes the last window, without another frame.
TEST_P(DeferredLevelUp, OpensAtTheClose) {
  const Close how = GetParam();
  // The no-food case starts with 0 food, because the feed button leads to the no-food window only
  // then. The other two start with 2.
  GameScene* g = play({{"S0SIKAKE0", 1}, {"ESA", how == Close::NoFoodClose ? 0 : 2}});
  ASSERT_NE(g, nullptr);
  g->feeding.openEsaWin(0);
  run(kPopIn);
  g->moneyExp.addExpPoint(150);
  ASSERT_TRUE(g->flags.levelUpPending);
  ASSERT_FALSE(g->levelUp.levelUpAnime->isVisible());

  switch (how) {
    case Close::Feed: g->feeding.tapEsaYES(nullptr); break;
    case Close::DoNotFeed: g->feeding.tapEsaNO(nullptr); break;
    case Close::NoFoodClose:
      // This path has two steps. The first tap swaps windows and must leave the level-up waiting;
      // closing the second window releases it.
      g->feeding.tapEsaYES(nullptr);
      EXPECT_FALSE(
          g->levelUp.levelUpAnime->isVisible());  // still waiting behind the no-food window
      run(kPopIn);
      g->feeding.tapNoEsaClose(nullptr);
      break;
  }
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);
  // A lower bound, not an exact count, so the test does not depend on the number of confetti
  // nodes.
  EXPECT_EQ(g->getChildren().size() > 100, true);  // its confetti fell too
}

INSTANTIATE_TEST_SUITE_P(Closes, DeferredLevelUp,
                         ::testing::Values(Close::Feed, Close::DoNotFeed, Close::NoFoodClose));

// Sets one blocking flag at a time, taps both buttons and clears it again. The checks come after
// the loop, because one tap that got through would leave a lasting trace: less food or a closed
// window.
TEST_F(GameWith, FoodButtonsWaitForBlockingFlags) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"S0KUHUKU0", 0}, {"ESA", 2}});
  ASSERT_NE(g, nullptr);
  g->feeding.openEsaWin(0);
  run(kPopIn);
  // Pointers to members let one loop body set and clear four different flags. A new blocking flag
  // is covered by adding it to this list.
  for (bool neko::SceneFlags::*flag :
       {&neko::SceneFlags::newNekoWinOpen, &neko::SceneFlags::tapLock, &neko::SceneFlags::busyFlg,
        &neko::SceneFlags::tutorialFlg}) {
    g->flags.*flag = true;
    g->feeding.tapEsaYES(nullptr);
    g->feeding.tapEsaNO(nullptr);
    g->flags.*flag = false;
  }
  EXPECT_EQ(g->feeding.esaCnt, 2);
  EXPECT_TRUE(foodWindowShown(*g));
  EXPECT_TRUE(g->flags.windowOpen);
}

// The same tap is tried at two steps with the window left open in between. At 26 it is refused and
// the count stays 5; at 27 it feeds, moves the tour to 28 and ends the wait.
TEST_F(GameWith, DuringTheTourOnlyStep27Feeds) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"S0KUHUKU0", 0}, {"ESA", 5}});
  ASSERT_NE(g, nullptr);
  g->flags.tutorialFlg = true;
  g->tour.tutorialStep = 26;
  g->feeding.openEsaWin(0);
  run(kPopIn);
  g->feeding.tapEsaYES(nullptr);
  EXPECT_EQ(g->feeding.esaCnt, 5);

  g->tour.tutorialStep = 27;
  g->tour.tutorialWaitFlg = true;
  g->feeding.tapEsaYES(nullptr);
  EXPECT_EQ(g->feeding.esaCnt, 4);
  EXPECT_FLOAT_EQ(g->items.sikakeFull[0], 100);
  EXPECT_EQ(g->tour.tutorialStep, 28);
  EXPECT_FALSE(g->tour.tutorialWaitFlg);
  g->flags.tutorialFlg = false;
}

// Gimmicks are told apart by tag: figure 1000 + i, meter frame 2000 + i, meter fill 2100 + i.
// Adding meters twice checks that existing tags are not doubled, and removal must clear the whole
// range from 2000 to 2199.
TEST_F(GameWith, MetersForEveryOwnedGimmick) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"S0KUHUKU0", 40}, {"S0SIKAKE3", 1}});
  ASSERT_NE(g, nullptr);
  g->feeding.manpukuPush = true;
  g->feeding.addManpukuMeters();
  g->feeding.addManpukuMeters();  // never two meters for one gimmick

  for (int i : {0, 3}) {
    const engine::Node* figure = g->getChildByTag(1000 + i);
    ASSERT_NE(figure, nullptr);
    const engine::Vec2 m = g->items.sikakeMeterPos[0][static_cast<size_t>(i)];
    const engine::Size s = figure->getContentSize();
    auto* frame = dynamic_cast<engine::Sprite*>(g->getChildByTag(2000 + i));
    auto* fill = dynamic_cast<engine::Sprite*>(g->getChildByTag(2100 + i));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(frame->getImageFile(), "back/Meter1.png");
    EXPECT_EQ(fill->getImageFile(), "back/Meter2.png");
    EXPECT_EQ(frame->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(fill->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(frame->getLocalZOrder(), neko::z::kMeterFrame);
    EXPECT_EQ(fill->getLocalZOrder(), neko::z::kMeterFill);
    // The left-middle anchor makes x the frame's left end. For a figure 100 wide and 80 high, the
    // frame goes 50 to the left of the meter position and 40 + 20 = 60 above it.
    EXPECT_EQ(frame->getPosition(), engine::Vec2(m.x - s.width / 2, m.y + s.height / 2 + 20));
    EXPECT_EQ(fill->getPosition(), frame->getPosition() + engine::Vec2(1.5f, 0.5f));
    // Gimmick 0 has a saved 40 and shows 0.4. Gimmick 3 has no saved fullness and shows a full
    // meter.
    EXPECT_FLOAT_EQ(fill->getScaleX(), i == 0 ? 0.4f : 1.0f);
    EXPECT_FLOAT_EQ(fill->getScaleY(), 1);
  }
  int meters = 0;
  for (const engine::Node* n : g->getChildren()) {
    if (n->getTag() >= 2000 && n->getTag() < 2200) ++meters;
  }
  // Two owned gimmicks with a frame and a fill make 4. The second call to addManpukuMeters would
  // bring this to 8 if it added them again.
  EXPECT_EQ(meters, 4);

  // The meters were added directly and not through the button, so the pushed picture is set by
  // hand. Without it the check that removal restores the normal picture would prove nothing.
  g->hud.manpukuBtn->setTexture("back/ButtonManpuku_Push.png");
  g->feeding.removeManpukuMeters();
  EXPECT_FALSE(g->feeding.manpukuPush);
  EXPECT_EQ(g->hud.manpukuBtn->getImageFile(), "back/ButtonManpuku.png");
  for (const engine::Node* n : g->getChildren()) {
    EXPECT_FALSE(n->getTag() >= 2000 && n->getTag() < 2200) << n->getTag();
  }
}

// Comparing the number of children catches any added node, whatever its tag.
TEST_F(GameWith, NoGimmickNoMeter) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  const size_t before = g->getChildren().size();
  g->feeding.addManpukuMeters();
  EXPECT_EQ(g->getChildren().size(), before);
}

// Showing the meters at step 21 moves the tour to 22 but leaves it waiting, unlike the feeding at
// step 27, which ends the wait.
TEST_F(GameWith, MetersMoveTheWaitingTourOn) {
  GameScene* g = play({{"S0SIKAKE0", 1}});
  ASSERT_NE(g, nullptr);
  g->flags.tutorialFlg = true;
  g->tour.tutorialStep = 21;
  g->tour.tutorialWaitFlg = true;
  // The button is raised out of its usual order first, so that its return to kHud is a change the
  // test can see.
  g->hud.manpukuBtn->setLocalZOrder(53);
  g->feeding.addManpukuMeters();
  EXPECT_EQ(g->tour.tutorialStep, 22);
  EXPECT_TRUE(g->tour.tutorialWaitFlg);
  EXPECT_EQ(g->hud.manpukuBtn->getLocalZOrder(), neko::z::kHud);
  g->flags.tutorialFlg = false;
}

}  // namespace
}  // namespace progress_test
