#pragma once
// A simulated player as a schedule: how many sessions a day and when, how long each lasts,
// how quickly the player reacts, and what it does in a session. The three named strategies
// are presets of it; a run may change their fields or add players of its own from a small
// JSON file ({"NAME": {"like": "casual", "session_minutes": 10, ...}, ...}) or from flags.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/result.h"

namespace sim {

enum class Shopping {
  none,       // never opens the shop
  cheapest,   // the cheapest item it can afford
  bestValue,  // the item with the most EXP per visitor for its price, saving up for it
};

struct Profile {
  std::string name;
  std::string description;  // what kind of player it models, in a line
  // Clock hours the sessions start at (fractions allowed), one session each, every day.
  std::vector<double> sessionHours;
  double sessionMinutes = 5;
  double jitterMinutes = 30;   // each session starts up to this much before or after its hour
  double reactionSeconds = 5;  // between two looks at the screen within a session
  bool closeWindows = true;    // closes what shows (new cat, level-up, away bonus)
  bool feed = true;            // feeds the hungry gimmicks (buying food when out)
  Shopping shopping = Shopping::cheapest;
  bool rewards = true;  // takes every flyer and the food tweet once ready
};

// The presets, in the order runs list them: idle, casual, devoted.
const std::vector<Profile>& presets();
const Profile* preset(const std::string& name);

nlohmann::ordered_json profileJson(const Profile& p);
// Reads a profile from JSON: fields left out keep `base`'s. Fails with the reason on a field
// that is unknown or out of range.
engine::Result<Profile> profileFromJson(const nlohmann::json& j, const Profile& base);
// A strategy name as files carry it: letters, digits and "_", 1 to 32 characters.
bool goodStrategyName(const std::string& name);

double minutesPerDay(const Profile& p);

}  // namespace sim
