// The walk: timings of a whole visit, the fee, the scares and the dash, hunger, the EXP at
// the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/services/store.h"
#include "game/scene/draw_order.h"
#include "loop_fixture.h"

namespace loop_test {
namespace {

// The kind of a visitor, from its armature name "Zumiro_" + kind.
int kindOf(const engine::Armature* v) { return std::stoi(v->getArmatureName().substr(7)); }

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// What one visitor did, watched frame by frame from its creation to its removal.
struct Visit {
  int kind = -1;
  int slot = -1;
  engine::Vec2 startPos;
  double lifetime = -1;         // seconds on the board
  std::vector<int> startledAt;  // route indices of the startles
  std::vector<int> dashFrom;    // route index where a dash began
  std::vector<int> dashTo;      // route index where it ended
  std::vector<std::string> movements;
  float expBefore = 0;  // EXP just before the frame of the exit
  float expAfter = 0;   // and just after it
};

std::map<std::string, engine::StoreValue> allSixFed() {
  std::map<std::string, engine::StoreValue> save;
  for (int i = 0; i < neko::kSikakeSlots; ++i) save["S0SIKAKE" + std::to_string(i)] = 1;
  return save;
}

class Walk : public LoopRun {
 protected:
  // Spawns a visitor between frames and follows it until it leaves (at most 100 s).
  Visit follow() {
    Visit visit;
    engine::Armature* v = spawn();
    EXPECT_NE(v, nullptr);
    if (v == nullptr) return visit;
    const uint64_t id = v->id();
    const double start = gameTime();
    visit.kind = kindOf(v);
    visit.slot = v->getTag();
    visit.startPos = v->getPosition();
    EXPECT_EQ(v->getLocalZOrder(), neko::z::kVisitor);
    std::string last = v->getCurrentMovementID();
    visit.movements.push_back(last);
    for (int f = 0; f < 6000; ++f) {
      visit.expBefore = game_->moneyExp.expPoint;
      frame();
      v = visitor(id);
      if (v == nullptr) {
        visit.expAfter = game_->moneyExp.expPoint;
        visit.lifetime = gameTime() - start;
        break;
      }
      const std::string now = v->getCurrentMovementID();
      if (now == last) continue;
      visit.movements.push_back(now);
      if (startsWith(now, "Bikkuri")) visit.startledAt.push_back(routeIndex(v));
      if (startsWith(now, "Dush_")) visit.dashFrom.push_back(routeIndex(v));
      if (startsWith(last, "Dush_")) visit.dashTo.push_back(routeIndex(v));
      last = now;
    }
    return visit;
  }
};

TEST_F(Walk, AVisitorMeetingNoFedGimmickIsOnTheBoardFor68_7Seconds) {
  ASSERT_NE(play(), nullptr);
  clearVisitors();
  const Visit visit = follow();
  EXPECT_NEAR(visit.lifetime, 48 * 1.4 + 1.5, 1e-6);
  // It starts outside the entrance walking right in the "Normal" pose, and after the
  // reception stop walks on scared, facing up first.
  EXPECT_EQ(visit.startPos, game_->geometry.getPos(-1, 12));
  const std::string k = std::to_string(visit.kind);
  ASSERT_GE(visit.movements.size(), 2u);
  EXPECT_EQ(visit.movements[0], "Normal_Right_" + k);
  EXPECT_EQ(visit.movements[1], "Bibiri_Up_" + k);
  EXPECT_TRUE(visit.startledAt.empty());
  EXPECT_TRUE(visit.dashFrom.empty());
}

TEST_F(Walk, WithAllSixGimmicksFedItIsStartledSixTimesDashesAndBringsTheirExp) {
  auto save = allSixFed();
  save["HYOBAN"] = 20;  // a level whose EXP step is far above one visit
  ASSERT_NE(play(save), nullptr);
  clearVisitors();
  const int level = game_->moneyExp.hyobanLevel;
  ASSERT_GT(game_->moneyExp.expNeeded(level), game_->moneyExp.expPoint + 6000);

  const Visit visit = follow();
  EXPECT_EQ(visit.startledAt, (std::vector<int>{10, 22, 27, 31, 36, 39}));
  EXPECT_EQ(visit.dashFrom, std::vector<int>{39});
  EXPECT_EQ(visit.dashTo, std::vector<int>{43});
  EXPECT_NEAR(visit.lifetime, 72.8, 1e-6);
  EXPECT_FLOAT_EQ(game_->cats.nekoSikakeExp[static_cast<size_t>(visit.slot)], 140);
  // The EXP of a visit: the house bonus, the scares and the kind's own.
  EXPECT_EQ(game_->moneyExp.hyobanLevel, level);
  EXPECT_FLOAT_EQ(
      visit.expAfter - visit.expBefore,
      game_->moneyExp.plusExpPoint + 140 + game_->cats.nekoExp[static_cast<size_t>(visit.kind)]);
}

TEST_F(Walk, AHungryOrUnownedGimmickIsPassedLikeAPlainCell) {
  auto save = allSixFed();
  save["S0SIKAKE2"] = 0;  // not owned
  save["S0KUHUKU4"] = 0;  // owned but hungry
  save["HYOBAN"] = 20;
  ASSERT_NE(play(save), nullptr);
  clearVisitors();
  auto indexOf = [&](int slot) {
    const auto& cell = game_->items.sikakeCell[static_cast<size_t>(slot)];
    return static_cast<int>(
        std::find(game_->houseLayout.rootCell.begin(), game_->houseLayout.rootCell.end(), cell) -
        game_->houseLayout.rootCell.begin());
  };
  std::vector<int> expected;
  for (int i : {0, 1, 3, 5}) expected.push_back(indexOf(i));
  std::sort(expected.begin(), expected.end());

  const Visit visit = follow();
  EXPECT_EQ(visit.startledAt, expected);
  EXPECT_FLOAT_EQ(game_->items.sikakeFull[4], 0);
  EXPECT_FLOAT_EQ(game_->items.sikakeFull[2], 100);  // an unowned slot keeps its saved value
}

TEST_F(Walk, TheFeeIsPaidHalfASecondAfterTheReceptionStopAndSaved) {
  struct Case {
    int money;
    int level;
    int expected;  // -1: money + fee
  };
  const Case cases[] = {{1000, 1, -1}, {999'999'950, 1, 999'999'999}, {5000, 99, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("money " + std::to_string(c.money) + ", level " + std::to_string(c.level));
    if (&c != cases) restart();
    ASSERT_NE(play({{"MONEY", c.money}, {"HYOBAN", c.level}}), nullptr);
    clearVisitors();
    frames(200);  // the first visitor's fee is in by now
    events("sound");
    game_->moneyExp.money = c.money;
    const int before = game_->moneyExp.money;
    const int fee = game_->moneyExp.entryPrice;
    EXPECT_EQ(fee, game_->moneyExp.getPrice(c.level));

    engine::Armature* v = spawn();
    ASSERT_NE(v, nullptr);
    const double start = gameTime();
    frames(113);
    EXPECT_EQ(game_->moneyExp.money, before);
    frame();
    const int after = c.expected < 0 ? before + fee : c.expected;
    EXPECT_EQ(game_->moneyExp.money, after);
    EXPECT_EQ(store().getIntegerForKey("MONEY", -1), after);
    bool paidSound = false;
    for (const nlohmann::json& e : events("sound")) {
      if (e.value("path", "") != "sound/Money.ogg") continue;
      paidSound = true;
      EXPECT_NEAR(e.value("t", 0.0) - start, 1.9, 1e-6);
    }
    EXPECT_TRUE(paidSound);
  }
}

TEST_F(Walk, AtLevel99VisitorsPayButBringNoExp) {
  ASSERT_NE(play({{"HYOBAN", 99}, {"EXP", 0}}), nullptr);
  clearVisitors();
  frames(200);
  const int money = game_->moneyExp.money;
  const Visit visit = follow();
  EXPECT_NEAR(visit.lifetime, 68.7, 1e-6);
  EXPECT_EQ(game_->moneyExp.money, money + game_->moneyExp.getPrice(99));
  EXPECT_FLOAT_EQ(visit.expAfter, visit.expBefore);
}

TEST_F(Walk, TheScareThatEmptiesAGimmickStartsItsHungryAnimationUnlessFedMeanwhile) {
  struct Case {
    int slot;
    int full;   // saved fullness, below the cost of one scare
    bool feed;  // fed during the hungry delay
  };
  const Case cases[] = {{5, 20, false}, {1, 5, true}, {0, 19, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("gimmick " + std::to_string(c.slot) + (c.feed ? ", fed" : ""));
    if (&c != cases) restart();
    const std::string s = std::to_string(c.slot);
    ASSERT_NE(play({{"S0SIKAKE" + s, 1}, {"S0KUHUKU" + s, c.full}}), nullptr);
    clearVisitors();
    const auto i = static_cast<size_t>(c.slot);
    auto* gimmick = static_cast<engine::Armature*>(game_->getChildByTag(neko::kTagSikake + c.slot));
    ASSERT_NE(gimmick, nullptr);
    ASSERT_NE(spawn(), nullptr);
    for (int f = 0; f < 6000 && game_->items.sikakeFull[i] >= 1; ++f) frame();
    // Fullness never goes below 0, and the empty value is saved.
    EXPECT_FLOAT_EQ(game_->items.sikakeFull[i], 0);
    EXPECT_EQ(store().getIntegerForKey("S0KUHUKU" + s, -1), 0);
    EXPECT_EQ(gimmick->getCurrentMovementID(), "AnimeS0" + s);
    events("sound");
    if (c.feed) game_->items.sikakeFull[i] = 100;
    const int delayFrames = static_cast<int>(game_->items.sikakeHungryDelay[i] * 60);
    frames(delayFrames - 1);
    EXPECT_EQ(gimmick->getCurrentMovementID(), "AnimeS0" + s);
    frames(2);
    const std::vector<std::string> heard = sounds();
    const bool gu = std::find(heard.begin(), heard.end(), "sound/Gu1.ogg") != heard.end();
    EXPECT_EQ(gimmick->getCurrentMovementID(), (c.feed ? "AnimeS0" : "AnimeK0") + s);
    EXPECT_EQ(gu, !c.feed);
  }
}

TEST_F(Walk, AScareSoundsTheGimmickAndTheCatAndDuringAVideoStaysSilent) {
  for (const bool video : {false, true}) {
    SCOPED_TRACE(video ? "video playing" : "no video");
    if (video) restart();
    ASSERT_NE(play({{"S0SIKAKE0", 1}}), nullptr);
    clearVisitors();
    ASSERT_NE(spawn(), nullptr);
    game_->flags.dougaPlaying = video;
    events("sound");
    for (int f = 0; f < 6000 && game_->items.sikakeFull[0] >= 100; ++f) frame();
    frames(20);  // the startle comes 0.15 s after the arrival
    const std::vector<std::string> heard = sounds();
    auto has = [&](const char* p) {
      return std::find(heard.begin(), heard.end(), p) != heard.end();
    };
    EXPECT_EQ(has("sound/sikake00.ogg"), !video);
    EXPECT_EQ(has("sound/Kya.ogg"), !video);
    EXPECT_FLOAT_EQ(game_->items.sikakeFull[0], 100 - game_->items.sikakeFullCost[0]);
  }
}

}  // namespace
}  // namespace loop_test
