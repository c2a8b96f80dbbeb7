// EXP and the reputation level: the level-up arithmetic, what is saved, the bar, the
// deferred level-up, the top level, and the EXP bonus of the owned items.
#include <gtest/gtest.h>

#include <cmath>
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

// One row of the level arithmetic: the level and EXP put in the save, the amount gained, then the
// expected state in memory, in the store and on screen.
struct Gain {
  const char* name;
  int level;
  int exp;
  float amount;
  int wantLevel;
  float wantExp;
  // Kept apart from wantExp because the two can differ: the store holds whole numbers, and on
  // reaching level 99 it gets 146000 whatever is left over in memory.
  int wantSavedExp;
  float wantRatio;
  bool levelUp;
};
// GoogleTest finds this overload through the namespace of Gain, so it must stay beside the struct;
// a failing row is then reported by its name.
void PrintTo(const Gain& c, std::ostream* os) { *os << c.name; }

// GameWith is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LevelArithmetic : public GameWith, public ::testing::WithParamInterface<Gain> {};

TEST_P(LevelArithmetic, GainGivesLevelExpSaveAndBar) {
  const Gain& c = GetParam();
  GameScene* g = play({{"HYOBAN", c.level}, {"EXP", c.exp}});
  ASSERT_NE(g, nullptr);
  // A window already open would defer the level-up window, and the visibility and windowOpen
  // checks below would then fail for rows that gain a level.
  ASSERT_FALSE(g->flags.windowOpen);

  g->moneyExp.addExpPoint(c.amount);

  EXPECT_EQ(g->moneyExp.hyobanLevel, c.wantLevel);
  EXPECT_FLOAT_EQ(g->moneyExp.expPoint, c.wantExp);
  EXPECT_EQ(saved("EXP"), c.wantSavedExp);
  EXPECT_EQ(saved("HYOBAN", 1), c.wantLevel);
  // The ratio is EXP over the need of the level just reached, not of the starting one: 250 left at
  // level 4 gives 250 / 550. At level 99 the bar is full whatever expPoint holds.
  EXPECT_NEAR(g->hud.expBar->getScaleX(), c.wantRatio, 1e-6);
  EXPECT_FLOAT_EQ(g->hud.expBar->getScaleY(), 1);
  EXPECT_EQ(g->hud.levelLabel->getString(), std::to_string(c.wantLevel));
  EXPECT_EQ(g->moneyExp.entryPrice, c.wantLevel * 100);
  EXPECT_EQ(g->cats.raikyakuSpd, 250 - g->cats.raikyakuSpdUp - c.wantLevel);
  EXPECT_EQ(g->levelUp.levelUpAnime->isVisible(), c.levelUp);
  EXPECT_EQ(g->flags.windowOpen, c.levelUp);
  if (c.levelUp) {
    // The old level is the one before the whole gain, not before its last step: 1000 EXP from
    // level 1 must leave 1 here, not 3. Rows without a level-up make no claim about it.
    EXPECT_EQ(g->moneyExp.oldHyobanLevel, c.level);
  }
}

// Each level's need is subtracted in turn, and meeting it exactly is enough. ThreeLevelsAtOnce:
// 1000 - 150 - 250 - 350 leaves 250 at level 4, short of its 550. CarriesSavedExp: 600 + 100 - 650
// leaves 50 at level 6. HugeGainStopsAtTheTop: levels 1 to 98 need 5604750 together, and the rest
// stays in expPoint because no further level can take it. The lambda turns the row names into test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Gains, LevelArithmetic,
    ::testing::Values(
        Gain{"ExactlyOneLevel", 1, 0, 150, 2, 0, 0, 0, true},
        Gain{"JustShort", 1, 0, 149, 1, 149, 149, 149.0f / 150, false},
        Gain{"ThreeLevelsAtOnce", 1, 0, 1000, 4, 250, 250, 250.0f / 550, true},
        Gain{"CarriesSavedExp", 5, 600, 100, 6, 50, 50, 50.0f / 1000, true},
        Gain{"FractionDroppedWhenSaved", 1, 0, 10.75f, 1, 10.75f, 10, 10.75f / 150, false},
        Gain{"ReachesTheTop", 98, 145000, 1000, 99, 0, 146000, 1, true},
        Gain{"HugeGainStopsAtTheTop", 1, 0, 1e7f, 99, 1e7f - 5604750, 146000, 1, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameWith, LevelUpWindowShowsLevelsAndFeesBeforeAndAfter) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->hud.manpukuBtn->setTexture("back/ButtonManpuku_Push.png");  // the button was being held
  g->moneyExp.addExpPoint(1000);
  // The level-up itself puts the released picture back, in the same call and before any frame
  // runs.
  EXPECT_EQ(g->hud.manpukuBtn->getImageFile(), "back/ButtonManpuku.png");
  EXPECT_FLOAT_EQ(g->levelUp.levelUpAnime->getScale(), 0);  // the pop-in starts from nothing
  for (engine::Label* l : g->levelUp.levelUpLabel) EXPECT_FALSE(l->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());

  // The pop-in takes 0.1 s; the extra frame lets the step after it show the labels and the close
  // button, which stay hidden until then.
  run(0.1 + 1.0 / 60);
  EXPECT_FLOAT_EQ(g->levelUp.levelUpAnime->getScale(), 1);
  EXPECT_TRUE(g->levelUp.levelUpCloseMenu->isVisible());
  // Pairs of before and after, in label order: the even index holds the old value, the odd one the
  // new. The fee is 100 per level, so going from 1 to 4 shows 100 and 400.
  const char* want[6] = {"1", "4", "100", "400", "1", "4"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(g->levelUp.levelUpLabel[i]->isVisible());
    EXPECT_EQ(g->levelUp.levelUpLabel[i]->getString(), want[i]) << i;
  }
}

