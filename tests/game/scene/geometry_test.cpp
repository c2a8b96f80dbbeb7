// Cells to scene points and back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace {

// A scene with only its grid origin set, as the creation sequence sets it for H = 960.
class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.geometry.gridLeft = 20;
    scene.geometry.gridTop = 844.5f;  // 960 - (960 - 75 - 94 - 560) / 2
  }
  neko::GameScene scene;
};

TEST_F(Geometry, CellCentres) {
  EXPECT_EQ(scene.geometry.getPos(0, 0), (engine::Vec2{40, 824.5f}));
  EXPECT_EQ(scene.geometry.getPos(0, 12), (engine::Vec2{40, 344.5f}));
  EXPECT_FLOAT_EQ(scene.geometry.getPos(-1, 12).x, 0);    // the entrance, on the left edge
  EXPECT_FLOAT_EQ(scene.geometry.getPos(11, 12).x, 480);  // the exit, on the right edge
  EXPECT_FLOAT_EQ(scene.geometry.getX(10), 440);
  EXPECT_FLOAT_EQ(scene.geometry.getY(13), 304.5f);
}

TEST_F(Geometry, LeftBottomIsTwentyBelowTheCell) {
  EXPECT_EQ(scene.geometry.getPosLeftBottom(1, 12), (engine::Vec2{60, 844.5f - 480 - 60}));
  EXPECT_EQ(scene.geometry.getPosLeftBottom(0, 0), (engine::Vec2{20, 784.5f}));
  EXPECT_EQ(scene.geometry.getPosLeftBottom(-1, 0), (engine::Vec2{-20, 784.5f}));
}

TEST_F(Geometry, PointsToColumns) {
  const struct {
    float x;
    int c;
  } cases[] = {{0, -1},    {19.99f, -1}, {-500, -1}, {20, 0},   {40, 0},
               {59.9f, 0}, {60, 1},      {440, 10},  {480, 11}, {500, 12}};
  for (const auto& c : cases) EXPECT_EQ(scene.geometry.getPosX(c.x), c.c) << c.x;
}

TEST_F(Geometry, PointsToRows) {
  const float top = scene.geometry.gridTop;
  EXPECT_EQ(scene.geometry.getPosY(top - 20), 0);
  EXPECT_EQ(scene.geometry.getPosY(top), 0);
  EXPECT_EQ(scene.geometry.getPosY(top + 39), 0);  // truncation toward zero
  EXPECT_EQ(scene.geometry.getPosY(top + 40), -1);
  EXPECT_EQ(scene.geometry.getPosY(top - 40), 1);
  EXPECT_EQ(scene.geometry.getPosY(top - 500), 12);
}

TEST_F(Geometry, EveryRouteCellComesBackFromItsCentre) {
  for (const neko::Cell& cell : neko::CommonItem::sharedCommonItem().rootList[0]) {
    const engine::Vec2 p = scene.geometry.getPos(cell[0], cell[1]);
    EXPECT_EQ(scene.geometry.getPosX(p.x), cell[0]) << cell[0] << "," << cell[1];
    EXPECT_EQ(scene.geometry.getPosY(p.y), cell[1]) << cell[0] << "," << cell[1];
  }
}

TEST_F(Geometry, WildPointsGiveACellOffTheBoard) {
  // Positions never leave the board in play; anything else must still be well defined.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(scene.geometry.getPosX(nan), -1);
  EXPECT_GT(scene.geometry.getPosX(inf), 11);
  EXPECT_GT(scene.geometry.getPosX(3e38f), 11);
  EXPECT_EQ(scene.geometry.getPosY(nan), -1);
  EXPECT_LT(scene.geometry.getPosY(inf), 0);
  EXPECT_GT(scene.geometry.getPosY(-inf), 13);
}

}  // namespace
