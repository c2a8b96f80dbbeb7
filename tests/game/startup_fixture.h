#pragma once
// Runs the real game headless: a fresh data directory, the generated assets, the logo, then
// the game scene. Saved values can be put in the store before the game scene is created.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/platform/headless.h"
#include "engine/services/store.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/app/java_host.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace startup_test {

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    neko::CommonItem::sharedCommonItem().resetFlags();
    std::string tmpl = (std::filesystem::temp_directory_path() / "neko_startup_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    options_.assetDir = NEKO_ASSET_DIR;
    options_.dataDir = (root_ / "data").string();
    options_.seed = 1;
    options_.clock = 1'700'000'000;
    options_.javaHost = neko::gameJavaHost();
  }

  void TearDown() override {
    engine::Director::getInstance().reset();
    neko::CommonItem::sharedCommonItem().resetFlags();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Launches the application; the logo scene runs.
  void launch(float height = 960) {
    options_.height = height;
    app_ = neko::createGameApp();
    const engine::Status launched = engine::launchHeadless(*app_, options_);
    ASSERT_TRUE(launched.ok()) << launched.why();
  }

  engine::KeyValueStore& store() { return engine::Director::getInstance().store(); }

  // Runs frames until the game scene runs (the logo lasts about two seconds).
  neko::GameScene* runToGame() {
    for (int i = 0; i < 100 && neko::runningGameScene() == nullptr; ++i) engine::runFor(0.1);
    return neko::runningGameScene();
  }

  // Launches with these saved values and runs to the game scene.
  neko::GameScene* start(float height = 960) {
    launch(height);
    return runToGame();
  }

  std::filesystem::path root_;
  engine::LaunchOptions options_;
  std::unique_ptr<neko::GameApp> app_;
};

}  // namespace startup_test