TEST_F(GameWith, LevelUpWindowIsBuiltHiddenAroundItsAnimation) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  const engine::Armature* anime = g->levelUp.levelUpAnime;
  ASSERT_NE(anime, nullptr);
  EXPECT_FALSE(anime->isVisible());
  EXPECT_EQ(anime->getArmatureName(), "LevelUP");
  EXPECT_EQ(anime->getCurrentMovementID(), "LevelUP");
  EXPECT_EQ(anime->getLocalZOrder(), neko::z::kLevelUp);
  const float w = g->geometry.visibleSize.width;
  EXPECT_EQ(anime->getPosition(), engine::Vec2(w / 2, g->geometry.winCenterY));

  const float h = anime->getContentSize().height;
  // The expected places below are worked out from this height, so an animation without a size
  // could agree with them and prove nothing.
  ASSERT_GT(h, 0);
  const float top = g->geometry.winCenterY + h / 2;
  const float rows[3] = {top - 210, top - 285, top - 360};
  for (size_t i = 0; i < 6; ++i) {
    const engine::Label* l = g->levelUp.levelUpLabel[i];
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(l->getLocalZOrder(), neko::z::kLevelUpParts);
    EXPECT_FLOAT_EQ(l->getFontSize(), 25);
    // Two columns by three rows, filled row by row: label 3 has i % 2 = 1 and i / 2 = 1, so it
    // sits at w / 2 + 130 in the second row, top - 285.
    EXPECT_EQ(l->getPosition(), engine::Vec2(i % 2 == 0 ? w / 2 - 20 : w / 2 + 130, rows[i / 2]))
        << i;
  }
  EXPECT_FALSE(g->levelUp.levelUpCloseMenu->isVisible());
  EXPECT_EQ(g->levelUp.levelUpCloseMenu->getLocalZOrder(), neko::z::kLevelUpParts);
  const auto* close =
      dynamic_cast<engine::MenuItemImage*>(g->levelUp.levelUpCloseMenu->getChildren().at(0));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->getHandlerName(), "tapLevelUpClose");
  EXPECT_EQ(close->getPosition(), engine::Vec2(w / 2, g->geometry.winCenterY - h / 2 + 75));
}

TEST_F(GameWith, TopLevelTakesNoMoreExp) {
  GameScene* g = play({{"HYOBAN", 99}, {"EXP", 146000}});
  ASSERT_NE(g, nullptr);
  const size_t before = g->getChildren().size();
  // The 7 is a marker that differs from the 146000 in memory, so any write of EXP during the gain
  // would show.
  store().setIntegerForKey("EXP", 7);  // a save here would overwrite it
  EXPECT_TRUE(store().flush());

  g->moneyExp.addExpPoint(500);

  EXPECT_EQ(g->moneyExp.hyobanLevel, 99);
  EXPECT_FLOAT_EQ(g->moneyExp.expPoint, 146000);
  EXPECT_EQ(saved("EXP"), 7);
  EXPECT_EQ(g->getChildren().size(), before);  // no floating number either
  EXPECT_FLOAT_EQ(g->hud.expBar->getScaleX(), 1);
}

TEST_F(GameWith, ExpNumberFloatsOverTheBar) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->moneyExp.addExpPoint(42.9f);
  engine::Label* number = nullptr;
  // The number is found by its layer and its text. 42.9 must read "+42", cut and not rounded, and
  // it stays below the 150 of level 1, so no level-up gets in the way.
  for (engine::Node* n : childrenAtZ(*g, 12)) {
    if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == "+42") number = l;
  }
  ASSERT_NE(number, nullptr);
  const engine::Size bar = g->hud.expBar->getContentSize();
  // The centre is taken from the bar's content size without its scaleX, so the number's place does
  // not follow how full the bar is.
  EXPECT_FLOAT_EQ(number->getPositionX(), g->hud.expBar->getPositionX() + bar.width / 2);
  EXPECT_FLOAT_EQ(number->getPositionY(), g->hud.expBar->getPositionY() + bar.height / 2);
}

