// The shop window: four tabs (gimmicks, decorations, signboards, other items), the item
// cards of each tab with their sold stamps, and the close button back to the menu. Tapping
// a card that is not owned yet swaps the shop for the buy window (progress/shop_buy.cpp).
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "game/data/assets.h"
#include "game/progress/shop_layout.h"
#include "game/progress/shop_tabs.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

using Tap = ShopTab::Tap;

std::string indexed(const char* member, size_t i) {
  return std::string(member) + "[" + std::to_string(i) + "]";
}

engine::Size buttonSize(const engine::Menu* menu) {
  return menu->getChildren().at(0)->getContentSize();
}

}  // namespace

void GameScene::makeShopWin() {
  // The owned flags, read before the house layout is placed.
  for (int kind = 0; kind < kShopKinds; ++kind) {
    const ShopTab& tab = *findShopTab(kind);
    if (tab.owned == nullptr) continue;
    const std::span<int> owned = tab.owned(*this);
    for (size_t i = 0; i < owned.size(); ++i) {
      owned[i] = (items.*tab.getInfo)(static_cast<int>(i));
    }
  }

  const float w = geometry.visibleSize.width;
  auto win = hiddenSprite(engine::Sprite::create("back/Menu/Shop/WindowShop.png"),
                          {w / 2, geometry.winCenterY - 25}, "shopWin");
  shop.shopWin = addChild(std::move(win), z::kShopWin);
  const engine::Vec2 at = shop.shopWin->getPosition();
  const engine::Size size = shop.shopWin->getContentSize();
  const float left = at.x - size.width / 2;
  const float top = at.y + size.height / 2;
  const float bottom = at.y - size.height / 2;

  // The tabs stand on the window's top edge.
  for (size_t k = 0; k < shop.shopTabMenu.size(); ++k) {
    const ShopTab& tab = *findShopTab(static_cast<int>(k));
    const Tap tap = tab.tapTab;
    auto menu = oneButtonMenu(
        tab.tabImage, tab.tabImage, [this, tap](engine::Node* s) { (this->*tap)(s); },
        tab.tabHandler, {}, indexed("shopTabMenu", k));
    const engine::Size tabSize = buttonSize(menu.get());
    menu->getChildren().at(0)->setPosition(left + 77 + 92 * static_cast<float>(k),
                                           top + tabSize.height / 2 - 20);
    shop.shopTabMenu[k] = addChild(std::move(menu), k == 0 ? z::kShopTabSelected : z::kShopTab);
  }

  // The cards of the tabs that have them, with their sold stamps.
  const std::string stage = std::to_string(stageNo);
  for (int kind = 0; kind < kShopKinds; ++kind) {
    const ShopTab& tab = *findShopTab(kind);
    if (tab.cardImage == nullptr) continue;
    const std::span<engine::Menu*> cards = tab.cards(*this);
    const std::span<engine::Sprite*> sumi = tab.sumi(*this);
    std::vector<std::unique_ptr<engine::Menu>> menus;
    std::vector<engine::Size> sizes;
    for (size_t i = 0; i < cards.size(); ++i) {
      const std::string picture = tab.cardImage + stage + std::to_string(i) + ".png";
      const int item = static_cast<int>(i);
      menus.push_back(oneButtonMenu(
          picture, picture, [this, kind, item](engine::Node*) { tapShopCard(kind, item); },
          std::string(tab.cardHandler) + std::to_string(i + 1), {}, indexed(tab.cardMember, i)));
      sizes.push_back(buttonSize(menus.back().get()));
    }
    const std::vector<engine::Vec2> places = shopCardPositions(at, size, sizes, tab.twoColumns);
    for (size_t i = 0; i < cards.size(); ++i) {
      menus[i]->getChildren().at(0)->setPosition(places[i]);
      cards[i] = addChild(std::move(menus[i]), z::kShopCard);
      auto stamp = hiddenSprite(engine::Sprite::create("back/Menu/Shop/Sumi.png"), places[i],
                                indexed(tab.sumiMember, i));
      sumi[i] = addChild(std::move(stamp), z::kShopSumi);
    }
  }

  shop.shopCloseMenu =
      addChild(oneButtonMenu(asset::kButtonClose, asset::kButtonClosePush, NEKO_TAP(tapShopClose),
                             {w / 2, bottom + 120}, "shopCloseMenu"),
               z::kShopClose);

  rewards.makeSonotaItems();
}

void GameScene::openShopMenu() {
  if (shop.shopWin == nullptr) return;  // built with the scene
  show(shop.shopWin, true);
  show(shop.shopCloseMenu, true);
  for (size_t k = 0; k < shop.shopTabMenu.size(); ++k) {
    show(shop.shopTabMenu[k], true);
    const bool selected = static_cast<int>(k) == shop.shopTab;
    shop.shopTabMenu[k]->setLocalZOrder(selected ? z::kShopTabSelected : z::kShopTab);
  }
  shopItemVisible(true);
}

