// The device's back key (Escape on a desktop): it acts as the close button of the topmost
// window on show, exactly as a tap on that button would.
#include <array>

#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/scene/game_scene.h"

namespace neko {

bool GameScene::onKeyBack() {
  // The tour's pages are turned by their own taps.
  if (tour.tutorialWin != nullptr && tour.tutorialWin->isShown()) return false;
  // Close buttons, topmost window first (by their drawing order).
  const std::array<engine::Menu*, 12> closeButtons = {
      cats.newNekoCloseMenu,     // the new-cat window
      rewards.noDataCloseBtn,    // a reward's communication failed
      online.foreMCloseBtn,      // the away bonus
      rewards.dougaNoBtn,        // a reward's confirmation: "No"
      shop.noMoneyCloseMenu,     // not enough money, over the shop
      feeding.noEsaCloseMenu,    // no food
      levelUp.levelUpCloseMenu,  // level up
      shop.buyNoMenu,            // buy: "not buying"
      feeding.esaNoMenu,         // feeding: "NO"
      shop.shopCloseMenu,        // the shop
      cats.zukanCloseMenu,       // the encyclopedia
      menuWindow.menuCloseMenu,  // the menu
  };
  for (engine::Menu* menu : closeButtons) {
    if (menu == nullptr || !menu->isShown()) continue;
    for (engine::Node* child : menu->getChildren()) {
      if (child->type() != engine::NodeType::MenuItem || !child->isVisible()) continue;
      static_cast<engine::MenuItemImage*>(child)->activate();
      return true;
    }
  }
  return false;
}

}  // namespace neko
