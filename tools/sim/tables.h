#pragma once
// What-if tables: a JSON file of numbers to play instead of the game's own balance tables
// (game/data/balance.h), put in place before the game scene is built, so the game plays
// them through its own code. Every key is optional; a list replaces the whole table, an
// object {"3": 900} changes single entries (counted from 1):
//   gimmick_prices, gimmick_exp, gimmick_hunger (fullness lost per scare; 6 each),
//   decoration_prices, decoration_exp (6), signboard_prices, signboard_exp (3),
//   food_price, exp_table (98: EXP to leave level 1..98), cat_exp, cat_divisors (20: a
//   kind comes about once in so many draws before level 5), rarity_by_level (rows
//   [from_level, 2-star, 3-star, 4-star, 5-star] divisors, highest level first), fee_per_level,
//   away_bonus_max_periods (ten-minute periods).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/result.h"

namespace neko {
struct BalanceTables;
}

namespace sim {

// Applies `j` over `tables`; a failure says why (a key, a length or a value that does not
// fit) and leaves `tables` unchanged.
engine::Status overlayTables(const nlohmann::json& j, neko::BalanceTables& tables);
// The check alone, over the game's defaults.
engine::Status checkTables(const nlohmann::json& j);
// Puts the game's defaults with `j` over them in play.
engine::Status applyTables(const nlohmann::json& j);

}  // namespace sim
