// The scene's fixed nodes on short, standard and tall screens: the board centred in the room
// above the bottom bar, the bar on the bottom margin, and the HUD on the bar in its rows and
// columns, inside the screen, no part over another, each at its depth. Sizes come from the
// asset files and the font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "startup_fixture.h"

namespace startup_test {
namespace {

using neko::GameScene;

constexpr float kW = 480;
constexpr float kEps = 1e-3f;

std::vector<engine::Sprite*> spritesOf(const GameScene& g, const std::string& file) {
  std::vector<engine::Sprite*> out;
  for (engine::Node* n : g.getChildren()) {
    if (auto* s = dynamic_cast<engine::Sprite*>(n); s && s->getImageFile() == file) {
      out.push_back(s);
    }
  }
  return out;
}

engine::Label* labelOf(const GameScene& g, const std::string& text) {
  for (engine::Node* n : g.getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == text) return l;
  }
  return nullptr;
}

engine::MenuItemImage* menuButton(const GameScene& g) {
  if (g.hud.menuBtnMenu == nullptr || g.hud.menuBtnMenu->getChildren().size() != 1) return nullptr;
  return dynamic_cast<engine::MenuItemImage*>(g.hud.menuBtnMenu->getChildren()[0]);
}

float centreY(const engine::Rect& r) { return r.minY() + r.size.height / 2; }

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.minX() < b.maxX() - kEps && b.minX() < a.maxX() - kEps && a.minY() < b.maxY() - kEps &&
         b.minY() < a.maxY() - kEps;
}

class Layout : public GameRun, public ::testing::WithParamInterface<float> {};

TEST_P(Layout, TheBoardStandsCentredAboveTheBottomBar) {
  const float h = GetParam();
  GameScene* g = start(h);
  ASSERT_NE(g, nullptr);
  ASSERT_FLOAT_EQ(g->geometry.visibleSize.height, h);

  // Short screens have no room under the bar; the others keep 75 for the phone's banner.
  const float margin = h <= 640 ? 0 : 75;
  EXPECT_FLOAT_EQ(g->geometry.bottomMargin, margin);
  EXPECT_FLOAT_EQ(g->geometry.winCenterY, (margin + h) / 2) << "windows centre above the margin";

  ASSERT_NE(g->hud.menuBack, nullptr);
  const engine::Rect bar = g->hud.menuBack->getBoundingBoxInScene();
  EXPECT_NEAR(bar.minY(), margin, kEps) << "the bar stands on the margin";
  EXPECT_NEAR(bar.minX() + bar.maxX(), kW, kEps) << "the bar is centred";

  // The board: 20 from either side, its top on the grid's top, centred in the room between
  // a band of 94 over the margin and the screen's top.
  const auto board = spritesOf(*g, "back/Game1.png");
  ASSERT_EQ(board.size(), 1u);
  const engine::Rect b = board[0]->getBoundingBoxInScene();
  EXPECT_FLOAT_EQ(g->geometry.gridLeft, 20);
  EXPECT_NEAR(b.minX(), g->geometry.gridLeft, kEps);
  EXPECT_NEAR(b.maxX(), kW - 20, kEps);
  EXPECT_NEAR(b.maxY(), g->geometry.gridTop, kEps);
  EXPECT_NEAR(b.minY() - (margin + 94), h - b.maxY(), kEps);
  if (h - margin >= 94 + 560) {
    EXPECT_LE(margin + 94, b.minY()) << "where there is room, the board clears the band";
  }

  // The walls start 25 under the board's top edge, the sky 115 above the screen's; both
  // cover the screen's width.
  const auto walls = spritesOf(*g, "back/gBack2.png");
  const auto sky = spritesOf(*g, "back/gBack1.png");
  ASSERT_EQ(walls.size(), 1u);
  ASSERT_EQ(sky.size(), 1u);
  EXPECT_NEAR(walls[0]->getBoundingBoxInScene().maxY(), g->geometry.gridTop - 25, kEps);
  EXPECT_NEAR(sky[0]->getBoundingBoxInScene().maxY(), h + 115, kEps);
  for (const engine::Sprite* s : {walls[0], sky[0]}) {
    EXPECT_LE(s->getBoundingBoxInScene().minX(), 0);
    EXPECT_GE(s->getBoundingBoxInScene().maxX(), kW);
  }

  // The two gates stand on one line, mirror images about the screen's centre, at the two
  // ends of the route.
  const auto gates = spritesOf(*g, "back/Gate.png");
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_NEAR(gates[0]->getPositionX(), 42.5f, kEps);
  EXPECT_NEAR(gates[0]->getPositionX() + gates[1]->getPositionX(), kW, kEps);
  EXPECT_NEAR(gates[0]->getBoundingBoxInScene().minY(), g->geometry.gridTop - 502, kEps);
  EXPECT_NEAR(gates[1]->getBoundingBoxInScene().minY(), gates[0]->getBoundingBoxInScene().minY(),
              kEps);

  // The reception stands on its cell, column 1 of row 12.
  ASSERT_NE(g->items.uketukeSprite, nullptr);
  EXPECT_EQ(g->items.uketukeSprite->getImageFile(), "Neko/Uketuke.png");
  const engine::Rect desk = g->items.uketukeSprite->getBoundingBoxInScene();
  EXPECT_NEAR(desk.minX(), 60, kEps);
  EXPECT_NEAR(desk.minY(), g->geometry.gridTop - 540, kEps);

  // The mask covers the whole screen and starts hidden.
  ASSERT_NE(g->hud.winMask, nullptr);
  EXPECT_EQ(g->hud.winMask->getImageFile(), "back/mask.png");
  EXPECT_FALSE(g->hud.winMask->isVisible());
  const engine::Rect mask = g->hud.winMask->getBoundingBoxInScene();
  EXPECT_LE(mask.minX(), 0);
  EXPECT_GE(mask.maxX(), kW);
  EXPECT_LE(mask.minY(), 0);
  EXPECT_GE(mask.maxY(), h);
}

