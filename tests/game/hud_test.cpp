// The scene's fixed nodes at the positions the layout formulas give, for short, standard
// and tall screens. Sizes come from the asset files and the font, not from the nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "startup_fixture.h"

namespace startup_test {
namespace {

using neko::GameScene;

// Converts pixels to layout units by halving them, so a picture of 960 by 200 pixels counts as 480
// by 100. A width of zero is reported with the file's name, but the test goes on.
engine::Size pictureSize(const std::string& file) {
  const engine::ImageSize px =
      engine::imageFileSize(engine::Director::getInstance().files().fullPathForFilename(file));
  EXPECT_GT(px.width, 0) << file;
  return {static_cast<float>(px.width) / 2.0f, static_cast<float>(px.height) / 2.0f};
}

// Measures through a throwaway label with the font file and size that the loop near the end of the
// layout test expects of the scene's labels. If the two differed, the widths and heights used in
// the formulas would no longer fit.
engine::Size textSize(const std::string& text) {
  return engine::Label::createWithTTF(text, "Font/sikkoku.ttf", 18)->getContentSize();
}

// Searches direct children only and keeps their order in the child list, so which gate is index 0
// depends on that order. No match gives an empty vector, which is why the test asserts the sizes
// before it indexes.
std::vector<engine::Sprite*> spritesOf(const GameScene& g, const std::string& file) {
  std::vector<engine::Sprite*> out;
  for (engine::Node* n : g.getChildren()) {
    if (auto* s = dynamic_cast<engine::Sprite*>(n); s && s->getImageFile() == file) {
      out.push_back(s);
    }
  }
  return out;
}

// Returns the first direct child label with exactly this text, or null if there is none. expectAt
// turns that null into a failure that names the label.
engine::Label* labelOf(const GameScene& g, const std::string& text) {
  for (engine::Node* n : g.getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == text) return l;
  }
  return nullptr;
}

// The null assertion returns from this helper, not from the calling test, so a missing node skips
// its own checks while the test continues. Positions are compared within 0.001 because the
// formulas add and halve floats.
void expectAt(const engine::Node* n, engine::Vec2 anchor, engine::Vec2 pos, int z,
              const std::string& what) {
  ASSERT_NE(n, nullptr) << what;
  EXPECT_EQ(n->getAnchorPoint(), anchor) << what;
  EXPECT_NEAR(n->getPositionX(), pos.x, 1e-3) << what;
  EXPECT_NEAR(n->getPositionY(), pos.y, 1e-3) << what;
  EXPECT_EQ(n->getLocalZOrder(), z) << what;
}

class Layout : public GameRun, public ::testing::WithParamInterface<float> {};

TEST_P(Layout, NodesFollowTheFormulas) {
  const float h = GetParam();
  GameScene* g = start(h);
  ASSERT_NE(g, nullptr);
  constexpr float w = 480;
  // The margin jumps from 0 at height 640 to 75 just above it. The tested heights 640 and 641 fall
  // on either side of that step.
  const float margin = h <= 640 ? 0 : 75;
  // Half of the height left over after margin, 94 and 560 lies above the grid. At h = 960 that is
  // 960 - 231 / 2 = 844.5. At h = 640 the remainder is -14, so the grid's top comes out at 647,
  // above the screen's edge.
  const float top = h - (h - margin - 94 - 560) / 2;
  const engine::Vec2 centre{0.5f, 0.5f}, midLeft{0, 0.5f}, midRight{1, 0.5f};

  ASSERT_FLOAT_EQ(g->visibleSize.height, h);
  EXPECT_FLOAT_EQ(g->bottomMargin, margin);
  EXPECT_FLOAT_EQ(g->gridLeft, 20);
  EXPECT_FLOAT_EQ(g->gridTop, top);
  // The windows' centre is the middle of the space above the margin, not of the screen: 517.5 at h
  // = 960, where the mask sits at 480.
  EXPECT_FLOAT_EQ(g->winCenterY, margin + (h - margin) / 2);

  expectAt(g->winMask, centre, {w / 2, h / 2}, 13, "winMask");
  EXPECT_FALSE(g->winMask->isVisible());
  EXPECT_EQ(g->winMask->getImageFile(), "back/mask.png");

  const auto back1 = spritesOf(*g, "back/gBack1.png");
  const auto back2 = spritesOf(*g, "back/gBack2.png");
  const auto board = spritesOf(*g, "back/Game1.png");
  const auto gates = spritesOf(*g, "back/Gate.png");
  ASSERT_EQ(back1.size(), 1u);
  ASSERT_EQ(back2.size(), 1u);
  ASSERT_EQ(board.size(), 1u);
  ASSERT_EQ(gates.size(), 2u);
  expectAt(back1[0], {0.5f, 1}, {w / 2, h + 115}, 1, "gBack1");
  expectAt(back2[0], {0.5f, 1}, {w / 2, top - 25}, 2, "gBack2");
  expectAt(board[0], {0.5f, 0}, {w / 2, top - 560}, 3, "Game1");
  // The gates mirror each other about the centre line at 240, with 197.5 to either side.
  expectAt(gates[0], {0.5f, 0}, {42.5f, top - 502}, 6, "entrance gate");
  expectAt(gates[1], {0.5f, 0}, {437.5f, top - 502}, 6, "exit gate");

  const engine::Size barSize = pictureSize("back/Menu/MenuBack.png");
  const float barY = margin + barSize.height / 2;
  expectAt(g->menuBack, centre, {w / 2, barY}, 9, "menuBack");
  // The bar's bottom edge lies on the margin.
  EXPECT_NEAR(g->menuBack->getBoundingBox().minY(), margin, 1e-3);

  ASSERT_NE(g->menuBtnMenu, nullptr);
  // With the menu at the origin, the item's position inside it can be compared directly with scene
  // coordinates such as barY.
  EXPECT_EQ(g->menuBtnMenu->getPosition(), (engine::Vec2{0, 0}));
  EXPECT_EQ(g->menuBtnMenu->getLocalZOrder(), 10);
  ASSERT_EQ(g->menuBtnMenu->getChildren().size(), 1u);
  auto* item = dynamic_cast<engine::MenuItemImage*>(g->menuBtnMenu->getChildren()[0]);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getNormalImage(), "back/ButtonMenu.png");
  EXPECT_EQ(item->getPressedImage(), "back/ButtonMenu_Push.png");
  EXPECT_EQ(item->getHandlerName(), "tapMenu");
  const engine::Size itemSize = pictureSize("back/ButtonMenu.png");
  const float itemX = itemSize.width / 2 + 15;
  EXPECT_NEAR(item->getPositionX(), itemX, 1e-3);
  EXPECT_NEAR(item->getPositionY(), barY, 1e-3);

