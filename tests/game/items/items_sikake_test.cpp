// Gimmicks: positions, the saved owned flag and fullness, and their figures at creation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/armature.h"
#include "game/scene/draw_order.h"
#include "progress_fixture.h"

namespace progress_test {
namespace {

using neko::GameScene;

// H = 960: gridTop 844.5, getX(c) = 40 + 40c, getY(r) = 824.5 - 40r.
TEST_F(GameWith, GimmickAndMeterPositionsOfHouseZero) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  ASSERT_FLOAT_EQ(g->geometry.gridTop, 844.5f);
  const engine::Vec2 pos[6] = {{47, 761.5f},  {435, 757.5f}, {160, 664.5f},
                               {452, 560.5f}, {112, 544.5f}, {132, 474.5f}};
  const engine::Vec2 meter[6] = {{37, 769.5f},  {448, 739.5f}, {155, 669.5f},
                                 {432, 570.5f}, {112, 529.5f}, {132, 462.5f}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(g->items.sikakePos[0][i], pos[i]) << i;
    EXPECT_EQ(g->items.sikakeMeterPos[0][i], meter[i]) << i;
  }
}

struct Saved {
  const char* name;
  SavedValues values;
  // Kept apart from owned because the raw value survives loading: a saved 2 is still read as 2,
  // yet it makes no figure.
  int flag;  // sikakeFlg as read
  bool owned;
  float full;
  // Left empty in the unowned rows, where the test returns before comparing it.
  const char* movement;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Saved;
// failures then print the row's name instead of raw bytes.
void PrintTo(const Saved& c, std::ostream* os) { *os << c.name; }

class GimmickLoad : public GameWith, public ::testing::WithParamInterface<Saved> {};

TEST_P(GimmickLoad, FigureFollowsTheSave) {
  const Saved& c = GetParam();
  GameScene* g = play(c.values);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->items.sikakeFlg[3], c.flag);
  EXPECT_FLOAT_EQ(g->items.sikakeFull[3], c.full);
  // Slot 3's figure carries tag 1000 + 3. The cast gives null both for a missing child and for one
  // of another type.
  auto* figure = dynamic_cast<engine::Armature*>(g->getChildByTag(1003));
  if (!c.owned) {
    EXPECT_EQ(figure, nullptr);
    return;
  }
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->getArmatureName(), "Shikake03");
  EXPECT_EQ(figure->getCurrentMovementID(), c.movement);
  EXPECT_EQ(figure->getLocalZOrder(), neko::z::kSikake);
  EXPECT_EQ(figure->getPosition(), g->items.sikakePos[0][3]);
}

// The rows pin the edges: a missing fullness key reads as 100, 0 selects AnimeK03, and 1 is still
// enough for AnimeN03.
INSTANTIATE_TEST_SUITE_P(
    Saves, GimmickLoad,
    ::testing::Values(
        Saved{"NotOwned", {}, 0, false, 100, ""},
        Saved{"OwnedNoFullnessSaved", {{"S0SIKAKE3", 1}}, 1, true, 100, "AnimeN03"},
        Saved{"Hungry", {{"S0SIKAKE3", 1}, {"S0KUHUKU3", 0}}, 1, true, 0, "AnimeK03"},
        Saved{"ExactlyOneStillFed", {{"S0SIKAKE3", 1}, {"S0KUHUKU3", 1}}, 1, true, 1, "AnimeN03"},
        Saved{"OtherFlagValueIsNotOwned", {{"S0SIKAKE3", 2}}, 2, false, 100, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameWith, OwnedFlagAndFullnessAreSavedPerSlot) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->items.getSikakeInfo(4), 0);
  g->items.setSikakeInfo(4);
  EXPECT_EQ(saved("S0SIKAKE4"), 1);
  EXPECT_EQ(g->items.getSikakeInfo(4), 1);

  EXPECT_FLOAT_EQ(g->items.getKuhukuInfo(4), 100);
  // Fractions are cut off, not rounded, so 55.9 is saved as 55 and 0.99 as 0. Negative values and
  // NaN end as 0; converting NaN straight to int would be undefined behaviour.
  const struct {
    float given;
    int want;
  } cases[] = {{55.9f, 55}, {0.99f, 0}, {100, 100}, {-20, 0}, {std::nanf(""), 0}};
  for (const auto& c : cases) {
    g->items.setKuhukuInfo(4, c.given);
    EXPECT_EQ(saved("S0KUHUKU4"), c.want) << c.given;
    EXPECT_FLOAT_EQ(g->items.getKuhukuInfo(4), static_cast<float>(c.want));
  }
}

TEST_F(GameWith, SlotsOutsideTheHouseAreRefused) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  // A write that slipped through for a bad slot would add a key, so an unchanged count shows that
  // the setters stored nothing new.
  const size_t keys = store().all().size();
  for (int bad : {-1, 6, 1000}) {
    EXPECT_EQ(g->items.getSikakeInfo(bad), 0);
    g->items.setSikakeInfo(bad);
    g->items.setKuhukuInfo(bad, 50);
    g->items.makeSikake(bad, 0, 0);
  }
  EXPECT_EQ(store().all().size(), keys);
  // Tags 999 and 1006 are 1000 plus the bad slots -1 and 6, where a wrongly made figure would
  // stand.
  EXPECT_EQ(g->getChildByTag(999), nullptr);
  EXPECT_EQ(g->getChildByTag(1006), nullptr);
}

}  // namespace
}  // namespace progress_test
