#pragma once
// The engine services every platform prepares the same way before launch: asset folder,
// writable directory and save file, HTTP settings and cookie file, random seed and device
// clock. The platform then gives the director its own view, audio and Java bridge.
#include <string>

#include "engine/driver/launch_options.h"

namespace engine {

// Sets the writable directory from the options (made if missing) and claims it for this
// process. False when another running game holds it: `why` says so, and nothing is opened.
bool claimDataFolder(const LaunchOptions& options, const std::string& logTag, std::string& why);

// Sets up the director's services from the command line's options; log lines carry `logTag`.
// False (with `why`) when the data folder is in use by another running game.
bool prepareServices(const LaunchOptions& options, const std::string& logTag, std::string& why);

}  // namespace engine
