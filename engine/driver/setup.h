#pragma once
// The engine services every platform prepares the same way before launch: asset folder,
// writable directory and save file, HTTP settings and cookie file, random seed and device
// clock. The platform then gives the director its own view, audio and Java bridge.
#include <string>

#include "engine/driver/launch_options.h"
#include "engine/services/result.h"

namespace engine {

// Sets the writable directory from the options (made if missing) and claims it for this
// process. Fails when another running game holds it (the failure says so), and nothing is
// opened.
Status claimDataFolder(const LaunchOptions& options, const std::string& logTag);

// Sets up the director's services from the command line's options; log lines carry `logTag`.
// Fails (saying why) when the data folder is in use by another running game.
Status prepareServices(const LaunchOptions& options, const std::string& logTag);

}  // namespace engine
