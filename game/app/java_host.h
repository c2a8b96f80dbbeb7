#pragma once
// The game's Java host as the engine's platforms are told of it: the host activity's class
// (a setting) and its three static methods.
#include "engine/services/java_bridge.h"

namespace neko {

engine::JavaHost gameJavaHost();

}  // namespace neko
