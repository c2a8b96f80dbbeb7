// The twenty cat kinds: names, star classes, appearance divisors and EXP; the discovered
// flags; the divisors by reputation level; the weighted choice of a visitor's kind.
#include <cstdint>
#include <string>

#include "engine/core/director.h"
#include "engine/services/random.h"
#include "engine/services/store.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

struct NekoKind {
  const char* name;
  int rare;
  int rate;
  float exp;
};

constexpr NekoKind kCatalogue[kNekoKinds] = {
    {"しろねこ", 1, 1, 10},          {"くろねこ", 1, 10, 20},         {"はいいろ", 1, 10, 20},
    {"ちゃいろ", 1, 10, 20},         {"ちゃとら", 2, 100, 50},        {"きじとら", 2, 100, 50},
    {"さばとら", 2, 100, 50},        {"ちゃしろ", 3, 1000, 100},      {"きじしろ", 3, 1000, 100},
    {"さばしろ", 3, 1000, 100},      {"みけ", 3, 1000, 100},          {"しろくろ", 3, 1000, 100},
    {"しゃむ", 3, 1000, 100},        {"ねこカップル", 4, 10000, 500}, {"ちびねこ", 4, 10000, 500},
    {"ねこリーマン", 4, 10000, 500}, {"モヒカン", 5, 100000, 1000},   {"アフロ", 5, 100000, 1000},
    {"おたくねこ", 5, 100000, 5000}, {"メカネコ", 5, 100000, 5000},
};

// One row of a divisor table: from this level on, the divisors of star classes 2 to 5.
struct RareRow {
  int fromLevel;
  int rate[4];
};

// Highest level first; below level 5 nothing is written.
constexpr RareRow kRareHosei[] = {
    {60, {10, 20, 30, 100}},      {50, {10, 20, 30, 500}},     {45, {10, 20, 30, 1000}},
    {40, {10, 20, 30, 3000}},     {35, {10, 20, 30, 6000}},    {30, {10, 20, 100, 7000}},
    {25, {10, 20, 300, 8000}},    {20, {10, 50, 500, 9000}},   {15, {10, 100, 1000, 10000}},
    {10, {10, 300, 3000, 30000}}, {5, {50, 500, 5000, 50000}},
};

// The rare-cat boost: every divisor half the normal one.
constexpr RareRow kRareHosei2[] = {
    {60, {5, 10, 15, 50}},       {50, {5, 10, 15, 250}},      {45, {5, 10, 15, 500}},
    {40, {5, 10, 15, 1500}},     {35, {5, 10, 15, 3000}},     {30, {5, 10, 50, 3500}},
    {25, {5, 10, 150, 4000}},    {20, {5, 25, 250, 4500}},    {15, {5, 50, 500, 5000}},
    {10, {5, 150, 1500, 15000}}, {5, {25, 250, 2500, 25000}},
};

template <size_t N>
void applyRareRow(const RareRow (&table)[N], int level, const std::array<int, kNekoKinds>& rare,
                  std::array<int, kNekoKinds>& rate) {
  for (const RareRow& row : table) {
    if (level < row.fromLevel) continue;
    for (size_t k = 0; k < rate.size(); ++k) {
      if (rare[k] >= 2 && rare[k] <= 5) rate[k] = row.rate[rare[k] - 2];
    }
    return;
  }
}

std::string nekoOnKey(int k) { return "NEKOON" + std::to_string(k); }

}  // namespace

void GameScene::setNekoInfo() {
  for (int k = 0; k < kNekoKinds; ++k) {
    const auto i = static_cast<size_t>(k);
    nekoName[i] = kCatalogue[i].name;
    nekoRare[i] = kCatalogue[i].rare;
    nekoRate[i] = kCatalogue[i].rate;
    nekoExp[i] = kCatalogue[i].exp;
    nekoOn[i] = getNekoOn(k);
  }
}

int GameScene::getNekoOn(int k) {
  return engine::Director::getInstance().store().getIntegerForKey(nekoOnKey(k), 0);
}

void GameScene::setNekoOn(int k) {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(nekoOnKey(k), 1);
  store.flush();
}

void GameScene::setNekoRareHosei() { applyRareRow(kRareHosei, hyobanLevel, nekoRare, nekoRate); }

void GameScene::setNekoRareHosei2() { applyRareRow(kRareHosei2, hyobanLevel, nekoRare, nekoRate); }

int GameScene::getNekoKind() {
  engine::Random& random = engine::Director::getInstance().random();
  for (int k = kNekoKinds - 1; k >= 0; --k) {
    const uint32_t r = random.next();
    // A divisor below 1 would divide by zero; such a kind is never chosen.
    const int rate = nekoRate[static_cast<size_t>(k)];
    if (rate >= 1 && r % static_cast<uint32_t>(rate) == 0) return k;
  }
  return 0;
}

std::string GameScene::getRareStr(int rare) const {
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