TEST_P(Layout, TheHudLiesOnTheBarInRowsAndColumnsWithoutOverlap) {
  const float h = GetParam();
  GameScene* g = start(h);
  ASSERT_NE(g, nullptr);
  engine::MenuItemImage* menu = menuButton(*g);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getNormalImage(), "back/ButtonMenu.png");
  EXPECT_EQ(menu->getPressedImage(), "back/ButtonMenu_Push.png");
  EXPECT_EQ(menu->getHandlerName(), "tapMenu");
  EXPECT_EQ(g->hud.menuBtnMenu->getPosition(), (engine::Vec2{0, 0}));
  EXPECT_EQ(g->hud.manpukuBtn->getImageFile(), "back/ButtonManpuku.png");
  EXPECT_EQ(g->hud.expBar->getImageFile(), "back/Bar2.png");
  engine::Label* moneyCap = labelOf(*g, "所持金");
  const engine::Label* yen = labelOf(*g, "円");
  const engine::Label* levelCap = labelOf(*g, "評判レベル");
  const engine::Label* times = labelOf(*g, "×");
  const auto icons = spritesOf(*g, "back/Esa1.png");
  ASSERT_TRUE(moneyCap && yen && levelCap && times);
  ASSERT_EQ(icons.size(), 1u);

  struct Part {
    const char* what;
    const engine::Node* node;
  };
  const std::vector<Part> parts = {{"menu button", menu},
                                   {"manpukuBtn", g->hud.manpukuBtn},
                                   {"所持金", moneyCap},
                                   {"円", yen},
                                   {"moneyLabel", g->hud.moneyLabel},
                                   {"評判レベル", levelCap},
                                   {"levelLabel", g->hud.levelLabel},
                                   {"expBarFrame", g->hud.expBarFrame},
                                   {"esaLabel", g->hud.esaLabel},
                                   {"×", times},
                                   {"food icon", icons[0]}};
  const auto box = [](const engine::Node* n) { return n->getBoundingBoxInScene(); };

  // Everything lies on the bar, inside the screen.
  const engine::Rect bar = box(g->hud.menuBack);
  for (const Part& p : parts) {
    const engine::Rect r = box(p.node);
    EXPECT_GE(r.minX(), 0) << p.what;
    EXPECT_LE(r.maxX(), kW) << p.what;
    EXPECT_GE(r.minY(), bar.minY() - kEps) << p.what;
    EXPECT_LE(r.maxY(), bar.maxY() + kEps) << p.what;
  }
  // No part stands over another; the EXP fill lies in its frame.
  for (size_t i = 0; i < parts.size(); ++i) {
    for (size_t j = i + 1; j < parts.size(); ++j) {
      EXPECT_FALSE(overlap(box(parts[i].node), box(parts[j].node)))
          << parts[i].what << " / " << parts[j].what;
    }
  }
  const engine::Rect frame = box(g->hud.expBarFrame);
  const engine::Rect fill = box(g->hud.expBar);
  EXPECT_NEAR(fill.minX(), frame.minX() + 3, kEps);
  EXPECT_NEAR(centreY(fill), centreY(frame), kEps);

  // The two buttons sit on the bar's centre line, 15 from the left edge and 15 apart.
  EXPECT_NEAR(box(menu).minX(), 15, kEps);
  EXPECT_NEAR(box(g->hud.manpukuBtn).minX() - box(menu).maxX(), 15, kEps);
  EXPECT_NEAR(centreY(box(menu)), centreY(bar), kEps);
  EXPECT_NEAR(centreY(box(g->hud.manpukuBtn)), centreY(bar), kEps);

  // The texts: one left edge 15 right of the full-stomach button, one right edge 15 from
  // the screen's; three rows from 15 under the bar's top, 8 apart.
  const float column = box(g->hud.manpukuBtn).maxX() + 15;
  for (const engine::Node* n :
       {static_cast<const engine::Node*>(moneyCap), static_cast<const engine::Node*>(levelCap),
        static_cast<const engine::Node*>(g->hud.expBarFrame)}) {
    EXPECT_NEAR(box(n).minX(), column, kEps);
  }
  EXPECT_NEAR(box(yen).maxX(), kW - 15, kEps);
  EXPECT_NEAR(box(g->hud.esaLabel).maxX(), kW - 15, kEps);
  EXPECT_NEAR(bar.maxY() - box(moneyCap).maxY(), 15, kEps);
  EXPECT_NEAR(box(moneyCap).minY() - box(levelCap).maxY(), 8, kEps);
  EXPECT_NEAR(box(levelCap).minY() - frame.maxY(), 8, kEps);

  // The money ends 15 before "円"; the level 23 after its caption; the food count, "×" and
  // its icon share the level's row.
  EXPECT_NEAR(box(yen).minX() - box(g->hud.moneyLabel).maxX(), 15, kEps);
  EXPECT_NEAR(box(g->hud.levelLabel).maxX() - box(levelCap).maxX(), 23, kEps);
  EXPECT_NEAR(box(times).maxX(), kW - 38, kEps);
  for (const Part& p : parts) {
    const engine::Rect r = box(p.node);
    if (p.node == g->hud.moneyLabel || p.node == yen) {
      EXPECT_NEAR(centreY(r), centreY(box(moneyCap)), kEps) << p.what;
    }
    if (p.node == g->hud.levelLabel || p.node == g->hud.esaLabel || p.node == times ||
        p.node == icons[0]) {
      EXPECT_NEAR(centreY(r), centreY(box(levelCap)), kEps) << p.what;
    }
  }

  for (const engine::Label* l : {g->hud.moneyLabel, g->hud.levelLabel, g->hud.esaLabel, moneyCap}) {
    EXPECT_EQ(l->getFontFile(), "Font/sikkoku.ttf");
    EXPECT_FLOAT_EQ(l->getFontSize(), 18);
    EXPECT_EQ(l->getColor(), engine::Color3B::white());
  }

  // Member nodes carry their member's name for the driver.
  EXPECT_EQ(g->hud.moneyLabel->getName(), "moneyLabel");
  EXPECT_EQ(g->hud.menuBack->getName(), "menuBack");
  EXPECT_EQ(g->items.uketukeSprite->getName(), "uketukeSprite");
}

