#pragma once
// What the house items own: the gimmicks in their six slots (owned, fullness, what a scare
// costs, prices, places), the decorations and signboards (owned, cells, prices), the prices
// of the shop's other items, and the reception. Owned flags and fullness are saved
// (save_keys.h); the pictures on the board belong to the scene's node tree.
#include <array>
#include <vector>

#include "engine/core/node_fwd.h"
#include "engine/core/types.h"
#include "game/data/cell.h"
#include "game/data/limits.h"

namespace neko {

struct Items {
  // Gimmicks (items/sikake.cpp).
  std::array<int, kSikakeSlots> sikakeFlg{};            // 1 = owned; "S<stage>SIKAKE<i>"
  std::array<float, kSikakeSlots> sikakeFull{};         // fullness 0..100; "S<stage>KUHUKU<i>"
  std::array<float, kSikakeSlots> sikakeFullCost{};     // the fullness a scare costs
  std::array<float, kSikakeSlots> sikakeHungryDelay{};  // seconds from emptied to hungry
  std::array<int, kSikakeSlots> sikakePrice{};
  std::array<std::array<engine::Vec2, kSikakeSlots>, kStages> sikakePos{};       // figures
  std::array<std::array<engine::Vec2, kSikakeSlots>, kStages> sikakeMeterPos{};  // meters
  std::array<Cell, kSikakeSlots> sikakeCell{};     // the route cell each slot scares on
  std::array<int, kSikakeSlots> sikakeDir{};       // the startled visitor's facing
  std::array<int, kSikakeSlots> sikakeAfterDir{};  // and its facing after

  // Decorations and signboards (items/sousyoku.cpp), owned flags loaded with the shop.
  std::array<int, kSousyokuKinds> sousyokuFlg{};               // 1 = owned; "S<stage>SOUSYOKU<i>"
  std::array<int, kKanbanKinds> kanbanFlg{};                   // 1 = owned; "S<stage>KANBAN<i>"
  std::array<std::vector<Cell>, kSousyokuKinds> sousyokuCell;  // each piece's cell
  std::array<Cell, kStages> kanbanCell{};                      // the signboard's, per house
  std::array<int, kSousyokuKinds> sousyokuPrice{};
  std::array<int, kKanbanKinds> kanbanPrice{};
  std::array<int, 6> sonotaPrice{};  // the shop's other items; item 0 is the food pack

  // The reception (items/reception.cpp).
  std::array<Cell, kStages> uketukeCell{};
  engine::Sprite* uketukeSprite = nullptr;
};

}  // namespace neko
