// The simulated players' schedules and their JSON form.
#include "tools/sim/profile.h"

#include <cmath>

namespace sim {

namespace {

using ojson = nlohmann::ordered_json;

// Holds the built-in schedules and converts profiles to and from JSON. Reading starts from a copy
// of a base profile and changes only the fields that are named, so a preset, a players file entry
// and command-line flags can be laid over one another. Values are checked one by one as they are
// read, and the length of the day's sessions once at the end. Writing uses the same keys and the
// same three shopping words that the reader accepts.
const char* shoppingName(Shopping s) {
  switch (s) {
    case Shopping::none: return "none";
    case Shopping::cheapest: return "cheapest";
    case Shopping::bestValue: return "best_value";
  }
  return "none";
}

// Both bounds are included, and out is written only on success, so a refused value leaves the
// profile's field as it was.
bool number(const nlohmann::json& v, double lo, double hi, double& out) {
  if (!v.is_number()) return false;
  const double x = v.get<double>();
  if (!std::isfinite(x) || x < lo || x > hi) return false;
  out = x;
  return true;
}

}  // namespace

const std::vector<Profile>& presets() {
  // Built once, on the first call, and kept until the program ends, so the pointers that preset()
  // returns into it stay valid. Fields not set here, such as the jitter, keep the defaults of
  // Profile.
  static const std::vector<Profile> p = [] {
    Profile idle;
    idle.name = "idle";
    idle.description =
        "opens the game twice a day for two minutes and does the obvious: closes what shows "
        "(the new-cat window too) and feeds the hungry gimmicks (buying food when out); buys "
        "nothing else";
    idle.sessionHours = {8, 20};
    idle.sessionMinutes = 2;
    idle.reactionSeconds = 10;
    idle.shopping = Shopping::none;
    idle.rewards = false;
    Profile casual;
    casual.name = "casual";
    casual.description =
        "plays 15 minutes a day, three visits of five (morning, lunch, evening): closes what "
        "shows, feeds, buys the cheapest item it can afford, takes the rewards when ready";
    casual.sessionHours = {8, 12.5, 20};
    casual.sessionMinutes = 5;
    casual.reactionSeconds = 5;
    Profile devoted;
    devoted.name = "devoted";
    devoted.description =
        "plays an hour a day in four sessions of fifteen minutes: feeds at once, saves up for "
        "the item with the most EXP per visitor for its price, takes every reward when ready";
    devoted.sessionHours = {7.5, 12.5, 18, 22};
    devoted.sessionMinutes = 15;
    devoted.reactionSeconds = 3;
    devoted.shopping = Shopping::bestValue;
    // The order matters to callers: runMain() takes index 1 as casual.
    return std::vector<Profile>{idle, casual, devoted};
  }();
  return p;
}

// Returns null for an unknown name, and callers use that to tell presets from other players.
const Profile* preset(const std::string& name) {
  for (const Profile& p : presets()) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

ojson profileJson(const Profile& p) {
  ojson j;
  j["description"] = p.description;
  j["session_hours"] = p.sessionHours;
  j["session_minutes"] = p.sessionMinutes;
  j["jitter_minutes"] = p.jitterMinutes;
  j["reaction_seconds"] = p.reactionSeconds;
  j["close_windows"] = p.closeWindows;
  j["feed"] = p.feed;
  j["shopping"] = shoppingName(p.shopping);
  j["rewards"] = p.rewards;
  return j;
}

bool goodStrategyName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (const char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

engine::Result<Profile> profileFromJson(const nlohmann::json& j, const Profile& base) {
  if (!j.is_object()) return engine::Failure{"a player must be a JSON object"};
  Profile p = base;
  for (const auto& [key, v] : j.items()) {
    bool ok = true;
    std::string why;
    if (key == "like") {
      continue;  // read by the caller
    } else if (key == "description") {
      ok = v.is_string();
      if (ok) p.description = v.get<std::string>();
    } else if (key == "session_hours") {
      ok = v.is_array() && v.size() <= 48;
      std::vector<double> hours;
      for (size_t i = 0; ok && i < v.size(); ++i) {
        double h = 0;
        // number() lets 24 through, so h < 24 is tested as well. Each hour must be later than the
        // one before: 8, 8 is refused. An empty array passes and means no sessions.
        ok = number(v[i], 0, 24, h) && h < 24 && (hours.empty() || h > hours.back());
        hours.push_back(h);
      }
      if (ok) p.sessionHours = hours;
      if (!ok) why = "session_hours must be clock hours from 0 to below 24, rising";
    } else if (key == "sessions_per_day") {
      // Evenly over the waking day, 8:00 to 22:00.
      double n = 0;
      ok = number(v, 0, 48, n) && n == std::floor(n);
      if (ok) {
        // Three sessions give 8 + 14 * 0 / 2 = 8, then 15, then 22. One session is set to 8
        // directly, as n - 1 would divide by zero, and none leaves the list empty. JSON keys come
        // sorted, with "session_hours" before "sessions_per_day", so this field wins when both are
        // given.
        p.sessionHours.clear();
        for (int i = 0; i < static_cast<int>(n); ++i)
          p.sessionHours.push_back(n == 1 ? 8 : 8 + 14.0 * i / (n - 1));
      }
    } else if (key == "session_minutes") {
      ok = number(v, 0.1, 1440, p.sessionMinutes);
    } else if (key == "jitter_minutes") {
      ok = number(v, 0, 720, p.jitterMinutes);
    } else if (key == "reaction_seconds") {
      ok = number(v, 0.1, 3600, p.reactionSeconds);
    } else if (key == "close_windows") {
      ok = v.is_boolean();
      if (ok) p.closeWindows = v.get<bool>();
    } else if (key == "feed") {
      ok = v.is_boolean();
      if (ok) p.feed = v.get<bool>();
    } else if (key == "rewards") {
      ok = v.is_boolean();
      if (ok) p.rewards = v.get<bool>();
    } else if (key == "shopping") {
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "none") {
        p.shopping = Shopping::none;
      } else if (s == "cheapest") {
        p.shopping = Shopping::cheapest;
      } else if (s == "best_value") {
        p.shopping = Shopping::bestValue;
      } else {
        ok = false;
        why = "shopping must be \"none\", \"cheapest\" or \"best_value\"";
      }
    } else {
      return engine::Failure{"unknown field \"" + key + "\""};
    }
    if (!ok) return engine::Failure{why.empty() ? "bad value for \"" + key + "\"" : why};
  }
  // Checked after the loop because hours and minutes may come from different places, one from the
  // JSON and one from the base. 48 sessions of 30 minutes make 1440 and pass; at 31 minutes they
  // make 1488 and fail. Jitter is not counted.
  if (p.sessionMinutes * static_cast<double>(p.sessionHours.size()) > 24 * 60) {
    return engine::Failure{"the sessions add up to more than a day"};
  }
  return p;
}

double minutesPerDay(const Profile& p) {
  return p.sessionMinutes * static_cast<double>(p.sessionHours.size());
}

}  // namespace sim
