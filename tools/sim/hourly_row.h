#pragma once
// One row of a simulated player's CSV: what the player has at the end of one hour of its
// life (device-clock time since the first start, in front of the game or away). Money
// earned and spent, EXP, visitors, rewards and minutes played count from the first start;
// earned money goes on counting what the house was paid past the money cap.
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/services/result.h"

namespace sim {

struct HourlyRow {
  int hours = 0;  // hours since the first start: 1, 2, ...
  int day = 0;    // the day of the player's life this hour belongs to: 1, 2, ...
  int hour = 0;   // the clock's hour of the day at the row (0..23)
  int level = 0;
  double exp = 0;     // EXP toward the next level
  double money = 0;   // held
  double earned = 0;  // money gained so far (fees, away bonus, present, the tour's gift)
  double spent = 0;   // money paid in the shop so far
  double visitors = 0;
  int kinds = 0;  // cat kinds found (0..20)
  int items = 0;  // gimmicks, decorations and signboards owned (0..15)
  int food = 0;
  int rewards = 0;           // flyers and food tweets used so far
  double playedMinutes = 0;  // minutes in front of the game so far
  // Where the EXP came from, so far: the visitors' own, by the kind's stars (1..5); scares,
  // by gimmick slot (1..6); the decorations' and signboard's bonus; the EXP flyer.
  std::array<double, 5> expCats{};
  std::array<double, 6> expScares{};
  double expBonus = 0;
  double expFlyer = 0;
  // Where the money came from and went, so far.
  double moneyFees = 0;
  double moneyAway = 0;
  double moneyPresent = 0;
  double moneyGift = 0;
  double spentGimmicks = 0;
  double spentDecorations = 0;
  double spentSignboards = 0;
  double spentFood = 0;
};

// The header line, without its line break.
const std::string& hourlyHeader();
void writeRow(std::ostream& out, const HourlyRow& row);

// Reads a player's CSV; fails (with the reason) on a header or row that is not ours.
engine::Result<std::vector<HourlyRow>> readRows(const std::string& path);

// The sources and sinks by name, as the ledger and its plots list them, with their values.
struct Flow {
  const char* name;
  double value;
};
std::vector<Flow> expSources(const HourlyRow& r);
std::vector<Flow> moneySources(const HourlyRow& r);
std::vector<Flow> moneySinks(const HourlyRow& r);

}  // namespace sim
