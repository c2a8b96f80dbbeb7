#pragma once
// The shop's four tabs, one row each: the tab button, the item cards and their sold stamps,
// the saved owned flags, the prices and what a purchase does. The shop window, its tabs,
// the buy window and the purchase read their tab's row; a new tab is a new row here (with
// its members in GameScene).
#include <span>

#include "game/scene/game_scene.h"

namespace neko {

// The kind of a shop item, one per tab; shop.shopTab and shop.buyKind hold it as its number.
enum class ShopKind : int { Sikake = 0, Sousyoku = 1, Kanban = 2, Sonota = 3 };
inline constexpr int kShopKinds = 4;

struct ShopTab {
  using Tap = void (GameScene::*)(engine::Node*);

  ShopKind kind = ShopKind::Sikake;
  const char* tabImage = nullptr;  // one picture for the normal and the pressed tab
  const char* tabHandler = nullptr;
  Tap tapTab = nullptr;

  // The item cards, "<cardImage><stage><item>.png", handled by tapShopCard(kind, item) and
  // named "<cardHandler><item + 1>"; the driver knows them as cardMember[item] and their stamps as
  // sumiMember[item]. The other items' cards are built by makeSonotaItems (cardImage null).
  const char* cardImage = nullptr;
  const char* cardHandler = nullptr;
  const char* cardMember = nullptr;
  const char* sumiMember = nullptr;
  bool twoColumns = true;
  std::span<engine::Menu*> (*cards)(GameScene&) = nullptr;
  std::span<engine::Sprite*> (*sumi)(GameScene&) = nullptr;

  // The owned flags and their saved keys (none for the other items).
  std::span<int> (*owned)(GameScene&) = nullptr;
  int (Items::*getInfo)(int) const = nullptr;
  void (Items::*setInfo)(int) = nullptr;

  int onSale = 0;  // items 0..onSale-1 are sold through the buy window
  int (*price)(const GameScene&, size_t item) = nullptr;
  // What buying `item` does once it is paid for: the saved flag and the item in the house.
  void (*bought)(GameScene&, int item) = nullptr;
};

// The row of a kind's tab; nullptr for a number that is no kind.
const ShopTab* findShopTab(int kind);

// Whether `item` of `kind` is sold through the buy window.
bool shopItemOnSale(int kind, int item);

}  // namespace neko