  const engine::Size manpukuSize = pictureSize("back/ButtonManpuku.png");
  // Positions run from left to right: half a width reaches the edge of one picture, 15 is the gap,
  // and another half width reaches the centre of the next.
  const float manpukuX = itemX + itemSize.width / 2 + 15 + manpukuSize.width / 2;
  expectAt(g->manpukuBtn, centre, {manpukuX, barY}, 10, "manpukuBtn");
  EXPECT_EQ(g->manpukuBtn->getImageFile(), "back/ButtonManpuku.png");

  const float x = manpukuX + manpukuSize.width / 2 + 15;
  const float gap = 8;
  const engine::Size moneyCap = textSize("所持金");
  // The caption's top edge lies 15 below the bar's top edge. The rows below start from this value,
  // so an error here shifts the level and experience rows as well.
  const float moneyY = barY + barSize.height / 2 - 15 - moneyCap.height / 2;
  expectAt(labelOf(*g, "所持金"), midLeft, {x, moneyY}, 10, "所持金");
  expectAt(labelOf(*g, "円"), midRight, {w - 15, moneyY}, 10, "円");
  // Right-anchored, so a longer amount grows to the left. Its right end stays 15 short of the left
  // edge of 円.
  expectAt(g->moneyLabel, midRight, {w - 15 - textSize("円").width - 15, moneyY}, 10,
           "moneyLabel");

  const engine::Size levelCap = textSize("評判レベル");
  const float levelY = moneyY - moneyCap.height / 2 - gap - levelCap.height / 2;
  expectAt(labelOf(*g, "評判レベル"), midLeft, {x, levelY}, 10, "評判レベル");
  // The right anchor puts the end of the number 23 past the end of its caption, whatever the
  // number's width.
  expectAt(g->levelLabel, midRight, {levelCap.width + x + 23, levelY}, 10, "levelLabel");

  const engine::Size frameSize = pictureSize("back/Bar1.png");
  const float frameY = levelY - levelCap.height / 2 - gap - frameSize.height / 2;
  expectAt(g->expBarFrame, midLeft, {x, frameY}, 10, "expBarFrame");
  // The fill starts 3 inside the frame's left edge and one z step above it, so it is drawn over
  // the frame.
  expectAt(g->expBar, midLeft, {x + 3, frameY}, 11, "expBar");
  EXPECT_EQ(g->expBar->getImageFile(), "back/Bar2.png");

  expectAt(g->esaLabel, midRight, {w - 15, levelY}, 10, "esaLabel");
  expectAt(labelOf(*g, "×"), midRight, {w - 38, levelY}, 10, "×");
  const auto icons = spritesOf(*g, "back/Esa1.png");
  ASSERT_EQ(icons.size(), 1u);
  // × ends at 442, and half its width back is its middle. The icon's right edge lies 15 to the
  // left of that middle.
  expectAt(icons[0], centre,
           {w - 38 - textSize("×").width / 2 - 15 - pictureSize("back/Esa1.png").width / 2,
            levelY},
           10, "food icon");

  for (engine::Label* l : {g->moneyLabel, g->levelLabel, g->esaLabel, labelOf(*g, "所持金")}) {
    EXPECT_EQ(l->getFontFile(), "Font/sikkoku.ttf");
    EXPECT_FLOAT_EQ(l->getFontSize(), 18);
    EXPECT_EQ(l->getColor(), engine::Color3B::white());
  }

  // Anchored at its lower left corner, 20 above the board's foot at top - 560. Its z of 5 puts it
  // over the board (3) and behind the gates (6).
  expectAt(g->uketukeSprite, {0, 0}, {60, top - 480 - 60}, 5, "uketukeSprite");
  EXPECT_EQ(g->uketukeSprite->getImageFile(), "Neko/Uketuke.png");

  // Member nodes carry their member's name for the driver.
  EXPECT_EQ(g->moneyLabel->getName(), "moneyLabel");
  EXPECT_EQ(g->menuBack->getName(), "menuBack");
  EXPECT_EQ(g->uketukeSprite->getName(), "uketukeSprite");
}

// The generator names the cases H640, H641 and so on. Test names allow no decimal point, hence the
// cast to int, and two heights with the same whole part would clash.
INSTANTIATE_TEST_SUITE_P(Heights, Layout, ::testing::Values(640.0f, 641.0f, 960.0f, 1136.0f),
                         [](const ::testing::TestParamInfo<float>& p) {
                           return "H" + std::to_string(static_cast<int>(p.param));
                         });

}  // namespace
}  // namespace startup_test
