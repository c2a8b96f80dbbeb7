#pragma once
// What the headless driver sees of the game: the running scene's name and members, and the
// shared object's flags.
#include "engine/driver/driver_host.h"

namespace neko {

class GameScene;
class LogoScene;

class GameDriverHost : public engine::DriverHost {
 public:
  std::string sceneName() const override;
  nlohmann::json sceneState() const override;
  nlohmann::json commonState() const override;
};

// The layers of the running scene (nullptr when another scene or none runs).
GameScene* runningGameScene();
LogoScene* runningLogoScene();

}  // namespace neko
