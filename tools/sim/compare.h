#pragma once
// Two runs side by side (a what-if run beside the game's own, say): for every strategy both
// ran, each milestone's median days and hours played in A and in B and the difference B - A,
// and the end-of-day checkpoints. Printed; with an output folder also written there
// (compare.txt, compare.json) with plots of both runs' bands on the same axes.
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

nlohmann::ordered_json compareSummaries(const nlohmann::ordered_json& a,
                                        const nlohmann::ordered_json& b);
std::string compareTable(const nlohmann::ordered_json& comparison, const std::string& nameA,
                         const std::string& nameB);

// The command; returns the exit code.
int compareRuns(const std::string& dirA, const std::string& dirB, const std::string& out,
                bool plots);

}  // namespace sim
