#pragma once
// The shop's four tabs, one row each: the tab button, the item cards and their sold stamps,
// the owned flags with their saved values, the prices and what a purchase does. The shop
// window, its tabs, the buy window and the purchase read their tab's row; a new tab is a new
// row here (with its nodes in Shop and its flags and prices in Items).
#include <span>

#include "game/progress/shop.h"

namespace neko {

struct ShopTab {
  using Tap = void (Shop::*)(engine::Node*);

  // What a row reaches of the shop and the items, item by item: the cards, their sold
  // stamps, the owned flags (none for the other items) and the prices.
  struct Parts {
    std::span<engine::Menu*> cards;
    std::span<engine::Sprite*> sumi;
    std::span<int> owned;
    std::span<int> prices;
  };

  ShopKind kind = ShopKind::Sikake;
  const char* tabImage = nullptr;  // one picture for the normal and the pressed tab
  // The tab's handler; the cards are named for it too, "<tabHandler><item + 1>".
  const char* tabHandler = nullptr;
  Tap tapTab = nullptr;

  // The item cards, "<cardImage><stage><item>.png", handled by tapShopCard(kind, item); the
  // driver knows them as cardMember[item] and their stamps as sumiMember[item]. The other
  // items' cards are built by the online features (cardImage null).
  const char* cardImage = nullptr;
  const char* cardMember = nullptr;
  const char* sumiMember = nullptr;
  bool twoColumns = true;
  Parts (*parts)(Shop&, Items&) = nullptr;
  int (Items::*getInfo)(int) const = nullptr;  // an owned flag's saved value

  int onSale = 0;  // items 0..onSale-1 are sold through the buy window
  // What buying `item` does once it is paid for: the saved flag and the item in the house.
  void (*bought)(const Shop::Context&, int item) = nullptr;
};

// The row of a kind's tab; nullptr for a number that is no kind.
const ShopTab* findShopTab(int kind);

// Whether `item` of `kind` is sold through the buy window.
bool shopItemOnSale(int kind, int item);

}  // namespace neko
