#pragma once
// Where the house's EXP and money came from and where the money went, counted since the
// scene was built: tools that study the game's balance read it (the game itself never does).
// Plain sums in fixed arrays, added to on the main thread where the game gains or pays.
#include <array>

#include "game/data/limits.h"

namespace neko {

struct Ledger {
  // The visitors' own EXP, by the kind's stars (1..5 at index 0..4).
  std::array<double, 5> expCats{};
  // Scare EXP by gimmick slot, counted when the visitor that collected it leaves.
  std::array<double, kSikakeSlots> expScares{};
  // Scares collected by the visitor in each slot so far, by gimmick slot (as nekoSikakeExp).
  std::array<std::array<double, kSikakeSlots>, kNekoSlots> visitorScares{};
  double expBonus = 0;  // decorations and the signboard
  double expFlyer = 0;  // the EXP flyer reward
  // Money as paid, before the cap (a house at the cap goes on being paid, and counted).
  double moneyFees = 0;
  double moneyAway = 0;
  double moneyPresent = 0;
  double moneyGift = 0;  // the tour's gift
  // The shop, by tab: gimmicks, decorations, signboards, other items (the food pack).
  std::array<double, 4> spent{};
};

}  // namespace neko
