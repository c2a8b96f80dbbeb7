// Touches on the board: the full-stomach button, a tap on a gimmick, the banner, the gates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/sprite.h"
#include "game/scene/draw_order.h"
#include "loop_fixture.h"

namespace loop_test {
namespace {

using engine::TouchPhase;

class Touch : public LoopRun {
 protected:
  // Writes ownership into the save before the game starts, so the gimmicks are set up from it as
  // in a real launch. The sound log is emptied last, which lets a test compare its own sounds
  // exactly. A failed start returns nullptr for the caller's ASSERT.
  neko::GameScene* playOwning(const std::vector<int>& owned) {
    std::map<std::string, engine::StoreValue> save;
    for (int i : owned) save["S0SIKAKE" + std::to_string(i)] = 1;
    neko::GameScene* g = play(save);
    if (g != nullptr) clearVisitors();
    events("sound");
    return g;
  }
  // Finds the gimmick by tag, so it has to be on the board. If it is missing, the expectation
  // fails and the origin is returned, as a fatal ASSERT cannot be used in a function with a
  // result.
  engine::Vec2 gimmick(int i) const {
    const engine::Node* g = game_->getChildByTag(neko::kTagSikake + i);
    EXPECT_NE(g, nullptr) << "gimmick " << i;
    return g != nullptr ? centre(g) : engine::Vec2{};
  }
  // Counts the frames' tag range alone; the fill of a meter has a tag in another range, so a meter
  // made of both counts once.
  int meters() const {
    int n = 0;
    for (engine::Node* child : game_->getChildren()) {
      const int tag = child->getTag();
      if (tag >= neko::kTagMeterFrame && tag < neko::kTagMeterFrame + neko::kSikakeSlots) ++n;
    }
    return n;
  }
  // A point on the board that no node listens to.
  engine::Vec2 emptySpot() const { return {240, game_->geometry.visibleSize.height - 5}; }
};

TEST_F(Touch, HoldingTheFullStomachButtonShowsTheMetersUntilTheTouchEnds) {
  ASSERT_NE(playOwning({0, 3}), nullptr);
  const engine::Vec2 button = centre(game_->hud.manpukuBtn);
  touch(TouchPhase::Began, {button});
  EXPECT_TRUE(game_->feeding.manpukuPush);
  EXPECT_EQ(game_->hud.manpukuBtn->getImageFile(), "back/ButtonManpuku_Push.png");
  EXPECT_EQ(meters(), 2);
  // Meter tags go by gimmick number, not by position among the owned ones: the second meter here
  // carries offset 3.
  EXPECT_NE(game_->getChildByTag(neko::kTagMeterFill + 3), nullptr);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
  // Further touches are ignored while the button is held.
  touch(TouchPhase::Began, {button});
  EXPECT_EQ(meters(), 2);

  // The release over a gimmick only takes the meters away.
  touch(TouchPhase::Ended, {gimmick(0)});
  EXPECT_FALSE(game_->feeding.manpukuPush);
  EXPECT_EQ(game_->hud.manpukuBtn->getImageFile(), "back/ButtonManpuku.png");
  EXPECT_EQ(meters(), 0);
  EXPECT_EQ(game_->getChildByTag(neko::kTagMeterFill + 3), nullptr);
  EXPECT_FALSE(game_->flags.windowOpen);
  // The next tap opens the food window.
  tap(gimmick(0));
  EXPECT_TRUE(game_->flags.windowOpen);
}

TEST_F(Touch, TwoFingersOnTheButtonShowOneSetOfMeters) {
  ASSERT_NE(playOwning({1}), nullptr);
  const engine::Vec2 button = centre(game_->hud.manpukuBtn);
  // Both points arrive in one event and both lie on the button, so the second has to meet the
  // state that the first has just set.
  touch(TouchPhase::Began, {button, button + engine::Vec2{1, 0}});
  EXPECT_EQ(meters(), 1);
  touch(TouchPhase::Ended, {emptySpot()});
  EXPECT_EQ(meters(), 0);
  // Had two fills been made under the same tag, removing one by tag would leave the other to be
  // found here.
  EXPECT_EQ(game_->getChildByTag(neko::kTagMeterFill + 1), nullptr);
}

TEST_F(Touch, WithNoGimmickOwnedTheButtonShowsNoMeterAndTheReleaseRestoresIt) {
  ASSERT_NE(playOwning({}), nullptr);
  touch(TouchPhase::Began, {centre(game_->hud.manpukuBtn)});
  EXPECT_TRUE(game_->feeding.manpukuPush);
  EXPECT_EQ(meters(), 0);
  // The button's picture and the flag have to be restored even when there is no meter to take
  // away.
  touch(TouchPhase::Ended, {emptySpot()});
  EXPECT_FALSE(game_->feeding.manpukuPush);
  EXPECT_EQ(game_->hud.manpukuBtn->getImageFile(), "back/ButtonManpuku.png");
}

TEST_F(Touch, ATapOnAGimmickOpensItsFoodWindow) {
  ASSERT_NE(playOwning({0, 2, 5}), nullptr);
  tap(gimmick(5));
  EXPECT_TRUE(game_->flags.windowOpen);
  EXPECT_EQ(game_->feeding.esaSikakeNo, 5);
  // Opening the window must not keep the tap lock.
  EXPECT_FALSE(game_->flags.tapLock);
  ASSERT_NE(game_->feeding.esaWin, nullptr);
  EXPECT_TRUE(game_->feeding.esaWin->isVisible());
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
  // While it is open, board taps do nothing.
  tap(gimmick(2));
  // Still the first gimmick's number: the second tap was ignored and did not switch the open
  // window.
  EXPECT_EQ(game_->feeding.esaSikakeNo, 5);
  touch(TouchPhase::Began, {centre(game_->hud.manpukuBtn)});
  EXPECT_FALSE(game_->feeding.manpukuPush);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(Touch, TheFirstTouchOnAGimmickWins) {
  ASSERT_NE(playOwning({0, 2}), nullptr);
  // The order of the touches decides, not the gimmick's number: the empty spot is passed over, and
  // gimmick 2 comes before gimmick 0 in the list.
  touch(TouchPhase::Ended, {emptySpot(), gimmick(2), gimmick(0)});
  EXPECT_TRUE(game_->flags.windowOpen);
  EXPECT_EQ(game_->feeding.esaSikakeNo, 2);
}

TEST_F(Touch, ATapBesideTheGimmicksOpensNothingAndLeavesNoLock) {
  ASSERT_NE(playOwning({0}), nullptr);
  tap(emptySpot());
  EXPECT_FALSE(game_->flags.windowOpen);
  // A tap that hits nothing must leave the lock open as well, or the board would stay dead after
  // it.
  EXPECT_FALSE(game_->flags.tapLock);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(Touch, GatesKeepTouchesFromTheBoard) {
  struct Gate {
    const char* name;
    // A pointer to member lets one loop set and clear a different flag in each round.
    bool neko::SceneFlags::*flag;
    // False for `tapLock` alone: that flag stops the tap on a gimmick but not the press of the
    // full-stomach button.
    bool blocksPress;
  };
  const Gate gates[] = {{"windowOpen", &neko::SceneFlags::windowOpen, true},
                        {"newNekoWinOpen", &neko::SceneFlags::newNekoWinOpen, true},
                        {"busyFlg", &neko::SceneFlags::busyFlg, true},
                        {"dougaPlaying", &neko::SceneFlags::dougaPlaying, true},
                        {"tapLock", &neko::SceneFlags::tapLock, false}};
  ASSERT_NE(playOwning({0}), nullptr);
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    game_->flags.*g.flag = true;
    touch(TouchPhase::Began, {centre(game_->hud.manpukuBtn)});
    EXPECT_EQ(game_->feeding.manpukuPush, !g.blocksPress);
    // Ends the hold while the gate is still set, which shows that the release is handled even
    // under `tapLock`.
    if (game_->feeding.manpukuPush) touch(TouchPhase::Ended, {emptySpot()});
    EXPECT_FALSE(game_->feeding.manpukuPush);
    EXPECT_EQ(meters(), 0);
    // A number that no gimmick has, so any tap that gets through would change it.
    game_->feeding.esaSikakeNo = -1;
    touch(TouchPhase::Ended, {gimmick(0)});
    EXPECT_EQ(game_->feeding.esaSikakeNo, -1);
    // Cleared before the next check, since in the first round the gate is `windowOpen` itself and
    // the check would see the test's own value.
    game_->flags.*g.flag = false;
    EXPECT_FALSE(game_->flags.windowOpen);
  }
}

TEST_F(Touch, DuringTheTourOnlyItsFullStomachStepTakesThePress) {
  ASSERT_NE(playOwning({0}), nullptr);
  game_->flags.tutorialFlg = true;
  // The press needs both the step and the wait flag. First the step is right without the flag,
  // then the flag is set at the wrong step, and neither may start a hold.
  game_->tour.tutorialStep = 21;
  game_->tour.tutorialWaitFlg = false;
  touch(TouchPhase::Began, {centre(game_->hud.manpukuBtn)});
  EXPECT_FALSE(game_->feeding.manpukuPush);
  game_->tour.tutorialStep = 20;
  game_->tour.tutorialWaitFlg = true;
  touch(TouchPhase::Began, {centre(game_->hud.manpukuBtn)});
  EXPECT_FALSE(game_->feeding.manpukuPush);

  // `tutorialWaitFlg` is still true from the case above, so now both conditions are met.
  game_->tour.tutorialStep = 21;
  touch(TouchPhase::Began, {centre(game_->hud.manpukuBtn)});
  EXPECT_TRUE(game_->feeding.manpukuPush);
  EXPECT_EQ(meters(), 1);
  EXPECT_EQ(game_->tour.tutorialStep, 22);
  // The press itself is silent; the only sound is the tour's page closing.
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
  // A tour's touch end does not reach the board: it is the tour's next tap, which takes the
  // meters away, and opens no food window.
  touch(TouchPhase::Ended, {gimmick(0)});
  EXPECT_FALSE(game_->feeding.manpukuPush);
  EXPECT_EQ(meters(), 0);
  EXPECT_FALSE(game_->flags.windowOpen);
  // One press and one release move the tour on by two steps, from 21 to 23.
  EXPECT_EQ(game_->tour.tutorialStep, 23);
}

TEST_F(Touch, AtTheToursFeedingStepATapOnTheFirstGimmickOpensItsFoodWindow) {
  ASSERT_NE(playOwning({0}), nullptr);
  game_->flags.tutorialFlg = true;
  game_->tour.tutorialStep = 26;
  // A tap beside the gimmick must neither open the window nor move the tour on; the step stays at
  // 26.
  tap(emptySpot());
  EXPECT_FALSE(game_->flags.windowOpen);
  EXPECT_EQ(game_->tour.tutorialStep, 26);
  tap(gimmick(0));
  EXPECT_TRUE(game_->flags.windowOpen);
  EXPECT_EQ(game_->feeding.esaSikakeNo, 0);
  EXPECT_EQ(game_->tour.tutorialStep, 27);
  // Gimmick 0 has the bare base tag, as its offset is 0. It has to stand in the gimmicks' normal
  // layer once the step is done.
  EXPECT_EQ(game_->getChildByTag(neko::kTagSikake)->getLocalZOrder(), neko::z::kSikake);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sound/Button.ogg"});
}

TEST_F(Touch, TheVisibleBannerTakesTheTapBeforeTheBoard) {
  ASSERT_NE(playOwning({0}), nullptr);
  // The banner comes from the server; a stand-in lies over gimmick 0 here.
  auto banner = engine::Sprite::create("back/mask.png");
  banner->setPosition(gimmick(0));
  game_->online.bannerSprite = game_->addChild(std::move(banner), 33, neko::kTagBanner);
  game_->online.bannerLinkUrl = "https://nekoyashiki.example/banner";
  // Empties the log of native calls, so that the single call expected below can come only from the
  // banner.
  events("native");

  game_->online.bannerSprite->setVisible(false);
  tap(gimmick(0));
  EXPECT_TRUE(game_->flags.windowOpen);  // a hidden banner lets the tap through
  // The window is closed by hand, because an open one would block the next tap and hide whether
  // the banner took it.
  game_->flags.windowOpen = false;
  game_->feeding.esaWin->setVisible(false);

  game_->online.bannerSprite->setVisible(true);
  events("sound");
  tap(gimmick(0));
  EXPECT_FALSE(game_->flags.windowOpen);
  const std::vector<nlohmann::json> calls = events("native");
  // Fatal, as the lines below read the first element.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value("method", ""), "onOpenURL");
  EXPECT_EQ(calls[0]["args"], nlohmann::json::array({"https://nekoyashiki.example/banner"}));

  // While the new-cat window shows, the banner does not take it.
  game_->flags.newNekoWinOpen = true;
  tap(gimmick(0));
  // The log was emptied when `calls` was read, so an empty result means that this tap opened no
  // link.
  EXPECT_TRUE(events("native").empty());
}

}  // namespace
}  // namespace loop_test
