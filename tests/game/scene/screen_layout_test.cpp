// What stands where on every screen, over the real asset pack and font: no label runs into
// another label, nor into the drawn pixels of a picture that does not carry it (a picture
// carries a label when the label lies wholly on it: a window, a card, the bottom bar), and the
// pieces that stand on the board keep their art inside the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/armature_data.h"
#include "engine/core/director.h"
#include "engine/core/image_source.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "screens_fixture.h"

namespace windows_test {
namespace {

using engine::Rect;

// Room a label keeps from what it must not touch, in points.
constexpr float kGap = 1;
// A pixel counts as drawn from this alpha on (soft glows and shadows below it do not).
constexpr uint8_t kDrawn = 64;

std::string describe(const Rect& r) {
  return "[" + std::to_string(static_cast<int>(r.minX())) + ", " +
         std::to_string(static_cast<int>(r.minY())) + " .. " +
         std::to_string(static_cast<int>(r.maxX())) + ", " +
         std::to_string(static_cast<int>(r.maxY())) + "]";
}

bool contains(const Rect& outer, const Rect& inner) {
  return inner.minX() >= outer.minX() - 0.5f && inner.maxX() <= outer.maxX() + 0.5f &&
         inner.minY() >= outer.minY() - 0.5f && inner.maxY() <= outer.maxY() + 0.5f;
}

bool overlap(const Rect& a, const Rect& b, float gap) {
  return a.maxX() + gap > b.minX() && b.maxX() + gap > a.minX() && a.maxY() + gap > b.minY() &&
         b.maxY() + gap > a.minY();
}

// A picture as drawn: its pixels over a box in the scene (upright, as every picture the game
// shows at rest).
struct Drawn {
  std::string what;
  Rect box;
  std::shared_ptr<engine::Image> image;
  // The box of its drawn pixels inside `area` (empty size when there are none).
  Rect drawnIn(const Rect& area) const {
    const int w = image->width(), h = image->height();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int py = 0; py < h; ++py) {
      const float top =
          box.maxY() - static_cast<float>(py) / static_cast<float>(h) * box.size.height;
      const float bottom = top - box.size.height / static_cast<float>(h);
      if (top < area.minY() || bottom > area.maxY()) continue;
      for (int px = 0; px < w; ++px) {
        const float left =
            box.minX() + static_cast<float>(px) / static_cast<float>(w) * box.size.width;
        const float right = left + box.size.width / static_cast<float>(w);
        if (right < area.minX() || left > area.maxX()) continue;
        if (image->pixels()
                [(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4 +
                 3] < kDrawn)
          continue;
        x0 = std::min(x0, left);
        y0 = std::min(y0, bottom);
        x1 = std::max(x1, right);
        y1 = std::max(y1, top);
      }
    }
    if (x1 < x0) return Rect{area.minX(), area.minY(), 0, 0};
    return Rect{x0, y0, x1 - x0, y1 - y0};
  }
};

class ScreenLayout : public Screens {
 protected:
  std::shared_ptr<engine::Image> image(const std::string& file) {
    auto it = images_.find(file);
    if (it != images_.end()) return it->second;
    auto img = std::make_shared<engine::Image>();
    const std::string full = engine::Director::getInstance().files().fullPathForFilename(file);
    if (full.empty() || !img->load(full)) img.reset();
    return images_[file] = img;
  }

  // What is on show, in drawing order (as the renderer walks the tree).
  struct Item {
    const engine::Label* label = nullptr;
    Drawn picture;
  };
  void gather(const engine::Node& n, std::vector<Item>& out) {
    if (!n.isVisible() || n.getOpacity() == 0) return;
    const std::vector<engine::Node*>& children = n.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) gather(*children[i], out);
    if (auto* l = dynamic_cast<const engine::Label*>(&n)) {
      if (!l->getString().empty()) out.push_back({l, {}});
    } else {
      std::string file;
      if (auto* s = dynamic_cast<const engine::Sprite*>(&n)) file = s->getImageFile();
      if (auto* m = dynamic_cast<const engine::MenuItemImage*>(&n)) file = m->getCurrentImage();
      if (auto img = file.empty() ? nullptr : image(file)) {
        const std::string name = n.getName().empty() ? file : n.getName() + " " + file;
        out.push_back({nullptr, {name, n.getBoundingBoxInScene(), img}});
      }
    }
    for (; i < children.size(); ++i) gather(*children[i], out);
  }

  void check(const std::string& screen) {
    std::vector<Item> items;
    gather(*engine::Director::getInstance().getRunningScene(), items);
    for (size_t i = 0; i < items.size(); ++i) {
      const engine::Label* label = items[i].label;
      if (label == nullptr) continue;
      ++checkedLabels_;
      const Rect a = label->getBoundingBoxInScene();
      const std::string what = screen + ": \"" + label->getString() + "\" " + describe(a);
      // The topmost picture under the label that carries it hides what lies below it.
      size_t from = 0;
      for (size_t j = 0; j < i; ++j)
        if (items[j].label == nullptr && contains(items[j].picture.box, a)) from = j + 1;
      for (size_t j = from; j < items.size(); ++j) {
        if (j == i) continue;
        if (const engine::Label* other = items[j].label) {
          const Rect b = other->getBoundingBoxInScene();
          if (j > i) {
            EXPECT_FALSE(overlap(a, b, kGap))
                << what << " runs into \"" << other->getString() << "\" " << describe(b);
          }
          continue;
        }
        const Drawn& p = items[j].picture;
        if (contains(p.box, a)) continue;  // it stands on this picture too
        const Rect touched = p.drawnIn(Rect{a.minX() - kGap, a.minY() - kGap,
                                            a.size.width + 2 * kGap, a.size.height + 2 * kGap});
        EXPECT_EQ(touched.size.width, 0)
            << what << " runs into the drawn pixels of " << p.what << " at " << describe(touched);
      }
    }
  }