// A level the table does not cover must never be read past its ends.
TEST_F(GameWith, ExpTableIsNeverReadOutsideItsEntries) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->moneyExp.expNeeded(1), 150);
  EXPECT_FLOAT_EQ(g->moneyExp.expNeeded(98), 146000);
  // Levels below 1 use the first entry and levels above 98 the last one, since 98 is the last
  // level that can be left.
  EXPECT_FLOAT_EQ(g->moneyExp.expNeeded(0), 150);
  EXPECT_FLOAT_EQ(g->moneyExp.expNeeded(-7), 150);
  EXPECT_FLOAT_EQ(g->moneyExp.expNeeded(99), 146000);
  EXPECT_FLOAT_EQ(g->moneyExp.expNeeded(100000), 146000);

  g->moneyExp.hyobanLevel = 250;  // beyond the top: nothing happens
  g->moneyExp.addExpPoint(10);
  EXPECT_EQ(g->moneyExp.hyobanLevel, 250);

  g->moneyExp.hyobanLevel = 0;  // below the bottom: counts from level 1
  g->moneyExp.expPoint = 0;
  g->moneyExp.addExpPoint(150);
  // Level 0 is raised to 1 before the gain counts; a plain increment from 0 would end at 1.
  EXPECT_EQ(g->moneyExp.hyobanLevel, 2);
  EXPECT_FLOAT_EQ(g->moneyExp.expPoint, 0);
}

TEST_F(GameWith, NotANumberGainChangesNothing) {
  GameScene* g = play({{"EXP", 20}});
  ASSERT_NE(g, nullptr);
  // Every comparison with NaN is false, and a sum with it stays NaN, so one such gain let through
  // would spoil expPoint for all later ones.
  g->moneyExp.addExpPoint(std::nanf(""));
  EXPECT_FLOAT_EQ(g->moneyExp.expPoint, 20);
  EXPECT_EQ(saved("EXP"), 20);
}

TEST_F(GameWith, LevelUpWaitsWhileAWindowIsOpen) {
  GameScene* g = play({{"S0SIKAKE0", 1}, {"ESA", 3}});
  ASSERT_NE(g, nullptr);
  g->feeding.openEsaWin(0);
  run(0.2);

  g->moneyExp.addExpPoint(150);
  // Level, fee and speed change at once; the window waits.
  EXPECT_EQ(g->moneyExp.hyobanLevel, 2);
  EXPECT_EQ(g->hud.levelLabel->getString(), "2");
  EXPECT_EQ(g->moneyExp.entryPrice, 200);
  EXPECT_TRUE(g->flags.levelUpPending);
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible());

  // Closing the feeding window is what picks up the pending flag. The level-up window opens within
  // this call, as no frame runs before the checks.
  g->feeding.tapEsaNO(nullptr);
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->flags.windowOpen);  // the level-up window that opened is modal in its turn
}

TEST_F(GameWith, LevelUpWaitsWhileTheNewCatWindowShows) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  // This flag alone must hold the window back; windowOpen is not set here.
  g->flags.newNekoWinOpen = true;
  g->moneyExp.addExpPoint(150);
  EXPECT_TRUE(g->flags.levelUpPending);
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible());
}

TEST_F(GameWith, ASecondLevelUpWhileTheWindowStandsWaitsForItsClose) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->moneyExp.addExpPoint(150);
  ASSERT_TRUE(g->flags.windowOpen);
  // 250 is exactly the need of level 2, and the first gain left 0 over, so the level becomes 3
  // with nothing remaining.
  g->moneyExp.addExpPoint(250);
  EXPECT_EQ(g->moneyExp.hyobanLevel, 3);
  EXPECT_TRUE(g->flags.levelUpPending);
  run(0.2);
  EXPECT_EQ(g->levelUp.levelUpLabel[1]->getString(), "2");  // still the first level-up

  // Closing the first shows the second at once, not at some later window's close.
  g->levelUp.tapLevelUpClose(nullptr);
  EXPECT_FALSE(g->flags.levelUpPending);
  EXPECT_TRUE(g->flags.windowOpen);
  EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
  // The labels are shown only after the pop-in, so the second window needs its own run. Its old
  // level is 2, where the first one ended, not the 1 the game began with.
  run(0.2);
  EXPECT_EQ(g->levelUp.levelUpLabel[0]->getString(), "2");
  EXPECT_EQ(g->levelUp.levelUpLabel[1]->getString(), "3");
  g->levelUp.tapLevelUpClose(nullptr);
  EXPECT_FALSE(g->flags.windowOpen);
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible());
}

