#pragma once
// What the shop owns: the tab on show, the item in the buy window, and the nodes of the shop
// window (tabs, item cards and their sold stamps, close button), the buy window and the
// no-money window. All are built hidden with the scene and belong to its node tree; the rows
// of the tabs are in shop_tabs.h. The other items' cards belong to the online features.
#include <array>

#include "engine/core/node_fwd.h"
#include "game/data/limits.h"

namespace neko {

struct Shop {
  int shopTab = 0;   // the tab on show: 0 gimmicks, 1 decorations, 2 signboards, 3 other items
  int buyKind = 0;   // the buy window's item: 0 gimmick, 1 decoration, 2 signboard, 3 other
  int buyIndex = 0;  // and its number in its tab
  engine::Sprite* shopWin = nullptr;                           // the shop window
  std::array<engine::Menu*, 4> shopTabMenu{};                  // its four tabs
  engine::Menu* shopCloseMenu = nullptr;                       // back to the menu
  std::array<engine::Menu*, kSikakeSlots> sikakeItem{};        // the gimmicks' cards
  std::array<engine::Menu*, kSousyokuKinds> sousyokuItem{};    // the decorations' cards
  std::array<engine::Menu*, kKanbanKinds> kanbanItem{};        // the signboards' cards
  std::array<engine::Sprite*, kSikakeSlots> sikakeSumi{};      // "sold" on a gimmick
  std::array<engine::Sprite*, kSousyokuKinds> sousyokuSumi{};  // on a decoration
  std::array<engine::Sprite*, kKanbanKinds> kanbanSumi{};      // on a signboard
  engine::Sprite* buyWin = nullptr;                            // the buy window
  engine::Sprite* buyPict = nullptr;                           // the item's picture in it
  engine::Menu* buyYesMenu = nullptr;                          // buy ("tapBuy")
  engine::Menu* buyNoMenu = nullptr;                           // do not buy ("tapNotBuy")
  engine::Sprite* noMoneyWin = nullptr;                        // the no-money window
  engine::Menu* noMoneyCloseMenu = nullptr;                    // its close button
};

}  // namespace neko
