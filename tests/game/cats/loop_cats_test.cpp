// The cat kinds: the weighted choice, the divisors by level, discovery; the spawn tick, its
// interval and its guards.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/services/random.h"
#include "engine/services/store.h"
#include "loop_fixture.h"

namespace loop_test {
namespace {

using Cats = LoopRun;

// The draws use one fixed seed, so every run gives the same counts. With 200,000 draws the
// standard error of a share near 0.7 is about 0.001, so the tolerance of 0.005 leaves some five of
// them.
TEST_F(Cats, KindZeroIsAbout70PercentOfTheVisitorsAtLevelOne) {
  ASSERT_NE(play(), nullptr);
  engine::Director::getInstance().random().seed(12345);
  constexpr int kDraws = 200'000;
  std::array<int, neko::kNekoKinds> seen{};
  for (int n = 0; n < kDraws; ++n) seen[static_cast<size_t>(game_->cats.getNekoKind())] += 1;
  // (9/10)^3 (99/100)^3 (999/1000)^6 (9999/10000)^3 (99999/100000)^4 = 0.7029...
  EXPECT_NEAR(seen[0] / double(kDraws), 0.7029, 0.005);
  // Kinds 1 to 3 have divisor 10, so dropping their factor (9/10)^3 = 0.729 leaves the chance that
  // no kind from 4 up is hit: 0.7029 / 0.729 = 0.964.
  int classOne = 0;
  for (int k = 0; k < 4; ++k) classOne += seen[static_cast<size_t>(k)];
  EXPECT_NEAR(classOne / double(kDraws), 0.964, 0.005);
}

// A second generator with the same seed replays the choice step by step, which checks both the
// kind and how many numbers were used up.
TEST_F(Cats, EachKindTriedDrawsOneNumberOfItsOwn) {
  ASSERT_NE(play(), nullptr);
  engine::Random& random = engine::Director::getInstance().random();
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    random.seed(seed);
    engine::Random mirror;
    mirror.seed(seed);
    const int k = game_->cats.getNekoKind();
    // Kinds 19 down to k were tried: 20 - k numbers.
    int expectedKind = 0;
    // The highest kind is tried first and the first hit ends the search. Kind 0 has divisor 1,
    // which divides any number, so at this level the search cannot end without a kind.
    for (int tried = neko::kNekoKinds - 1; tried >= 0; --tried) {
      const uint32_t r = mirror.next();
      if (r % static_cast<uint32_t>(game_->cats.nekoRate[static_cast<size_t>(tried)]) == 0) {
        expectedKind = tried;
        break;
      }
    }
    ASSERT_EQ(k, expectedKind) << "seed " << seed;
    // Equal next numbers show that both generators advanced equally far; one draw too many or too
    // few would show here even when the kind agrees.
    EXPECT_EQ(random.next(), mirror.next()) << "seed " << seed;
  }
}

TEST_F(Cats, DivisorsFollowTheLevelRowAndTheBoostHalvesThem) {
  ASSERT_NE(play(), nullptr);
  struct Row {
    int level;
    std::array<int, 4> normal;  // classes 2..5
    std::array<int, 4> boosted;
  };
  // Levels 4 and 5, and 59 and 60, lie on either side of a change. Below level 5 the boosted
  // column equals the normal one; from 5 on it is half, such as 8000 to 4000 at level 29.
  const Row rows[] = {
      {1, {100, 1000, 10000, 100000}, {100, 1000, 10000, 100000}},
      {4, {100, 1000, 10000, 100000}, {100, 1000, 10000, 100000}},
      {5, {50, 500, 5000, 50000}, {25, 250, 2500, 25000}},
      {14, {10, 300, 3000, 30000}, {5, 150, 1500, 15000}},
      {29, {10, 20, 300, 8000}, {5, 10, 150, 4000}},
      {59, {10, 20, 30, 500}, {5, 10, 15, 250}},
      {60, {10, 20, 30, 100}, {5, 10, 15, 50}},
      {99, {10, 20, 30, 100}, {5, 10, 15, 50}},
  };
  // One kind of each star class: 0 (1), 4 (2), 7 (3), 13 (4), 19 (5).
  const size_t of[] = {4, 7, 13, 19};
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    game_->moneyExp.hyobanLevel = row.level;
    // These two calls must undo the boost of the row before: level 60 leaves kind 19 at 50, and
    // level 99 expects 100 again.
    game_->cats.setNekoInfo();
    game_->cats.setNekoRareHosei();
    for (size_t c = 0; c < 4; ++c) EXPECT_EQ(game_->cats.nekoRate[of[c]], row.normal[c]);
    game_->cats.setNekoRareHosei2();
    for (size_t c = 0; c < 4; ++c) EXPECT_EQ(game_->cats.nekoRate[of[c]], row.boosted[c]);
    // Read after the boost, which must pass over the first class: half of 1 in whole numbers is 0,
    // and the draw takes a remainder by this divisor.
    EXPECT_EQ(game_->cats.nekoRate[0], 1);
    EXPECT_EQ(game_->cats.nekoRate[1], 10);
  }
}

