// Pictures over the real asset pack: on every screen, each picture has at least as many pixels
// as the window at twice the design size shows it with (960 pixels across), so nothing the
// player looks at is an enlarged, blurred copy. A picture may be drawn smaller; one drawn more
// than 5 % larger than its pixels fails, with its screen, node and file named.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/armature_data.h"
#include "engine/core/director.h"
#include "engine/core/image_source.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/image.h"
#include "game/app/logo_scene.h"
#include "screens_fixture.h"

namespace windows_test {
namespace {

// Window pixels per design point at twice the design size.
constexpr float kWindowScale = 2;
constexpr float kMostEnlarged = 1.05f;

// The node's scale in the scene (the largest of its two axes), counting a window still at
// the start of its pop-in (scale 0 while hidden) as it stands once open.
float sceneScale(const engine::Node* n) {
  float s = 1;
  for (; n != nullptr; n = n->getParent()) {
    const float sx = std::abs(n->getScaleX()), sy = std::abs(n->getScaleY());
    const float k = std::max(sx, sy);
    s *= k > 0 ? k : 1;
  }
  return s;
}

struct Finding {
  std::string what;
  float enlarged;
};

// How much larger than its pixels `file` is drawn at `scale` (window pixels per its pixel).
float enlargement(const std::string& file, float scale) {
  const engine::ImageSize px = engine::imageFileSize(file);
  const engine::Size pt = engine::imagePointSize(file);
  if (px.width <= 0 || pt.width <= 0) return 0;
  const float pixelsPerPoint = static_cast<float>(px.width) / pt.width;
  return scale * kWindowScale / pixelsPerPoint;
}

class PictureScale : public Screens {
 protected:
  // Every picture of the scene's nodes shown now (all of them with `hiddenToo`).
  void check(const std::string& screen, bool hiddenToo = false,
             const engine::Node* root = nullptr) {
    std::vector<const engine::Node*> open = {
        root != nullptr ? root : engine::Director::getInstance().getRunningScene()};
    while (!open.empty()) {
      const engine::Node* n = open.back();
      open.pop_back();
      if (!hiddenToo && !n->isVisible()) continue;
      for (const engine::Node* c : n->getChildren()) open.push_back(c);
      const float scale = sceneScale(n);
      std::vector<std::string> files;
      if (auto* s = dynamic_cast<const engine::Sprite*>(n)) files.push_back(s->getImageFile());
      if (auto* m = dynamic_cast<const engine::MenuItemImage*>(n)) {
        files.push_back(m->getNormalImage());
        files.push_back(m->getPressedImage());
      }
      if (auto* a = dynamic_cast<const engine::Armature*>(n)) {
        if (const engine::ArmatureData* d = a->getArmatureData())
          for (const auto& b : d->bones) files.push_back(b.image);
      }
      for (const std::string& f : files) {
        if (f.empty()) continue;
        const float e = enlargement(f, scale);
        ++checked_;
        if (e > kMostEnlarged)
          found_.push_back(
              {screen + ": " + n->getName() + " " + f + " at scale " + std::to_string(scale), e});
      }
    }
  }
  void expectNothingEnlarged() {
    EXPECT_GT(checked_, 300u);
    for (const Finding& f : found_)
      ADD_FAILURE() << f.what << " is drawn " << std::lround((f.enlarged - 1) * 100)
                    << " % larger than its pixels";
  }

  size_t checked_ = 0;
  std::vector<Finding> found_;
};

TEST_F(PictureScale, NoScreenShowsAPictureLargerThanItsPixels) {
  GameScene* g = playFurnished();
  ASSERT_NE(g, nullptr);
  // Every window as it stands once open, those not visited below too.
  check("all windows", true);
  visitScreens(g, [&](const std::string& screen) { check(screen); });
  // And the logo, shown enlarged before the game.
  const std::unique_ptr<engine::Scene> logo = neko::LogoScene::createScene();
  ASSERT_NE(logo, nullptr);
  check("logo", false, logo.get());
  expectNothingEnlarged();
}

}  // namespace
}  // namespace windows_test
