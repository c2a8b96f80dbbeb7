#pragma once
// What a run's players add up to, per strategy: when they reach the milestones a designer
// watches (levels 5, 10, 20, 50 and 99, all twenty kinds, every item owned) as the median and
// the 10th and 90th percentiles in days since the first start; where they stand at the end;
// the hour-by-hour bands the plots draw; and plain findings (a milestone nobody reaches, money
// that piles up with nothing left to buy, visitors that stopped coming). A pure function of
// the players' CSVs, so slices of a run merge into the same summary as the whole run.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sim/hourly_row.h"

namespace sim {

struct Player {
  std::string name;      // "casual-0007"
  std::string strategy;  // "casual"
  std::vector<HourlyRow> rows;
};

// "casual-0007.csv" -> "casual"; "" when the name is not a player's.
std::string strategyOfFile(const std::string& fileName);

// Reads every player CSV in `folder` (sorted by name); fails with the reason on a bad file.
engine::Result<std::vector<Player>> readPlayers(const std::string& folder);

// The p-th percentile (0..1) by linear interpolation between the order statistics (the
// common "type 7"); a value that is not there (a milestone not reached) counts as later than
// every other, so a percentile that falls on or next to one is not there either.
std::optional<double> percentile(const std::vector<std::optional<double>>& values, double p);

struct Milestone {
  const char* key;    // JSON key: "level_10", "all_kinds", "all_items"
  const char* label;  // table text: "level 10"
  enum Kind { Level, Kinds, Items } kind;
  int value;
};
const std::vector<Milestone>& milestones();

// Days since the first start at the end of the first hour that reached the milestone.
std::optional<double> daysTo(const Player& p, const Milestone& m);

// Hours in front of the game at the end of the first hour that reached the milestone.
std::optional<double> hoursPlayedTo(const Player& p, const Milestone& m);

// What every summary file says beside the figures: a partial run ("2 of 3 slices merged
// (1, 2)") and the what-if tables the run played with ("" when none).
struct SummaryNotes {
  std::string partial;
  std::string tables;
  std::map<std::string, std::string> models;  // strategy -> what kind of player it is
};

// The days whose ends the summary compares players at (those the run reached).
const std::vector<int>& checkpointDays();

nlohmann::ordered_json summarize(const std::vector<Player>& players,
                                 const std::vector<std::string>& strategyOrder,
                                 const SummaryNotes& notes = {});
std::string summaryTable(const nlohmann::ordered_json& summary);
// "strategy,hours,metric,p10,p50,p90" for the plots.
std::string bandsCsv(const std::vector<Player>& players,
                     const std::vector<std::string>& strategyOrder);
// "strategy,day,flow,source,mean": per day of the players' lives, the mean EXP gained, money
// earned and money spent per player by source and by sink (flow "exp", "earned", "spent").
std::string ledgerCsv(const std::vector<Player>& players,
                      const std::vector<std::string>& strategyOrder);

}  // namespace sim
