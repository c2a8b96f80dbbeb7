#pragma once
// The shop under test: the game loop's fixture with the menu's part played by hand (the
// mask and windowOpen set as the menu leaves them), and look-ups of the shop's cards and the
// pictures on the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/data/common_item.h"
#include "progress_fixture.h"

namespace shop_test {

using neko::GameScene;

using progress_test::kPopIn;

class Shop : public progress_test::GameWith {
 protected:
  // The game with this save (every cat kind already known, as the loop's fixture starts it,
  // so no new-cat window holds the buttons) and no visitors on the board.
  GameScene* play(const progress_test::SavedValues& save = {}) {
    GameScene* g = GameWith::play(save);
    if (g != nullptr) clearVisitors();
    return g;
  }

  // Opens the shop on its first tab the way the menu's shop button does.
  void openShop(GameScene* g) {
    g->flags.windowOpen = true;
    g->hud.winMask->setVisible(true);
    g->shop.tapShop(nullptr);
  }

  // Sprites of the scene showing this picture.
  static std::vector<engine::Sprite*> sprites(const GameScene& g, const std::string& image) {
    std::vector<engine::Sprite*> out;
    for (engine::Node* n : g.getChildren()) {
      if (n->type() != engine::NodeType::Sprite) continue;
      auto* s = static_cast<engine::Sprite*>(n);
      if (s->getImageFile() == image) out.push_back(s);
    }
    return out;
  }

  // Labels of the scene with this text.
  static std::vector<engine::Label*> labels(const GameScene& g, const std::string& text) {
    std::vector<engine::Label*> out;
    for (engine::Node* n : g.getChildren()) {
      if (n->type() != engine::NodeType::Label) continue;
      auto* l = static_cast<engine::Label*>(n);
      if (l->getString() == text) out.push_back(l);
    }
    return out;
  }

  // The shop's cards and stamps of one tab (0..2) that are visible.
  static int visibleCards(const GameScene& g, int tab) {
    int n = 0;
    const auto count = [&n](const auto& items) {
      for (const engine::Node* i : items) n += i->isVisible() ? 1 : 0;
    };
    if (tab == 0) count(g.shop.sikakeItem);
    if (tab == 1) count(g.shop.sousyokuItem);
    if (tab == 2) count(g.shop.kanbanItem);
    return n;
  }
  static int visibleStamps(const GameScene& g) {
    int n = 0;
    for (const engine::Node* s : g.shop.sikakeSumi) n += s->isVisible() ? 1 : 0;
    for (const engine::Node* s : g.shop.sousyokuSumi) n += s->isVisible() ? 1 : 0;
    for (const engine::Node* s : g.shop.kanbanSumi) n += s->isVisible() ? 1 : 0;
    return n;
  }
  static bool buyWindowShown(const GameScene& g) {
    return g.shop.buyWin->isVisible() && g.shop.buyPict->isVisible() &&
           g.shop.buyYesMenu->isVisible() && g.shop.buyNoMenu->isVisible();
  }
  static bool buyWindowHidden(const GameScene& g) {
    return !g.shop.buyWin->isVisible() && !g.shop.buyPict->isVisible() &&
           !g.shop.buyYesMenu->isVisible() && !g.shop.buyNoMenu->isVisible();
  }
};

}  // namespace shop_test
