#pragma once
// The game's fixed counts and limits, and the node tags the game looks nodes up by.
namespace neko {

inline constexpr int kNekoKinds = 20;     // cat kinds
inline constexpr int kNekoSlots = 10;     // visitor slots (node tags 0..9)
inline constexpr int kSikakeSlots = 6;    // gimmick slots per house
inline constexpr int kSousyokuKinds = 6;  // decorations per house
inline constexpr int kKanbanKinds = 3;    // signboards per house
inline constexpr int kSonotaItems = 6;    // the shop's other items
inline constexpr int kStages = 3;         // per-house tables are sized for three houses
inline constexpr int kMaxLevel = 99;      // reputation level 1..99
inline constexpr int kMaxFood = 99;       // food items held at most
inline constexpr int kExpTableSize = 98;  // entry L-1 = EXP to leave level L
// EXP as loaded from a save lies in 0..this (all of the table's requirements together are
// under three million; a float holds every whole number up to 2^24 exactly).
inline constexpr int kMaxLoadedExp = 1 << 24;

// Food after a gift of `more`: at most kMaxFood, and a count already at or above it (an old
// save, the food pack's) is kept as it is, never lowered. No sum can overflow.
constexpr int withMoreFood(int held, int more) {
  const long long sum = static_cast<long long>(held) + more;
  return held >= kMaxFood ? held : static_cast<int>(sum < kMaxFood ? sum : kMaxFood);
}

// Node tags the game looks nodes up by.
inline constexpr int kTagSikake = 1000;      // + gimmick slot
inline constexpr int kTagMeterFrame = 2000;  // + gimmick slot
inline constexpr int kTagMeterFill = 2100;   // + gimmick slot
inline constexpr int kTagBanner = 999;
inline constexpr int kTagKanban = 5000;

}  // namespace neko