  std::map<std::string, std::shared_ptr<engine::Image>> images_;
  size_t checkedLabels_ = 0;
};

TEST_F(ScreenLayout, NoLabelRunsIntoAnotherLabelOrAPictureItDoesNotStandOn) {
  GameScene* g = playFurnished();
  ASSERT_NE(g, nullptr);
  g->hud.moneyLabel->setString(neko::CommonItem::formatNumber(999999999));
  visitScreens(g, [&](const std::string& screen) { check(screen); });
  EXPECT_GT(checkedLabels_, 100u);
}

TEST_F(ScreenLayout, WhatStandsOnTheBoardKeepsItsArtInsideTheBoard) {
  GameScene* g = playFurnished();
  ASSERT_NE(g, nullptr);
  const engine::Node* board = nullptr;
  std::vector<Drawn> pieces;
  for (const engine::Node* n : g->getChildren()) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    if (s == nullptr || !s->isVisible()) continue;
    const std::string& f = s->getImageFile();
    if (f == "back/Game1.png") board = s;
    if (f.rfind("Sousyoku/", 0) == 0 || f == "Neko/Uketuke.png")
      pieces.push_back({f, s->getBoundingBoxInScene(), image(f)});
  }
  ASSERT_NE(board, nullptr);
  // The gimmicks at rest: their figure centred on where they stand.
  for (int i = 0; i < 6; ++i) {
    const engine::Node* fig = g->getChildByTag(1000 + i);
    ASSERT_NE(fig, nullptr) << "gimmick " << i;
    const std::string file = "Neko/Shikake0" + std::to_string(i) + "/body.png";
    const engine::Size size = engine::imagePointSize(file);
    const engine::Vec2 at = fig->getPosition();
    pieces.push_back({file,
                      Rect{at.x - size.width / 2, at.y - size.height / 2, size.width, size.height},
                      image(file)});
  }
  const Rect inside = board->getBoundingBoxInScene();
  for (const Drawn& p : pieces) {
    ASSERT_NE(p.image, nullptr) << p.what;
    const Rect drawn = p.drawnIn(p.box);
    ASSERT_GT(drawn.size.width, 0) << p.what << " draws nothing";
    EXPECT_TRUE(contains(inside, drawn))
        << p.what << " draws " << describe(drawn) << " beyond the board " << describe(inside);
  }
}

// The pixels of a pack picture in a box of its points, as (alpha, luminance) per pixel.
struct Pixels {
  engine::Image img;
  float perPoint = 2;
  bool load(const std::string& file) {
    const std::string full = engine::Director::getInstance().files().fullPathForFilename(file);
    if (full.empty() || !img.load(full)) return false;
    perPoint = static_cast<float>(img.width()) / engine::imagePointSize(file).width;
    return true;
  }
  template <class F>
  void each(float x0, float y0, float x1, float y1, F f) const {
    for (int py = static_cast<int>(y0 * perPoint); py < static_cast<int>(y1 * perPoint); ++py) {
      for (int px = static_cast<int>(x0 * perPoint); px < static_cast<int>(x1 * perPoint); ++px) {
        const uint8_t* p =
            &img.pixels()[(static_cast<size_t>(py) * static_cast<size_t>(img.width()) +
                           static_cast<size_t>(px)) *
                          4];
        f(p[3], (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f);
      }
    }
  }
};

// The shop's cards (160 x 100 points) keep their text in a column clear of the rim, and what
// lies over a card either hides its title or leaves it readable: the sold stamp leaves it
// clear, the cooling-down cover hides it under its own "じゅんびちゅう".
TEST_F(ScreenLayout, ShopCardTextsStayClearOfTheRimAndOfWhatCoversThem) {
  ASSERT_NE(playQuiet(), nullptr);
  std::vector<std::string> cards;
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    cards.push_back("back/Menu/Shop/Shikake/BuyS0" + n + ".png");
    cards.push_back("back/Menu/Shop/Sousyoku/Buy0" + n + ".png");
    cards.push_back("back/Menu/Shop/Sonota/Sonota0" + n + ".png");
    if (i < 3) cards.push_back("back/Menu/Shop/Kanban/Kanban0" + n + ".png");
  }
  for (const std::string& card : cards) {
    Pixels px;
    ASSERT_TRUE(px.load(card)) << card;
    ASSERT_EQ(px.img.width(), static_cast<int>(160 * px.perPoint)) << card;
    // Between the text column and the rim (4 points wide, down the title and effect rows):
    // only the card's light ground.
    float darkest = 1;
    px.each(152.5f, 22, 156, 62, [&](uint8_t, float lum) { darkest = std::min(darkest, lum); });
    EXPECT_GT(darkest, 0.7f) << card << ": a text runs into the card's rim";
  }
  // The title row of a card: [78, 152] x [24, 40].
  Pixels sold, cover;
  ASSERT_TRUE(sold.load("back/Menu/Shop/Sumi.png"));
  ASSERT_TRUE(cover.load("back/Menu/Shop/Sonota/Mask.png"));
  int most = 0, least = 255;
  sold.each(78, 24, 152, 40, [&](uint8_t a, float) { most = std::max(most, int{a}); });
  cover.each(78, 24, 152, 40, [&](uint8_t a, float) { least = std::min(least, int{a}); });
  EXPECT_LE(most, 96) << "the sold stamp hides the item's name";
  EXPECT_GE(least, 230) << "the card's title shows through the cooling-down cover";
}

}  // namespace
}  // namespace windows_test
