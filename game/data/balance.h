#pragma once
// The numbers that set the game's balance, in one place: house 0's prices, EXP values and
// hunger, the food pack's price, the EXP table, the cats' EXP and appearance divisors and the
// divisors by reputation level, the entrance fee per level and the away bonus's cap. The game
// reads them where it uses them. Tools that study the balance (the simulator's what-if runs)
// may put other numbers in their place before the game scene is built; the game itself never
// changes them, so a normal run plays the defaults below.
#include <array>

#include "game/data/limits.h"

namespace neko {

// From this level on, the appearance divisors of star classes 2 to 5.
struct RareRow {
  int fromLevel = 0;
  std::array<int, 4> rate{};
};
inline constexpr int kMaxRareRows = 16;

struct BalanceTables {
  std::array<float, kSikakeSlots> sikakeFullCost{};  // fullness a gimmick loses per scare
  std::array<float, kSikakeSlots> sikakeExp{};       // EXP of a gimmick's scare
  std::array<float, kSikakeSlots> sikakeHungryDelay{};
  std::array<int, kSikakeSlots> sikakePrice{};
  std::array<float, kSousyokuKinds> sousyokuExp{};
  std::array<int, kSousyokuKinds> sousyokuPrice{};
  std::array<float, kKanbanKinds> kanbanExp{};
  std::array<int, kKanbanKinds> kanbanPrice{};
  int foodPrice = 0;
  std::array<float, kExpTableSize> expTable{};  // EXP to leave level L at L-1
  std::array<int, kNekoKinds> nekoRate{};       // appearance divisors before level 5
  std::array<float, kNekoKinds> nekoExp{};      // EXP a visitor of the kind brings
  // Highest level first; below the last row's level the divisors above stand. The rare-cat
  // boost halves every divisor of the row.
  std::array<RareRow, kMaxRareRows> rareRows{};
  int rareRowCount = 0;
  int feePerLevel = 0;     // the entrance fee is level x this
  int awayMaxPeriods = 0;  // ten-minute periods the away bonus pays at most
};

// The game's own tables.
const BalanceTables& defaultBalanceTables();
// The tables in play (the defaults unless a tool replaced them).
const BalanceTables& balanceTables();
// For tools, before the game scene is built.
void setBalanceTables(const BalanceTables& tables);

}  // namespace neko
