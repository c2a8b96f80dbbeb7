#pragma once
// The menu, the encyclopedia, the new-cat window and sharing under test: the game loop's
// fixture (prepared save, tour done, every kind discovered unless a test says otherwise), the
// board kept free of visitors, and helpers to open the menu and sort the recorded events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"
#include "progress_fixture.h"

namespace windows_test {

using neko::GameScene;
using Json = nlohmann::json;

using progress_test::kPopIn;

// Events of one type out of a list taken from the recorder.
inline std::vector<Json> ofType(const std::vector<Json>& all, const std::string& type) {
  std::vector<Json> out;
  for (const Json& e : all) {
    if (e.value("type", "") == type) out.push_back(e);
  }
  return out;
}
inline std::vector<std::string> soundPaths(const std::vector<Json>& all) {
  std::vector<std::string> out;
  for (const Json& e : ofType(all, "sound")) out.push_back(e.value("path", ""));
  return out;
}

class Windows : public progress_test::GameWith {
 protected:
  // The game with this save, no visitors on the board and a clean record.
  GameScene* playQuiet(const std::map<std::string, engine::StoreValue>& save = {}) {
    GameScene* g = play(save);
    if (g == nullptr) return nullptr;
    clearVisitors();
    allEvents();
    return g;
  }

  // Opens the menu with its button and lets it pop in.
  void openMenuNow() {
    game_->menuWindow.tapMenu(nullptr);
    run(kPopIn);
  }

  static bool soundOn() { return neko::CommonItem::sharedCommonItem().soundFlg == 0; }
};

}  // namespace windows_test
