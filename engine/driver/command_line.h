#pragma once
// The command line of a program on the engine: --headless --driver [--data DIR]
// [--assets DIR] [--server URL] [--seed N] [--clock EPOCH] [--height H] [--http-timeout S]
// [--seconds S] [--demo] [--events-max N] [--no-events] [--control] [--help]. --driver implies
// --headless and turns on event recording from launch (bounded to --events-max, off with
// --no-events).
#include <optional>

#include "engine/driver/launch_options.h"

namespace engine {

struct CommandLine {
  bool headless = false;
  bool driver = false;
  bool demo = false;     // the headless run starts from a prepared demo save (the game's choice)
  double seconds = 60;   // game time of a headless run without the driver
  bool control = false;  // the window takes remote control lines on stdin
  bool help = false;     // --help: print commandLineHelp() and do nothing else
  LaunchOptions options;
};
// Returns nothing (after printing why to stderr) when the arguments are bad.
std::optional<CommandLine> parseCommandLine(int argc, char** argv);
// The options, one a line, for --help.
const char* commandLineHelp();

}  // namespace engine
