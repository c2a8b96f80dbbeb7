// Drawing one frame of a busy game scene with the software renderer at 960 x 1920 pixels
// (the 480-point design width at the asset pack's 2x pictures): ten visitors walking, a
// hundred confetti pieces, the HUD and the level-up window open. The scene comes from the
// real start-up (logo, then the game scene) with the real asset pack. Only the drawing is
// timed; the game advances one frame between measured draws, with the timer off.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/platform/headless.h"
#include "engine/platform/sdl/renderer.h"
#include "engine/services/store.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kConfettiZ = 5000;
constexpr int kWidth = 960;
constexpr int kHeight = 1920;

void frame() { engine::Director::getInstance().mainLoop(kFrame); }

int countChildren(const neko::GameScene& game, bool confetti) {
  int n = 0;
  for (const engine::Node* c : game.getChildren()) {
    const int tag = c->getTag();
    if (confetti) {
      n += c->getLocalZOrder() == kConfettiZ;
    } else {
      n += tag >= 0 && tag < neko::kNekoSlots && c->type() == engine::NodeType::Armature;
    }
  }
  return n;
}

void BM_DrawBusyFrame(benchmark::State& state) {
  engine::Director& d = engine::Director::getInstance();
  d.reset();
  neko::CommonItem& common = neko::CommonItem::sharedCommonItem();
  common.resetFlags();
  const std::string savedServer = common.settings.serverUrl;
  common.settings.serverUrl = "";

  std::string tmpl = (std::filesystem::temp_directory_path() / "neko_draw_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path root = tmpl;
  engine::HeadlessOptions options;
  options.assetDir = NEKO_ASSET_DIR;
  options.dataDir = (root / "data").string();
  options.seed = 7;
  options.clock = 1'700'000'000;
  options.hostClassName = common.settings.hostActivityClass;
  std::unique_ptr<neko::GameApp> app = neko::createGameApp();
  engine::launchHeadless(*app, options);
  engine::KeyValueStore& store = d.store();
  store.setIntegerForKey("TUTORIAL", 1);
  store.setIntegerForKey("MONEY", 123456);
  store.setIntegerForKey("S0SIKAKE0", 1);
  store.setIntegerForKey("S0SIKAKE1", 1);
  // Every kind already met: no new-cat window stops the visitors.
  for (int k = 0; k < neko::kNekoKinds; ++k) store.setIntegerForKey("NEKOON" + std::to_string(k), 1);
  store.flush();

  for (int i = 0; i < 600 && neko::runningGameScene() == nullptr; ++i) frame();
  neko::GameScene* game = neko::runningGameScene();
  for (int i = 0; game != nullptr && i < 60 && game->busyFlg; ++i) frame();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(kWidth, kHeight);
  if (game == nullptr || !renderer) {
    state.SkipWithError(game == nullptr ? "the game scene did not start" : "no software renderer");
  } else {
    // Ten visitors spread along the route, then the level-up window with its confetti.
    for (int tries = 0; tries < 40 && countChildren(*game, false) < 10; ++tries) {
      game->makeNekoUser(true);
      for (double t = 0; t < 6.0; t += kFrame) frame();
    }
    game->openLevelUp();
    for (double t = 0; t < 2.0; t += kFrame) frame();
    auto topUp = [&] {
      for (int tries = 0; tries < 20 && countChildren(*game, false) < 10; ++tries) game->makeNekoUser(true);
      for (int n = countChildren(*game, true); n < 100; ++n) game->createKamihubuki();
    };
    topUp();
    for (int i = 0; i < 5; ++i) renderer->draw(*d.getRunningScene());  // textures decoded
    int sinceTopUp = 0;
    for (auto _ : state) {
      state.PauseTiming();
      frame();
      if (++sinceTopUp == 30) {
        topUp();
        sinceTopUp = 0;
      }
      state.ResumeTiming();
      renderer->draw(*d.getRunningScene());
    }
    state.counters["visitors"] = countChildren(*game, false);
    state.counters["confetti"] = countChildren(*game, true);
    state.counters["windowOpen"] = game->windowOpen ? 1 : 0;
    state.counters["pictures"] = static_cast<double>(renderer->cachedPictures());
  }
  renderer.reset();
  d.reset();
  common.settings.serverUrl = savedServer;
  common.resetFlags();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
