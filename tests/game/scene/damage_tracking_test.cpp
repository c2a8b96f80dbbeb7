// The software renderer's damage tracking: over a minute of varied play (visitors walking,
// windows opening and closing, labels changing, nodes hidden and shown, removed, moved,
// tinted and faded, confetti falling), every frame drawn by redrawing only what changed is
// the same, pixel for pixel, as the same frame drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/image_source.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/platform/sdl/renderer.h"
#include "engine/services/image.h"
#include "loop_fixture.h"

namespace loop_test {
namespace {

class DamageTracking : public LoopRun {};

TEST_F(DamageTracking, FramesDrawnWhereTheyChangedEqualFullRedrawsOverAMinuteOfPlay) {
  neko::GameScene* g = play({{"MONEY", 123456}, {"S0SIKAKE0", 1}, {"S0SIKAKE2", 1}, {"ESA", 50}});
  ASSERT_NE(g, nullptr);
  // The asset pack's 2x pictures at their own size: our loops draw them, cut at tile edges.
  auto full = engine::SdlRenderer::createOffscreen(960, 1920);
  auto tracked = engine::SdlRenderer::createOffscreen(960, 1920);
  ASSERT_TRUE(full && tracked);
  tracked->setDamageTracking(true);
  engine::Scene& scene = *engine::Director::getInstance().getRunningScene();

  // A sprite of our own that the script moves, tints, fades, hides and removes.
  auto own = engine::Sprite::create("back/ButtonManpuku.png");
  ASSERT_NE(own, nullptr);
  engine::Sprite* mark = g->addChild(std::move(own), 30);
  mark->setPosition(100, 300);
  auto text = engine::Label::createWithTTF("0", "Font/sikkoku.ttf", 20);
  engine::Label* label = g->addChild(std::move(text), 30);
  label->setPosition(300, 600);

  engine::Image a;
  engine::Image b;
  uint64_t redrawn = 0;
  uint64_t drawnFrames = 0;
  for (int f = 0; f < 3600; ++f) {
    // The script: something else every second or so.
    switch (f % 600) {
      case 30: spawn(); break;
      case 60: g->shop.openShopMenu(); break;
      case 120:
        g->shop.closeShopMenu();
        g->flags.windowOpen = false;
        break;
      case 150: g->levelUp.openLevelUp(); break;
      case 240: g->levelUp.tapLevelUpClose(nullptr); break;
      case 270: g->catWindows.openZukanWin(); break;
      case 330: g->catWindows.closeZukanWin(); break;
      case 360: g->moneyExp.addMoney(25000); break;
      case 400: mark->setColor({255, 80, 80}); break;
      case 430: mark->setOpacity(120); break;
      case 460: mark->setVisible(false); break;
      case 490:
        mark->setVisible(true);
        mark->setColor({255, 255, 255});
        mark->setOpacity(255);
        break;
      case 520: mark->setScale(-1.5f, 0.8f); break;  // mirrored and stretched: SDL draws it
      case 560: mark->setScale(1); break;
      default: break;
    }
    if (f % 7 == 0)
      mark->setPosition(100 + static_cast<float>(f % 300), 300 + static_cast<float>(f % 170));
    if (label != nullptr && f % 45 == 0) label->setString(std::to_string(f));
    if (f == 1800) {
      label->removeFromParent();  // freed at the end of the frame
      label = nullptr;
    }
    frame();
    // Every third frame: the tracked renderer sees frames apart, as a window that skips some.
    if (f % 3 != 0) continue;
    full->draw(scene);
    tracked->draw(scene);
    ASSERT_TRUE(full->readPixels(a));
    ASSERT_TRUE(tracked->readPixels(b));
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    ASSERT_TRUE(a.pixels() == b.pixels()) << "frame " << f << " differs";
    redrawn += tracked->redrawnPixels();
    ++drawnFrames;
  }
  // And it did leave most of the frame alone.
  EXPECT_LT(static_cast<double>(redrawn) / static_cast<double>(drawnFrames), 0.5 * 960 * 1920);
}

// A window resized keeps the game's shape in the middle and bars beside it: the frame after
// the resize (drawn whole) leaves nothing of the old picture in the bars, and the frames after
// it, tracked again, equal full redraws over the whole output.
TEST_F(DamageTracking, AResizeLeavesNoOldPixelsInTheBarsBesideTheGame) {
  neko::GameScene* g = play({{"MONEY", 123456}, {"S0SIKAKE0", 1}});
  ASSERT_NE(g, nullptr);
  constexpr int kOutW = 1200, kOutH = 1920;
  auto full = engine::SdlRenderer::createOffscreen(kOutW, kOutH);
  auto tracked = engine::SdlRenderer::createOffscreen(kOutW, kOutH);
  ASSERT_TRUE(full && tracked);
  tracked->setDamageTracking(true);
  engine::Scene& scene = *engine::Director::getInstance().getRunningScene();
  spawn();
  // The drawing area over the frames: the whole output (the game drawn wider than the
  // window, its lower part cut off), then narrowed to the game's shape with bars on both
  // sides, moved to one side, and back to the whole output.
  struct Area {
    int from, x, y, w, h;
  };
  const Area areas[] = {{0, 0, 0, kOutW, kOutH},
                        {40, 120, 0, 960, 1920},
                        {80, 0, 240, 720, 1440},
                        {120, 0, 0, kOutW, kOutH}};
  engine::Image a;
  engine::Image b;
  for (int f = 0; f < 160; ++f) {
    for (const Area& ar : areas) {
      if (ar.from != f) continue;
      full->setDrawingArea(ar.x, ar.y, ar.w, ar.h);
      tracked->setDrawingArea(ar.x, ar.y, ar.w, ar.h);
    }
    frame();
    if (f % 2 != 0) continue;
    full->draw(scene);
    tracked->draw(scene);
    ASSERT_TRUE(full->readOutputPixels(a));
    ASSERT_TRUE(tracked->readOutputPixels(b));
    ASSERT_EQ(a.width(), kOutW);
    ASSERT_EQ(b.width(), kOutW);
    ASSERT_EQ(a.height(), b.height());
    ASSERT_TRUE(a.pixels() == b.pixels()) << "frame " << f << " differs";
  }
}

}  // namespace
}  // namespace loop_test
