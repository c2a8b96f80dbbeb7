// The save's keys (see save_keys.h).
#include "game/data/save_keys.h"

#include "game/data/limits.h"

namespace neko::key {

namespace {

// The item word keeps the two numbers apart: house 1 with item 12 and house 11 with item 2 give
// different keys.
std::string itemKey(int stage, const char* item, int i) {
  return "S" + std::to_string(stage) + item + std::to_string(i);
}

}  // namespace

// Has no house number, unlike the item keys, so a visit counts for the whole save.
std::string nekoOn(int kind) { return "NEKOON" + std::to_string(kind); }
std::string gimmickOwned(int stage, int i) { return itemKey(stage, "SIKAKE", i); }
std::string gimmickFullness(int stage, int i) { return itemKey(stage, "KUHUKU", i); }
std::string decorationOwned(int stage, int i) { return itemKey(stage, "SOUSYOKU", i); }
std::string signboardOwned(int stage, int i) { return itemKey(stage, "KANBAN", i); }

// Gives 63 keys: ten single ones, 20 for cat kinds, 21 for the house's items and 12 from the six
// stamps. The loops run on the counts in limits.h, so raising one there lengthens the list.
std::vector<std::string> all(int stage) {
  std::vector<std::string> keys = {kTutorial, kMoney,   kExp,    kHyoban, kEsa,
                                   kSoundFlg, kPresent, kReview, kAppCnt, kBeforeForeground};
  for (int k = 0; k < kNekoKinds; ++k) keys.push_back(nekoOn(k));
  for (int i = 0; i < kSikakeSlots; ++i) keys.push_back(gimmickOwned(stage, i));
  for (int i = 0; i < kSikakeSlots; ++i) keys.push_back(gimmickFullness(stage, i));
  for (int i = 0; i < kSousyokuKinds; ++i) keys.push_back(decorationOwned(stage, i));
  for (int i = 0; i < kKanbanKinds; ++i) keys.push_back(signboardOwned(stage, i));
  for (const Stamp& s : {kInsentD1, kInsentD2, kInsentD3, kInsentT1, kSpeedUpStart, kRareUpStart}) {
    keys.emplace_back(s.date);
    keys.emplace_back(s.time);
  }
  return keys;
}

}  // namespace neko::key
