#pragma once
// What the headless driver asks of the game: the name of the running scene and its state by
// the game's own member names. The engine knows nothing of the game beyond this.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class DriverHost {
 public:
  virtual ~DriverHost() = default;
  // "logo", "game", or "" when no scene runs.
  virtual std::string sceneName() const = 0;
  // The running scene's members: numbers, flags, texts and arrays of those.
  virtual nlohmann::json sceneState() const = 0;
  // The shared object's members.
  virtual nlohmann::json commonState() const = 0;
};

}  // namespace engine
