#pragma once
// Money, EXP, level, gimmicks and feeding under test: the game loop's fixture (the real
// start-up, a prepared save with the tour done, no server), plus a few look-ups.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/platform/headless.h"
#include "engine/services/events.h"
#include "engine/services/store.h"
#include "game/scene/game_scene.h"
#include "loop_fixture.h"

namespace progress_test {

using SavedValues = std::map<std::string, engine::StoreValue>;

class GameWith : public loop_test::LoopRun {
 protected:
  // Runs `seconds` of game time in 1/60-s frames.
  static void run(double seconds) { engine::runFor(seconds); }

  // Everything recorded since the last take (also used to start from a clean record).
  static std::vector<nlohmann::json> allEvents() {
    return engine::Director::getInstance().recorder().take();
  }

  int saved(const std::string& key, int fallback = -12345) {
    return store().getIntegerForKey(key, fallback);
  }

  // Children of the scene at local z-order z.
  static std::vector<engine::Node*> childrenAtZ(const neko::GameScene& g, int z) {
    std::vector<engine::Node*> out;
    for (engine::Node* n : g.getChildren()) {
      if (n->getLocalZOrder() == z) out.push_back(n);
    }
    return out;
  }
};

}  // namespace progress_test