TEST_F(GameWith, ClosingTheLevelUpWindow) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->moneyExp.addExpPoint(150);
  run(0.2);
  // Reading the events also empties the queue, so the loop below sees only what the close causes.
  allEvents();

  g->levelUp.tapLevelUpClose(nullptr);

  EXPECT_FALSE(g->flags.windowOpen);
  EXPECT_FALSE(g->flags.tapLock);
  EXPECT_FALSE(g->levelUp.levelUpAnime->isVisible());
  EXPECT_FALSE(g->levelUp.levelUpCloseMenu->isVisible());
  EXPECT_FALSE(g->hud.winMask->isVisible());
  for (engine::Label* l : g->levelUp.levelUpLabel) EXPECT_FALSE(l->isVisible());
  bool music = false;
  bool interstitial = false;
  // Both results are assigned, not accumulated, so the last matching event decides: the last music
  // started must be the looping main track, and the last native call the interstitial.
  for (const nlohmann::json& e : allEvents()) {
    if (e.value("type", "") == "music" && e.value("action", "") == "play") {
      music = e.value("path", "") == "sound/main.ogg" && e.value("loop", false);
    }
    if (e.value("type", "") == "native") {
      interstitial = e.value("method", "") == "onLaunchInterstitial";
    }
  }
  EXPECT_TRUE(music);
  EXPECT_TRUE(interstitial);
}

TEST_F(GameWith, LevelUpStopsTheMusicAndPlaysItsSound) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  allEvents();
  g->moneyExp.addExpPoint(150);
  bool stopped = false;
  std::vector<std::string> effects;
  for (const nlohmann::json& e : allEvents()) {
    // Here a single stop anywhere is enough, while the list of effects must match exactly, so a
    // second sound would fail the test.
    stopped = stopped || (e.value("type", "") == "music" && e.value("action", "") == "stop");
    if (e.value("type", "") == "sound") effects.push_back(e.value("path", ""));
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(effects, std::vector<std::string>{"sound/Levelup.ogg"});
}

TEST_F(GameWith, CloseHandlerWaitsForBlockingFlags) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->moneyExp.addExpPoint(150);
  run(0.2);
  // Each flag is set alone and cleared again, so each is shown to block the close by itself. The
  // refused close leaves the window standing for the next round.
  for (bool neko::SceneFlags::*flag : {&neko::SceneFlags::newNekoWinOpen,
                                       &neko::SceneFlags::tapLock, &neko::SceneFlags::busyFlg}) {
    g->flags.*flag = true;
    g->levelUp.tapLevelUpClose(nullptr);
    EXPECT_TRUE(g->levelUp.levelUpAnime->isVisible());
    g->flags.*flag = false;
  }
}

struct Owned {
  const char* name;
  std::array<int, 6> sousyoku;
  std::array<int, 3> kanban;
  float want;
};
void PrintTo(const Owned& c, std::ostream* os) { *os << c.name; }

class PlusExp : public GameWith, public ::testing::WithParamInterface<Owned> {};

TEST_P(PlusExp, BonusOfOwnedItems) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  // The flags are written directly, past the shop, so the bonus must be recomputed by hand;
  // plusExpPoint is a stored value.
  g->items.sousyokuFlg = GetParam().sousyoku;
  g->items.kanbanFlg = GetParam().kanban;
  g->moneyExp.setPlusExpPoint();
  EXPECT_FLOAT_EQ(g->moneyExp.plusExpPoint, GetParam().want);
}

// Decorations add up, but only the best signboard counts: {1, 0, 1} gives 250, not 50 + 250.
// DecorationsAndSignboard is 5 + 10 + 50 = 65. The 10 of Nothing applies only when nothing is
// owned, so the sixth decoration alone gives 40, not 50. Everything is 105 for all decorations
// plus 250.
INSTANTIATE_TEST_SUITE_P(
    Items, PlusExp,
    ::testing::Values(Owned{"Nothing", {}, {}, 10}, Owned{"BestSignboardOnly", {}, {1, 0, 1}, 250},
                      Owned{"SignboardOne", {}, {0, 1, 0}, 150},
                      Owned{"DecorationsAndSignboard", {1, 1, 0, 0, 0, 0}, {1, 0, 0}, 65},
                      Owned{"DecorationsReplaceNothing", {0, 0, 0, 0, 0, 1}, {}, 40},
                      Owned{"Everything", {1, 1, 1, 1, 1, 1}, {1, 1, 1}, 355}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace progress_test
