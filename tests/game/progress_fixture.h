#pragma once
// Money, EXP, level, gimmicks, feeding and the windows under test: the game loop's fixture
// (the real start-up, a prepared save with the tour done, no server), a relaunch on the same
// store, and a few look-ups.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/platform/headless.h"
#include "engine/services/events.h"
#include "engine/services/store.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"
#include "loop_fixture.h"

namespace progress_test {

using SavedValues = std::map<std::string, engine::StoreValue>;

// A window's 0.1-s pop-in and a frame or two to spare (the closure that shows its parts runs
// in the frame after it ends).
inline constexpr double kPopIn = 0.1 + 2.0 / 60;

class GameWith : public loop_test::LoopRun {
 protected:
  // Runs `seconds` of game time in 1/60-s frames.
  static void run(double seconds) { engine::runFor(seconds); }

  // Everything recorded since the last take (also used to start from a clean record).
  static std::vector<nlohmann::json> allEvents() {
    return engine::Director::getInstance().recorder().take();
  }

  // A new process on the same store: the director and CommonItem start again, the saved
  // values stay; the board is kept free of visitors.
  neko::GameScene* relaunch() {
    engine::Director::getInstance().reset();
    neko::CommonItem::sharedCommonItem().resetFlags();
    launch();
    game_ = runToGame();
    for (int i = 0; i < 10 && game_ != nullptr && game_->flags.busyFlg; ++i) frame();
    if (game_ != nullptr) clearVisitors();
    return game_;
  }

  // The one button of a one-button menu.
  static engine::MenuItemImage* button(const engine::Menu* m) {
    return static_cast<engine::MenuItemImage*>(m->getChildren().at(0));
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
