// Numbers from saves stay in range through every operation applied to them: each row saves
// extreme values, starts the game and applies what play applies (gains, gifts, drawing).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/core/sprite.h"
#include "engine/services/image.h"
#include "game/data/limits.h"
#include "startup_fixture.h"

namespace startup_test {

TEST_F(GameRun, ExtremeSavedNumbersStayInRange) {
  using Save = std::vector<std::pair<std::string, int>>;
  struct Row {
    const char* what;
    Save save;
    std::function<void(neko::GameScene&)> check;
  };
  const Row rows[] = {
      {"EXP at INT_MIN: none, and the next gain levels up",
       {{"EXP", INT_MIN}},
       [](neko::GameScene& g) {
         EXPECT_EQ(g.moneyExp.expPoint, 0);
         EXPECT_EQ(g.hud.expBar->getScaleX(), 0);
         g.moneyExp.addExpPoint(150);
         EXPECT_EQ(g.moneyExp.hyobanLevel, 2);
       }},
      {"EXP at INT_MAX: a full bar, levels still rise",
       {{"EXP", INT_MAX}},
       [](neko::GameScene& g) {
         EXPECT_EQ(g.moneyExp.expPoint, static_cast<float>(neko::kMaxLoadedExp));
         EXPECT_EQ(g.hud.expBar->getScaleX(), 1);
         g.moneyExp.addExpPoint(1);
         EXPECT_EQ(g.moneyExp.hyobanLevel, neko::kMaxLevel);
       }},
      {"food at INT_MIN counts as none",
       {{"ESA", INT_MIN}},
       [](neko::GameScene& g) { EXPECT_EQ(g.feeding.esaCnt, 0); }},
      {"fullness outside 0..100",
       {{"S0KUHUKU0", INT_MIN}, {"S0KUHUKU1", INT_MAX}},
       [](neko::GameScene& g) {
         EXPECT_EQ(g.items.sikakeFull[0], 0);
         EXPECT_EQ(g.items.sikakeFull[1], 100);
       }},
      {"money at INT_MAX: a gain keeps it",
       {{"MONEY", INT_MAX}},
       [](neko::GameScene& g) {
         g.moneyExp.addMoney(9900);
         EXPECT_EQ(g.moneyExp.money, INT_MAX);
       }},
      {"money at INT_MIN: a gain adds",
       {{"MONEY", INT_MIN}},
       [](neko::GameScene& g) {
         g.moneyExp.addMoney(100);
         EXPECT_EQ(g.moneyExp.money, INT_MIN + 100);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    launch();
    store().setIntegerForKey("TUTORIAL", 1);
    for (const auto& [key, value] : row.save) store().setIntegerForKey(key, value);
    ASSERT_TRUE(store().flush());
    neko::GameScene* game = runToGame();
    ASSERT_NE(game, nullptr);
    row.check(*game);
  }
}

// Food gifts: at most 99, a count above that kept, no sum past the int's range.
TEST(ExtremeNumbers, FoodGiftsNeverOverflowOrLowerTheCount) {
  const struct {
    int held, more, after;
  } rows[] = {{0, 10, 10}, {95, 10, 99},           {99, 10, 99},      {150, 10, 150},
              {-5, 10, 5}, {INT_MAX, 10, INT_MAX}, {90, INT_MAX, 99}, {INT_MIN, 10, INT_MIN + 10}};
  for (const auto& r : rows) {
    EXPECT_EQ(neko::withMoreFood(r.held, r.more), r.after) << r.held << " + " << r.more;
  }
}

// A node scaled far past any screen (or to no number at all) is drawn without a coordinate
// leaving the range the renderer computes in.
TEST_F(GameRun, AbsurdScalesDrawWithoutOverflow) {
  neko::GameScene* game = start();
  ASSERT_NE(game, nullptr);
  engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
  ASSERT_NE(renderer, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float sx : {-1e12f, 1e12f, -2147483648.0f, nan, 1e38f}) {
    SCOPED_TRACE(sx);
    game->hud.expBar->setScale(sx, 1);
    renderer->draw(*engine::Director::getInstance().getRunningScene());
    game->hud.expBar->setScale(sx, sx);
    renderer->draw(*engine::Director::getInstance().getRunningScene());
    engine::Image frame;
    EXPECT_TRUE(renderer->readPixels(frame));
  }
}

}  // namespace startup_test
