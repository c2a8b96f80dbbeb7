// The twenty cat kinds: names, star classes, appearance divisors and EXP; the discovered
// flags; the divisors by reputation level; the weighted choice of a visitor's kind.
#include "game/cats/cats.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/director.h"
#include "engine/services/random.h"
#include "engine/services/store.h"
#include "game/data/balance.h"
#include "game/data/save_keys.h"
#include "game/progress/money_exp.h"

namespace neko {

namespace {

// The kinds' names and star classes; their EXP and appearance divisors are balance tables.
struct NekoKind {
  const char* name;
  int rare;
};

constexpr NekoKind kCatalogue[kNekoKinds] = {
    {"しろねこ", 1},     {"くろねこ", 1}, {"はいいろ", 1}, {"ちゃいろ", 1},     {"ちゃとら", 2},
    {"きじとら", 2},     {"さばとら", 2}, {"ちゃしろ", 3}, {"きじしろ", 3},     {"さばしろ", 3},
    {"みけ", 3},         {"しろくろ", 3}, {"しゃむ", 3},   {"ねこカップル", 4}, {"ちびねこ", 4},
    {"ねこリーマン", 4}, {"モヒカン", 5}, {"アフロ", 5},   {"おたくねこ", 5},   {"メカネコ", 5},
};

// The divisors of the first row (highest level first) that `level` reaches, each divided
// by `divide` (2 for the rare-cat boost); below the last row nothing is written.
void applyRareRow(int level, int divide, const std::array<int, kNekoKinds>& rare,
                  std::array<int, kNekoKinds>& rate) {
  const BalanceTables& t = balanceTables();
  for (int i = 0; i < t.rareRowCount && i < kMaxRareRows; ++i) {
    const RareRow& row = t.rareRows[static_cast<size_t>(i)];
    if (level < row.fromLevel) continue;
    for (size_t k = 0; k < rate.size(); ++k) {
      if (rare[k] >= 2 && rare[k] <= 5)
        rate[k] = std::max(1, row.rate[static_cast<size_t>(rare[k] - 2)] / divide);
    }
    return;
  }
}

}  // namespace

void Cats::setNekoInfo() {
  for (int k = 0; k < kNekoKinds; ++k) {
    const auto i = static_cast<size_t>(k);
    nekoName[i] = kCatalogue[i].name;
    nekoRare[i] = kCatalogue[i].rare;
    nekoRate[i] = balanceTables().nekoRate[i];
    nekoExp[i] = balanceTables().nekoExp[i];
    nekoOn[i] = getNekoOn(k);
  }
}

int Cats::getNekoOn(int k) {
  return engine::Director::getInstance().store().getIntegerForKey(key::nekoOn(k), 0);
}

void Cats::setNekoOn(int k) {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::nekoOn(k), 1);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

void Cats::setNekoRareHosei() { applyRareRow(c_.moneyExp.hyobanLevel, 1, nekoRare, nekoRate); }

void Cats::setNekoRareHosei2() { applyRareRow(c_.moneyExp.hyobanLevel, 2, nekoRare, nekoRate); }

int Cats::getNekoKind() {
  engine::Random& random = engine::Director::getInstance().random();
  for (int k = kNekoKinds - 1; k >= 0; --k) {
    const uint32_t r = random.next();
    // A divisor below 1 would divide by zero; such a kind is never chosen.
    const int rate = nekoRate[static_cast<size_t>(k)];
    if (rate >= 1 && r % static_cast<uint32_t>(rate) == 0) return k;
  }
  return 0;
}

void Cats::followLevel() {
  raikyakuSpd = getRaikyakuSpd();
  setNekoRareHosei();
}

std::string Cats::getRareStr(int rare) const {
  switch (rare) {
    case 1: return "★☆☆☆☆";
    case 2: return "★★☆☆☆";
    case 3: return "★★★☆☆";
    case 4: return "★★★★☆";
    case 5: return "★★★★★";
    default: return "";
  }
}

}  // namespace neko
