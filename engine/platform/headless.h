#pragma once
// The headless platform: fixed 1/60-s frames, no window, recorded audio and native calls,
// and the line-based JSON driver on stdin/stdout.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/driver/command_line.h"
#include "engine/driver/launch_options.h"
#include "engine/services/result.h"

namespace engine {

class Application;
class DriverHost;

// Prepares the director (view, services) for a headless run and launches the application.
// Fails (nothing launched; the failure says why) when the data folder is in use by another
// game.
Status launchHeadless(Application& app, const LaunchOptions& options);

// Runs the JSON-lines driver until "quit", the end of input or a closed output (each
// saves and ends with 0). Returns the exit code.
int runDriver(Application& app, DriverHost& host, std::istream& in, std::ostream& out);

// Runs `seconds` of game time without a driver (the demo); returns the frames run.
uint64_t runFor(double seconds);

}  // namespace engine