void GameScene::closeShopMenu() {
  if (shop.shopWin == nullptr) return;
  show(shop.shopWin, false);
  show(shop.shopCloseMenu, false);
  for (engine::Menu* tab : shop.shopTabMenu) show(tab, false);
  shopItemVisible(false);
}

void GameScene::shopItemVisible(bool visible) {
  const ShopTab* tab = findShopTab(shop.shopTab);
  if (tab == nullptr) return;
  if (tab->cards == nullptr) {
    for (int i = 0; i < static_cast<int>(rewards.sonotaItem.size()); ++i) {
      rewards.shopItemSonotaVisible(visible, i);
    }
    return;
  }
  const std::span<engine::Menu*> cards = tab->cards(*this);
  const std::span<engine::Sprite*> sumi = tab->sumi(*this);
  const std::span<int> owned = tab->owned(*this);
  for (size_t i = 0; i < cards.size(); ++i) {
    show(cards[i], visible);
    if (owned[i] == 1) show(sumi[i], visible);
  }
}

bool GameScene::shopButtonsBlocked() const {
  return flags.tapBlocked() || (shop.noMoneyWin != nullptr && shop.noMoneyWin->isVisible());
}

void GameScene::tapShop(engine::Node* /*sender*/) {
  if (shopButtonsBlocked()) return;
  if (flags.tutorialFlg && tour.tutorialStep != tour::kShopButton) {
    tour.mainTutorial();
    return;
  }
  flags.tapLock = true;
  closeMenu();
  shop.shopTab = static_cast<int>(ShopKind::Sikake);
  openShopMenu();
  if (flags.tutorialFlg) {
    // The tour's step 10 ends here.
    tour.hideTutoYajirusi();
    tour.tutorialNextPageIn(0.3);
  }
  sound.soundPlay(asset::kSoundPage);
  flags.tapLock = false;
}

namespace {

// The tab buttons share one body.
void selectTab(GameScene& g, ShopKind kind) {
  if (g.shopButtonsBlocked()) return;
  if (g.flags.tutorialFlg) {
    g.tour.mainTutorial();
    return;
  }
  g.flags.tapLock = true;
  g.shopItemVisible(false);
  g.shop.shopTab = static_cast<int>(kind);
  g.openShopMenu();
  g.sound.soundPlay(asset::kSoundPage);
  g.flags.tapLock = false;
}

}  // namespace

void GameScene::tapSikake(engine::Node* /*sender*/) { selectTab(*this, ShopKind::Sikake); }
void GameScene::tapKazari(engine::Node* /*sender*/) { selectTab(*this, ShopKind::Sousyoku); }
void GameScene::tapKanban(engine::Node* /*sender*/) { selectTab(*this, ShopKind::Kanban); }
void GameScene::tapSonota(engine::Node* /*sender*/) { selectTab(*this, ShopKind::Sonota); }

void GameScene::tapShopClose(engine::Node* /*sender*/) {
  if (shopButtonsBlocked()) return;
  if (flags.tutorialFlg) {
    tour.mainTutorial();
    return;
  }
  flags.tapLock = true;
  closeShopMenu();
  openMenu();
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

void GameScene::tapShopItem(int kind, int index) {
  const ShopTab* tab = findShopTab(kind);
  if (tab == nullptr || tab->owned == nullptr) {
    engine::logLine("game", "tapShopItem: no shop item of kind " + std::to_string(kind));
    return;
  }
  const std::span<int> ownedFlags = tab->owned(*this);
  const auto slot = static_cast<size_t>(index);
  const bool owned = index >= 0 && slot < ownedFlags.size() && ownedFlags[slot] == 1;
  // A sold item does nothing, not even a sound.
  if (owned || shopButtonsBlocked()) return;
  flags.tapLock = true;
  closeShopMenu();
  openBuyWin(kind, index);
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

// The cards of the first three tabs. The first gimmick is the one the tour has the player
// buy, at its step 14; the other gimmicks wait for the end of the tour.
void GameScene::tapShopCard(int kind, int item) {
  if (kind != static_cast<int>(ShopKind::Sikake)) {
    tapShopItem(kind, item);
    return;
  }
  if (flags.tutorialFlg && (item != 0 || tour.tutorialStep != tour::kGimmickCard)) {
    tour.mainTutorial();
    return;
  }
  if (item != 0) {
    tapShopItem(kind, item);
    return;
  }
  if (items.sikakeFlg[0] == 1 || shopButtonsBlocked()) return;
  flags.tapLock = true;
  closeShopMenu();
  openBuyWin(kind, 0);
  if (flags.tutorialFlg) {
    // The tour moves on to the purchase.
    tour.hideTutoYajirusi();
    tour.tutorialStep += 1;
  }
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

}  // namespace neko