// Depths: the house, then the bar and the HUD on it, then the mask the windows stand over.
TEST_P(Layout, EachFixedNodeStandsAtItsDepth) {
  GameScene* g = start(GetParam());
  ASSERT_NE(g, nullptr);
  struct Depth {
    const char* what;
    const engine::Node* node;
    int z;
  };
  const std::vector<Depth> depths = {
      {"gBack1", spritesOf(*g, "back/gBack1.png").at(0), 1},
      {"gBack2", spritesOf(*g, "back/gBack2.png").at(0), 2},
      {"Game1", spritesOf(*g, "back/Game1.png").at(0), 3},
      {"uketukeSprite", g->items.uketukeSprite, 5},
      {"entrance gate", spritesOf(*g, "back/Gate.png").at(0), 6},
      {"exit gate", spritesOf(*g, "back/Gate.png").at(1), 6},
      {"menuBack", g->hud.menuBack, 9},
      {"menuBtnMenu", g->hud.menuBtnMenu, 10},
      {"manpukuBtn", g->hud.manpukuBtn, 10},
      {"所持金", labelOf(*g, "所持金"), 10},
      {"円", labelOf(*g, "円"), 10},
      {"moneyLabel", g->hud.moneyLabel, 10},
      {"評判レベル", labelOf(*g, "評判レベル"), 10},
      {"levelLabel", g->hud.levelLabel, 10},
      {"expBarFrame", g->hud.expBarFrame, 10},
      {"expBar", g->hud.expBar, 11},
      {"esaLabel", g->hud.esaLabel, 10},
      {"×", labelOf(*g, "×"), 10},
      {"food icon", spritesOf(*g, "back/Esa1.png").at(0), 10},
      {"winMask", g->hud.winMask, 13},
  };
  for (const Depth& d : depths) {
    ASSERT_NE(d.node, nullptr) << d.what;
    EXPECT_EQ(d.node->getLocalZOrder(), d.z) << d.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, Layout, ::testing::Values(640.0f, 641.0f, 960.0f, 1136.0f),
                         [](const ::testing::TestParamInfo<float>& p) {
                           return "H" + std::to_string(static_cast<int>(p.param));
                         });

}  // namespace
}  // namespace startup_test
