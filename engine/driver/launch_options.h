#pragma once
// What the command line (or a test, or a tool) gives either platform at launch: where data
// and assets live, the server, the seed and device clock, the visible height, the HTTP
// timeout, the Java host the game calls, and the event recording of a driven run.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/services/java_bridge.h"

namespace engine {

// The tallest visible height a headless run can draw, in points (two pixels a point).
inline constexpr double kMaxHeadlessHeight = 8192;

struct LaunchOptions {
  std::string dataDir;           // writable directory ("" = the application's default)
  std::string appName;           // the application's: its data folder's name, its user agent
  std::string assetDir;          // asset root ("" = the build's asset folder)
  std::string serverUrl;         // game server base URL ("" = every request fails at once)
  std::optional<uint64_t> seed;  // random seed (none = self-seeding)
  std::optional<double> clock;   // device wall clock at start (none = system clock)
  float height = 960;            // visible height in points
  double httpTimeout = 15;       // whole-request timeout, seconds
  JavaHost javaHost;             // the Java host the application calls (its own names)
  bool recordEvents = false;     // record events from launch on (set for the driver)
  size_t eventLimit = 0;         // events kept between two takes (0: no bound)
  bool eventsOff = false;        // record nothing, the driver included (--no-events)
  bool everyFrame = false;       // headless: run every frame, no jumps (--every-frame)
};

}  // namespace engine
