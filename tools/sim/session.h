#pragma once
// One simulated player's game: the real game, headless, in a data directory of its own, as
// the driver runs it. While the player is in front of the game, frames of 1/60 s run and move
// the device clock; while it is away (the game in the background) only the clock moves. The
// date answers come from a loopback server on the same clock. At the end of every hour of the
// player's life, in front or away, one row of what it has goes to its CSV.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/sim/date_server.h"
#include "tools/sim/hourly_row.h"

namespace neko {
class GameApp;
class GameScene;
}  // namespace neko

namespace sim {

struct SessionOptions {
  std::string dataDir;  // created if missing
  std::string assetDir;
  std::string save;  // a save.sqlite to start from ("" = a new player)
  uint64_t seed = 1;
  double startEpoch = 0;   // the device clock at the first start
  double lifeSeconds = 0;  // how long the player is simulated
  // Saved values written before the game scene starts (over the save, if any).
  std::vector<std::pair<std::string, int>> presets;
};

// What the player's hand did that the game does not count itself.
struct Tally {
  int rewards = 0;
};

class Session {
 public:
  static constexpr double kHour = 3600;

  // `csv` gets the header now and a row every hour; `onHour` is told each row's hour.
  Session(const SessionOptions& options, std::ostream& csv, std::function<void(int)> onHour);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The running game scene, or nullptr (the logo, or no scene yet).
  neko::GameScene* game() const;
  double now() const;      // the device clock
  double elapsed() const;  // seconds since the first start
  double end() const { return end_; }
  bool over() const { return elapsed() >= end_ - 1e-6; }
  bool inFront() const { return front_; }
  // The elapsed time at which the clock shows `hour` (may be fractional) on the player's
  // `day` (0 = the day of the first start).
  double atClock(int day, double hour) const;
  double clockHour() const;  // the clock's hour of the day now, fractional
  int day() const;           // the day of the player's life now (0 = the first)

  // The player's time goes on to `elapsedSeconds` (never past the end): frames in front,
  // the clock alone while away. In front it runs at least one frame.
  void passUntil(double elapsedSeconds);
  void pass(double seconds) { passUntil(elapsed() + seconds); }
  // The application goes to the background and comes back, as a phone's does.
  void leave();
  void comeBack();

  Tally tally;

 private:
  void sample();
  void emitRow();

  DateServer server_;
  std::unique_ptr<neko::GameApp> app_;
  std::ostream& csv_;
  std::function<void(int)> onHour_;
  double start_ = 0;
  double end_ = 0;
  double midnight_ = 0;  // the clock at the start of the first day
  bool front_ = true;
  double nextRow_ = kHour;
  double nextSample_ = 0;
  int rows_ = 0;
  int lastSlot_ = 0;
  double visitors_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace sim
