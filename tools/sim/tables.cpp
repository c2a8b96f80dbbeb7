// What-if tables over the game's own.
#include "tools/sim/tables.h"

#include <cmath>

#include "game/data/balance.h"

namespace sim {

namespace {

using json = nlohmann::json;

// Reads one number into `out`, which is written only when every test passes. Both bounds are
// inclusive. An integer `T` also needs a whole value, so 3.0 is taken and 3.5 refused. The final
// cast relies on the caller passing bounds that fit `T`.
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
engine::Status table(const json& v, double lo, double hi, std::array<T, N>& out) {
  // Work on a copy: a bad fifth entry must not leave the first four changed, and in the object
  // form the entries not named keep their current values.
  std::array<T, N> t = out;
  if (v.is_array()) {
    if (v.size() != N) {
      return engine::Failure{"needs " + std::to_string(N) + " values, has " +
                             std::to_string(v.size())};
    }
    for (size_t i = 0; i < N; ++i) {
      if (!value(v[i], lo, hi, t[i])) {
        return engine::Failure{"entry " + std::to_string(i + 1) + " is not a number from " +
                               std::to_string(static_cast<long long>(lo)) + " to " +
                               std::to_string(static_cast<long long>(hi))};
      }
    }
  } else if (v.is_object()) {
    for (const auto& [key, x] : v.items()) {
      char* end = nullptr;
      // Key "3" writes index 2. "3x" is refused because parsing stops before the end of the key;
      // an empty key would pass that test, so it has its own.
      const long i = std::strtol(key.c_str(), &end, 10);
      if (key.empty() || *end != '\0' || i < 1 || i > static_cast<long>(N)) {
        return engine::Failure{"\"" + key + "\" is not an entry from 1 to " + std::to_string(N)};
      }
      if (!value(x, lo, hi, t[static_cast<size_t>(i - 1)])) {
        return engine::Failure{"entry " + key + " is out of range"};
      }
    }
  } else {
    return engine::Failure{"must be a list or an object of entries"};
  }
  out = t;
  return {};
}

constexpr double kMoney = 999999999;

}  // namespace

// Every key edits the copy `t`, which replaces `tables` only after the last key has passed. An
// empty object succeeds and changes nothing.
engine::Status overlayTables(const json& j, neko::BalanceTables& tables) {
  if (!j.is_object()) return engine::Failure{"the tables must be a JSON object"};
  neko::BalanceTables t = tables;
  for (const auto& [key, v] : j.items()) {
    std::string bad;
    bool ok = true;
    // (`v` as a parameter: clang 14 cannot capture a structured binding.)
    auto list = [&bad](const json& from, auto& out, double lo, double hi) {
      // The required length comes from the type of the array passed as `out`, so no count is
      // repeated here.
      const engine::Status read = table(from, lo, hi, out);
      if (!read) bad = read.why();
      return read.ok();
    };
    if (key == "gimmick_prices") {
      ok = list(v, t.sikakePrice, 0, kMoney);
    } else if (key == "gimmick_exp") {
      ok = list(v, t.sikakeExp, 0, 1e7);
    } else if (key == "gimmick_hunger") {
      ok = list(v, t.sikakeFullCost, 0, 100);
    } else if (key == "decoration_prices") {
      ok = list(v, t.sousyokuPrice, 0, kMoney);
    } else if (key == "decoration_exp") {
      ok = list(v, t.sousyokuExp, 0, 1e7);
    } else if (key == "signboard_prices") {
      ok = list(v, t.kanbanPrice, 0, kMoney);
    } else if (key == "signboard_exp") {
      ok = list(v, t.kanbanExp, 0, 1e7);
    } else if (key == "food_price") {
      ok = value(v, 0, kMoney, t.foodPrice);
    } else if (key == "exp_table") {
      ok = list(v, t.expTable, 1, 1e9);
    } else if (key == "cat_exp") {
      ok = list(v, t.nekoExp, 0, 1e7);
    } else if (key == "cat_divisors") {
      ok = list(v, t.nekoRate, 1, 1e9);
    } else if (key == "fee_per_level") {
      // At level 99 the fee must still be an amount of money.
      ok = value(v, 0, kMoney / neko::kMaxLevel, t.feePerLevel);
    } else if (key == "away_bonus_max_periods") {
      ok = value(v, 0, 100000, t.awayMaxPeriods);
    } else if (key == "rarity_by_level") {
      // Unlike the fixed lists, this one may be shorter than its maximum, but not empty.
      ok = v.is_array() && !v.empty() && v.size() <= neko::kMaxRareRows;
      int count = 0;
      for (size_t i = 0; ok && i < v.size(); ++i) {
        neko::RareRow row;
        const json& r = v[i];
        ok = r.is_array() && r.size() == 5 && value(r[0], 1, neko::kMaxLevel, row.fromLevel);
        for (size_t c = 0; ok && c < 4; ++c) ok = value(r[c + 1], 1, 1e9, row.rate[c]);
        // Levels must strictly fall: 50, 20, 1 passes, while 20, 20 fails on its second row. The
        // first row has nothing to be compared with.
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
        // Rows beyond the new count keep their old contents, so readers must stop at
        // `rareRowCount`.
        t.rareRowCount = count;
      }
    } else {
      return engine::Failure{"unknown table \"" + key + "\""};
    }
    // Single values give no reason of their own, hence "food_price: out of range"; a short list
    // gives "gimmick_prices: needs 6 values, has 5".
    if (!ok) return engine::Failure{key + ": " + (bad.empty() ? "out of range" : bad)};
  }
  tables = t;
  return {};
}

// The overlaid copy is dropped on return, so the tables in play do not change.
engine::Status checkTables(const json& j) {
  neko::BalanceTables t = neko::defaultBalanceTables();
  return overlayTables(j, t);
}

// Starts from the defaults rather than the tables in play, so a second call replaces the first
// instead of adding to it.
engine::Status applyTables(const json& j) {
  neko::BalanceTables t = neko::defaultBalanceTables();
  if (engine::Status fits = overlayTables(j, t); !fits) return fits;
  neko::setBalanceTables(t);
  return {};
}

}  // namespace sim
