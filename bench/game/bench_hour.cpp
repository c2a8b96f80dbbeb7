// One hour of game time in one run of 216,000 frames of 1/60 s, headless, as a driver
// "step" of 3,600 s runs it: visitors keep coming, paying and leaving, nothing is fed (no
// gimmick is owned). The budget is one second of wall time for the hour.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/platform/headless.h"
#include "engine/services/store.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace {

constexpr double kHour = 3600;

void BM_OneHourOfGameTime(benchmark::State& state) {
  neko::CommonItem& common = neko::CommonItem::sharedCommonItem();
  const std::string savedServer = common.settings.serverUrl;
  std::string tmpl = (std::filesystem::temp_directory_path() / "neko_hour_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path root = tmpl;
  int moneyGained = 0;
  int level = 0;

  for (auto _ : state) {
    state.PauseTiming();
    engine::Director::getInstance().reset();
    common.resetFlags();
    common.settings.serverUrl = "";  // no server: every request fails at once
    std::filesystem::remove_all(root / "data");
    engine::HeadlessOptions options;
    options.assetDir = NEKO_ASSET_DIR;
    options.dataDir = (root / "data").string();
    options.seed = 11;
    options.clock = 1'700'000'000;
    options.hostClassName = common.settings.hostActivityClass;
    std::unique_ptr<neko::GameApp> app = neko::createGameApp();
    engine::launchHeadless(*app, options);
    engine::KeyValueStore& store = engine::Director::getInstance().store();
    store.setIntegerForKey("TUTORIAL", 1);
    store.setIntegerForKey("MONEY", 5000);
    // Every kind met: a new kind's window would hold the visitors back until it is closed.
    for (int k = 0; k < neko::kNekoKinds; ++k) store.setIntegerForKey("NEKOON" + std::to_string(k), 1);
    store.flush();
    for (int i = 0; i < 100 && neko::runningGameScene() == nullptr; ++i) engine::runFor(0.1);
    neko::GameScene* game = neko::runningGameScene();
    if (game == nullptr) {
      state.SkipWithError("the game scene did not start");
      break;
    }
    const int moneyAtStart = game->money;
    state.ResumeTiming();

    const uint64_t frames = engine::runFor(kHour);

    state.PauseTiming();
    if (frames != 216'000) state.SkipWithError("the hour did not run whole");
    moneyGained = game->money - moneyAtStart;
    level = game->hyobanLevel;
    engine::Director::getInstance().reset();
    state.ResumeTiming();
  }
  // Every visitor pays at least 100: the money shows that the hour saw visitors.
  state.counters["money_gained"] = moneyGained;
  state.counters["level"] = level;
  common.settings.serverUrl = savedServer;
  common.resetFlags();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_OneHourOfGameTime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
