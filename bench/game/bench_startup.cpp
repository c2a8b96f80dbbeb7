// Headless start-up to the first frame of the game scene: the store opened, every
// armature description loaded, every node built, one frame run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/platform/headless.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace {

// fresh: every launch makes a new save file; otherwise every launch opens the same one.
void startupToFirstGameFrame(benchmark::State& state, bool fresh) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "neko_bench_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path root = tmpl;
  std::unique_ptr<neko::GameApp> app = neko::createGameApp();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Director::getInstance().reset();
    neko::CommonItem::sharedCommonItem().resetFlags();
    engine::LaunchOptions options;
    options.assetDir = NEKO_ASSET_DIR;
    options.dataDir = (root / ("data" + std::to_string(fresh ? run++ : 0))).string();
    options.seed = 1;
    options.clock = 1'700'000'000;
    state.ResumeTiming();

    // Launch (view, store, logo), then what the logo's end does: build the game scene and
    // run its first frame.
    if (const engine::Status launched = engine::launchHeadless(*app, options); !launched) {
      state.SkipWithError(launched.why().c_str());
      break;
    }
    engine::Director& director = engine::Director::getInstance();
    director.replaceScene(neko::GameScene::createScene());
    director.mainLoop(1.0 / 60);
    if (neko::runningGameScene() == nullptr) {
      state.SkipWithError("the game scene did not start");
      break;
    }
  }
  engine::Director::getInstance().reset();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
void BM_StartupToFirstGameFrame_FreshSave(benchmark::State& state) {
  startupToFirstGameFrame(state, true);
}
void BM_StartupToFirstGameFrame_SavedGame(benchmark::State& state) {
  startupToFirstGameFrame(state, false);
}
BENCHMARK(BM_StartupToFirstGameFrame_FreshSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstGameFrame_SavedGame)->Unit(benchmark::kMillisecond);

}  // namespace
