#pragma once
// The engine services every platform prepares the same way before launch: asset folder,
// writable directory and save file, HTTP settings and cookie file, random seed and device
// clock. The platform then gives the director its own view, audio and Java bridge.
#include <string>

#include "engine/platform/headless.h"

namespace engine {

// Sets up the director's services from the command line's options; log lines carry `logTag`.
void prepareServices(const HeadlessOptions& options, const std::string& logTag);

}  // namespace engine
