// What-if tables over the game's own.
#include "tools/sim/tables.h"

#include <cmath>

#include "game/data/balance.h"

namespace sim {

namespace {

using json = nlohmann::json;

template <typename T>
bool value(const json& v, double lo, double hi, T& out) {
  if (!v.is_number()) return false;
  const double x = v.get<double>();
  if (!std::isfinite(x) || x < lo || x > hi) return false;
  if (std::is_integral_v<T> && x != std::floor(x)) return false;
  out = static_cast<T>(x);
  return true;
}

// A whole list, or single entries by their number from 1.
template <typename T, size_t N>
bool table(const json& v, double lo, double hi, std::array<T, N>& out, std::string& why) {
  std::array<T, N> t = out;
  if (v.is_array()) {
    if (v.size() != N) {
      why = "needs " + std::to_string(N) + " values, has " + std::to_string(v.size());
      return false;
    }
    for (size_t i = 0; i < N; ++i) {
      if (!value(v[i], lo, hi, t[i])) {
        why = "entry " + std::to_string(i + 1) + " is not a number from " +
              std::to_string(static_cast<long long>(lo)) + " to " +
              std::to_string(static_cast<long long>(hi));
        return false;
      }
    }
  } else if (v.is_object()) {
    for (const auto& [key, x] : v.items()) {
      char* end = nullptr;
      const long i = std::strtol(key.c_str(), &end, 10);
      if (key.empty() || *end != '\0' || i < 1 || i > static_cast<long>(N)) {
        why = "\"" + key + "\" is not an entry from 1 to " + std::to_string(N);
        return false;
      }
      if (!value(x, lo, hi, t[static_cast<size_t>(i - 1)])) {
        why = "entry " + key + " is out of range";
        return false;
      }
    }
  } else {
    why = "must be a list or an object of entries";
    return false;
  }
  out = t;
  return true;
}

constexpr double kMoney = 999999999;

}  // namespace

bool overlayTables(const json& j, neko::BalanceTables& tables, std::string& why) {
  if (!j.is_object()) {
    why = "the tables must be a JSON object";
    return false;
  }
  neko::BalanceTables t = tables;
  for (const auto& [key, v] : j.items()) {
    std::string bad;
    bool ok = true;
    if (key == "gimmick_prices") {
      ok = table(v, 0, kMoney, t.sikakePrice, bad);
    } else if (key == "gimmick_exp") {
      ok = table(v, 0, 1e7, t.sikakeExp, bad);
    } else if (key == "gimmick_hunger") {
      ok = table(v, 0, 100, t.sikakeFullCost, bad);
    } else if (key == "decoration_prices") {
      ok = table(v, 0, kMoney, t.sousyokuPrice, bad);
    } else if (key == "decoration_exp") {
      ok = table(v, 0, 1e7, t.sousyokuExp, bad);
    } else if (key == "signboard_prices") {
      ok = table(v, 0, kMoney, t.kanbanPrice, bad);
    } else if (key == "signboard_exp") {
      ok = table(v, 0, 1e7, t.kanbanExp, bad);
    } else if (key == "food_price") {
      ok = value(v, 0, kMoney, t.foodPrice);
    } else if (key == "exp_table") {
      ok = table(v, 1, 1e9, t.expTable, bad);
    } else if (key == "cat_exp") {
      ok = table(v, 0, 1e7, t.nekoExp, bad);
    } else if (key == "cat_divisors") {
      ok = table(v, 1, 1e9, t.nekoRate, bad);
    } else if (key == "fee_per_level") {
      // At level 99 the fee must still be an amount of money.
      ok = value(v, 0, kMoney / neko::kMaxLevel, t.feePerLevel);
    } else if (key == "away_bonus_max_periods") {
      ok = value(v, 0, 100000, t.awayMaxPeriods);
    } else if (key == "rarity_by_level") {
      ok = v.is_array() && !v.empty() && v.size() <= neko::kMaxRareRows;
      int count = 0;
      for (size_t i = 0; ok && i < v.size(); ++i) {
        neko::RareRow row;
        const json& r = v[i];
        ok = r.is_array() && r.size() == 5 && value(r[0], 1, neko::kMaxLevel, row.fromLevel);
        for (size_t c = 0; ok && c < 4; ++c) ok = value(r[c + 1], 1, 1e9, row.rate[c]);
        if (ok && count > 0 &&
            row.fromLevel >= t.rareRows[static_cast<size_t>(count - 1)].fromLevel)
          ok = false;
        if (ok) t.rareRows[static_cast<size_t>(count++)] = row;
      }
      if (!ok) {
        bad = "must be 1 to " + std::to_string(neko::kMaxRareRows) +
              " rows [from_level, 2-star, 3-star, 4-star, 5-star], highest level first, "
              "divisors from 1";
      } else {
        t.rareRowCount = count;
      }
    } else {
      why = "unknown table \"" + key + "\"";
      return false;
    }
    if (!ok) {
      why = key + ": " + (bad.empty() ? "out of range" : bad);
      return false;
    }
  }
  tables = t;
  return true;
}

bool checkTables(const json& j, std::string& why) {
  neko::BalanceTables t = neko::defaultBalanceTables();
  return overlayTables(j, t, why);
}

bool applyTables(const json& j, std::string& why) {
  neko::BalanceTables t = neko::defaultBalanceTables();
  if (!overlayTables(j, t, why)) return false;
  neko::setBalanceTables(t);
  return true;
}

}  // namespace sim
