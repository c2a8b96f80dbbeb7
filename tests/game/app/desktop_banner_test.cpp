// The desktop window's banner over the strip under the bottom bar: placed once per game
// scene, over the bar and under the windows' mask, filling the strip; none on a screen with
// no strip.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/sprite.h"
#include "game/app/desktop_banner.h"
#include "startup_fixture.h"

namespace startup_test {
namespace {

std::vector<engine::Sprite*> banners(const neko::GameScene& g) {
  std::vector<engine::Sprite*> out;
  for (engine::Node* n : g.getChildren()) {
    if (auto* s = dynamic_cast<engine::Sprite*>(n);
        s && s->getImageFile() == "back/DesktopBanner.png")
      out.push_back(s);
  }
  return out;
}

class Banner : public GameRun {};

TEST_F(Banner, FillsTheStripUnderTheBarOnceUnderTheMask) {
  neko::GameScene* g = start(960);
  ASSERT_NE(g, nullptr);
  neko::DesktopBanner banner;
  banner.update();
  banner.update();
  const auto placed = banners(*g);
  ASSERT_EQ(placed.size(), 1u);
  const engine::Rect box = placed[0]->getBoundingBoxInScene();
  EXPECT_NEAR(box.minX(), 0, 1e-3);
  EXPECT_NEAR(box.maxX(), 480, 1e-3);
  EXPECT_NEAR(box.minY(), 0, 1e-3);
  EXPECT_NEAR(box.maxY(), g->geometry.bottomMargin, 1e-3);
  EXPECT_NEAR(g->hud.menuBack->getBoundingBoxInScene().minY(), box.maxY(), 1e-3)
      << "the bar stands on the banner";
  EXPECT_GT(placed[0]->getLocalZOrder(), g->hud.menuBack->getLocalZOrder());
  EXPECT_LT(placed[0]->getLocalZOrder(), g->hud.winMask->getLocalZOrder());
}

TEST_F(Banner, NoneWhereTheScreenHasNoStrip) {
  neko::GameScene* g = start(640);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->geometry.bottomMargin, 0);
  neko::DesktopBanner banner;
  banner.update();
  EXPECT_TRUE(banners(*g).empty());
}

}  // namespace
}  // namespace startup_test