TEST_F(Cats, StarStrings) {
  ASSERT_NE(play(), nullptr);
  // Stars run from 1 to 5; the values just outside, 0 and 6, give an empty string.
  EXPECT_EQ(game_->cats.getRareStr(0), "");
  EXPECT_EQ(game_->cats.getRareStr(1), "★☆☆☆☆");
  EXPECT_EQ(game_->cats.getRareStr(4), "★★★★☆");
  EXPECT_EQ(game_->cats.getRareStr(5), "★★★★★");
  EXPECT_EQ(game_->cats.getRareStr(6), "");
}

TEST_F(Cats, ANewKindIsSavedAsDiscoveredAndAnnounced) {
  std::map<std::string, engine::StoreValue> save;
  for (int k = 0; k < neko::kNekoKinds; ++k) save["NEKOON" + std::to_string(k)] = k == 3 ? 1 : 0;
  ASSERT_NE(play(save), nullptr);
  clearVisitors();
  // The first visitor may have been a new kind already.
  if (game_->flags.newNekoWinOpen) game_->catWindows.tapNewNekoClose(nullptr);
  // Scene entry read the saved flags.
  EXPECT_EQ(game_->cats.nekoOn[3], 1);
  EXPECT_EQ(game_->cats.nekoOn[5], 0);
  EXPECT_EQ(game_->cats.getNekoOn(3), 1);

  for (int n = 0; n < 30; ++n) {
    const auto before = store().all();
    // A copy, because the spawn below marks the kind as discovered in the original.
    const auto known = game_->cats.nekoOn;
    engine::Armature* v = spawn();
    ASSERT_NE(v, nullptr);
    // The name is "Zumiro_" and the kind, so skipping seven characters turns "Zumiro_12" into 12.
    const int k = std::stoi(v->getArmatureName().substr(7));
    const std::string key = "NEKOON" + std::to_string(k);
    EXPECT_EQ(game_->cats.nekoOn[static_cast<size_t>(k)], 1);
    EXPECT_EQ(store().getIntegerForKey(key, 0), 1);
    if (known[static_cast<size_t>(k)] == 1) {
      // A known kind writes nothing about kinds.
      for (int other = 0; other < neko::kNekoKinds; ++other) {
        const std::string o = "NEKOON" + std::to_string(other);
        EXPECT_EQ(before.count(o), store().all().count(o)) << o;
      }
    }
    // A new kind opens the new-cat window, which holds the visitors back until it closes.
    EXPECT_EQ(game_->flags.newNekoWinOpen, known[static_cast<size_t>(k)] == 0);
    if (game_->flags.newNekoWinOpen) game_->catWindows.tapNewNekoClose(nullptr);
    EXPECT_FALSE(game_->flags.newNekoWinOpen);
    v->removeFromParent();
  }
}

TEST_F(Cats, AKindOutsideTheCatalogueSpawnsNothing) {
  ASSERT_NE(play(), nullptr);
  clearVisitors();
  // Closed first, so that an open window cannot be the reason why nothing spawns below.
  if (game_->flags.newNekoWinOpen) game_->catWindows.tapNewNekoClose(nullptr);
  const auto known = game_->cats.nekoOn;
  const int slot = game_->cats.nekoSlotNo;
  for (const int k : {-1, neko::kNekoKinds, 1 << 30}) {
    game_->cats.spawnNeko(k);
    EXPECT_TRUE(visitors().empty()) << k;
    EXPECT_FALSE(game_->flags.newNekoWinOpen) << k;
  }
  // A refused kind leaves no trace: nothing is marked as discovered and no slot is used up.
  EXPECT_EQ(game_->cats.nekoOn, known);
  EXPECT_EQ(game_->cats.nekoSlotNo, slot);
}

