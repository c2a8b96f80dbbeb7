#pragma once
// The real game, headless, for fuzz targets that need it running: launched once per process
// in a data folder of its own (no server: every request fails at once), run to the game scene.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/platform/headless.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace fuzz {

inline neko::GameApp& launchGame() {
  static std::unique_ptr<neko::GameApp> app;
  if (app) return *app;
  std::string folder = (std::filesystem::temp_directory_path() / "neko_fuzz_XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  engine::LaunchOptions options;
  options.dataDir = folder;
  options.assetDir = NEKO_ASSET_DIR;
  options.seed = 1;
  options.clock = 1700000000;
  options.recordEvents = false;
  neko::CommonItem::sharedCommonItem().settings.serverUrl = "";
  app = neko::createGameApp();
  if (!engine::launchHeadless(*app, options)) std::abort();
  for (int i = 0; i < 100 && neko::runningGameScene() == nullptr; ++i) engine::runFor(0.1);
  if (neko::runningGameScene() == nullptr) std::abort();
  return *app;
}

}  // namespace fuzz
