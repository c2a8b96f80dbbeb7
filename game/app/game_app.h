#pragma once
// The application object the engine drives: launch, background and
// foreground. It holds no state of its own.
#include <memory>

#include "engine/core/application.h"

namespace neko {

// The game's name: its window's title and its folder under the desktop's data directory.
inline constexpr const char* kGameName = "nekoyashiki";

class GameApp : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

// The library entry: writes its one log line and creates the single application object.
std::unique_ptr<GameApp> createGameApp();

}  // namespace neko
