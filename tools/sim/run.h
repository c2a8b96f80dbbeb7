#pragma once
// A simulation run: its players (strategy × index, each with its own seed), the slice of
// them this machine runs, the worker processes that play them (one player per process: the
// engine keeps one scene per process) with a progress bar, and the folder it all goes to:
//   run.json        what was asked (merged slices list their shards)
//   INCOMPLETE      while the run is not whole (running, interrupted, a player failed)
//   players/*.csv   one per player that finished, a row per hour
//   logs/*.log      each player's game log, a repeated line said once with its count
//   summary.json, summary.txt, bands.csv, ledger.csv, plots/*.png
//   timing.json     wall time and the players' CPU time of this machine's part
// A player plays in a data folder in memory (a tmpfs) when there is one: the simulator keeps
// what it needs in its CSVs, and the save's flushes then cost no disk.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sim/profile.h"

namespace sim {

struct RunOptions {
  int players = 16;  // per strategy
  double days = 30;
  std::vector<Profile> strategies;  // empty = the three presets
  uint64_t seed = 1;  // player p plays with game seed `seed + p` (the same p for every strategy)
  double start = 1799049600;  // Monday 2027-01-04 08:00 UTC: the first start's device clock
  std::string save;           // "" = new players
  nlohmann::json tables;      // what-if table overrides (null = the game's own)
  std::string tablesName;     // the override file's name, for the summary and plots
  std::string out = "sim-out";
  std::string assets;  // the game's asset folder
  int jobs = 0;        // worker processes (0 = one per core)
  int shard = 1;       // this slice: players j with j % shards == shard - 1
  int shards = 1;
  bool plots = true;
  bool keepData = false;                // keep each player's data folder (its save) in data/
  bool quiet = false;                   // no progress bar
  bool force = false;                   // empty a used --out first
  bool resume = false;                  // finish the interrupted run in --out
  std::string memoryRoot = "/dev/shm";  // where the players' data folders go ("" = in --out)
};

struct PlayerJob {
  std::string name;  // "casual-0007"
  std::string strategy;
  uint64_t seed = 0;
};

// Every player of the run, in order (strategy by strategy), then the slice of them.
std::vector<PlayerJob> allPlayers(const RunOptions& o);
std::vector<PlayerJob> slice(const std::vector<PlayerJob>& all, int shard, int shards);

// The rows a player of `days` days has: one per whole hour of its life.
int expectedRows(double days);
// The shortest life a run takes: one hour, its first row.
constexpr double kShortestDays = 1.0 / 24;

nlohmann::ordered_json runJson(const RunOptions& o);
// Sets `o` to the options of a run.json (for --resume); fails with the reason when it is not one.
engine::Status optionsFromRunJson(const nlohmann::json& run, RunOptions& o);

// The commands; each returns the process's exit code.
int runSimulation(const RunOptions& o, const std::string& self);
int mergeRuns(const std::string& out, const std::vector<std::string>& slices, bool plots,
              bool force, bool partial);
int summarizeRun(const std::string& folder, bool plots);

}  // namespace sim