TEST_F(Cats, AVisitorComesEveryRaikyakuSpdPlusOneTicks) {
  struct Case {
    int level;
    bool speedUp;
    double interval;
  };
  // Ticks last 0.1 s. Level 1 gives 250 - 1 = 249, plus one is 250 ticks or 25 s; level 99 gives
  // 152 ticks; a speed-up of 50 at level 1 gives 200.
  const Case cases[] = {{1, false, 25.0}, {99, false, 15.2}, {1, true, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.speedUp ? " with speed-up" : ""));
    if (&c != cases) restart();
    ASSERT_NE(play({{"HYOBAN", c.level}}), nullptr);
    if (c.speedUp) {
      game_->online.speedUpSec = 1000;
      game_->cats.raikyakuSpdUp = 50;
      // The interval is a stored value, so it is worked out again after the speed-up changes.
      game_->cats.raikyakuSpd = game_->cats.getRaikyakuSpd();
    }
    EXPECT_EQ(game_->cats.raikyakuSpd, 250 - game_->cats.raikyakuSpdUp - c.level);
    // Spawn moments, from the first regular one on (the no-date visitor came at start).
    std::set<uint64_t> seen;
    for (engine::Armature* v : visitors()) seen.insert(v->id());
    std::vector<double> spawned;
    // At most 80 s of frames, enough for three visitors even at the longest interval of 25 s.
    for (int f = 0; f < 60 * 80 && spawned.size() < 3; ++f) {
      frame();
      for (engine::Armature* v : visitors()) {
        if (seen.insert(v->id()).second) spawned.push_back(gameTime());
      }
    }
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_NEAR(spawned[1] - spawned[0], c.interval, kFrame + 1e-6);
    EXPECT_NEAR(spawned[2] - spawned[1], c.interval, kFrame + 1e-6);
  }
}

TEST_F(Cats, WhileAGuardHoldsTheCounterStandsStillAndNoVisitorComes) {
  ASSERT_NE(play(), nullptr);
  clearVisitors();
  game_->cats.raikyakuSpd = game_->cats.getRaikyakuSpd();
  // Lets the counter reach about ten, so that standing still differs from being reset to zero.
  frames(60);
  bool neko::SceneFlags::*guards[] = {&neko::SceneFlags::tutorialFlg,
                                      &neko::SceneFlags::newNekoWinOpen, &neko::SceneFlags::busyFlg,
                                      &neko::SceneFlags::dougaPlaying};
  for (bool neko::SceneFlags::*guard : guards) {
    const int counted = game_->cats.raikyakuCnt;
    game_->flags.*guard = true;
    frames(120);
    EXPECT_EQ(game_->cats.raikyakuCnt, counted);
    // A forced spawn skips the wait but not the guard.
    game_->cats.makeNekoUser(true);
    EXPECT_TRUE(visitors().empty());
    game_->flags.*guard = false;
    frames(60);
    // Counting resumes from the same value: ten ticks a second.
    EXPECT_NEAR(game_->cats.raikyakuCnt, counted + 10, 1);
  }
}

TEST_F(Cats, AForcedSpawnResetsTheCounter) {
  ASSERT_NE(play(), nullptr);
  clearVisitors();
  game_->cats.raikyakuSpd = game_->cats.getRaikyakuSpd();
  // Ten seconds are about 100 ticks, too few for a regular visitor to come and reset the counter.
  frames(600);
  EXPECT_GT(game_->cats.raikyakuCnt, 50);
  ASSERT_NE(spawn(), nullptr);
  EXPECT_EQ(game_->cats.raikyakuCnt, 0);
  // Slots go round: the next visitors take the following tags, 9 wraps to 0.
  game_->cats.nekoSlotNo = 9;
  engine::Armature* a = spawn();
  engine::Armature* b = spawn();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->getTag(), 9);
  EXPECT_EQ(b->getTag(), 0);
  // Slot 0 now belongs to the second visitor, who must not inherit scare EXP from an earlier one.
  EXPECT_FLOAT_EQ(game_->cats.nekoSikakeExp[0], 0);
}

}  // namespace
}  // namespace loop_test
