// nekoyashiki: the game's executable.
//   nekoyashiki [--demo] [--data DIR] ...        the desktop window (the headless demo when
//                                               no display is available)
//   nekoyashiki --headless --driver [options]   the JSON-lines driver on stdin/stdout
//   nekoyashiki --headless [--seconds S]        S seconds of game time, then a summary
//   --demo                                      start a fresh data directory from a prepared
//                                               save (tour done, some money, a gimmick)
//   --help                                      every option
// A headless run without the driver saves its last frame as screenshots/headless-last.png
// in the data directory.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "engine/core/armature.h"
#include "engine/core/capture.h"
#include "engine/core/director.h"
#include "engine/platform/headless.h"
#include "engine/platform/sdl/window.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "engine/services/store.h"
#include "game/app/desktop_banner.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/app/java_host.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/online/native_launcher.h"
#include "game/online/online_demo.h"
#include "game/progress/tutorial_demo.h"
#include "game/scene/game_scene.h"

namespace {

// A fresh demo save: the tour marked done, some money, gimmick 0 owned and full, some food.
// An existing save is never written over.
void prepareDemoSave() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  if (!store.all().empty()) {
    std::fprintf(stderr,
                 "nekoyashiki: the data directory already holds a save; playing it as it is\n");
    return;
  }
  store.setIntegerForKey(neko::key::kTutorial, 1);
  store.setIntegerForKey(neko::key::kMoney, 5000);
  store.setIntegerForKey(neko::key::kEsa, 5);
  store.setIntegerForKey(neko::key::gimmickOwned(0, 0), 1);
  store.setIntegerForKey(neko::key::gimmickFullness(0, 0), 100);
  (void)store.flush();  // a failure is logged; the store keeps the values
  std::fprintf(stderr,
               "nekoyashiki: demo save prepared (tour done, 5,000 money, gimmick 0, 5 food)\n");
}

// Runs the game for `seconds` of game time, prints what happened and saves the last frame.
// On a first start a scripted player plays the tour through, one move every 0.1 s; then
// another plays the online features (menu and banner, a flyer, the away bonus).
int runDemo(engine::Application& app, double seconds) {
  neko::TutorialDemoPlayer tourPlayer;
  neko::OnlineDemoPlayer onlinePlayer;
  std::set<uint64_t> visitors;
  uint64_t frames = 0;
  double left = seconds;
  constexpr double kFrame = 1.0 / 60;
  std::string shot;
  bool shotDone = false;
  while (left > 1e-9) {
    // The last frame runs on its own, so that it is the one saved.
    double chunk = left > kFrame + 1e-9 ? std::min(0.5, left - kFrame) : left;
    if (neko::GameScene* game = neko::runningGameScene();
        game != nullptr && game->flags.tutorialFlg) {
      tourPlayer.move(*game);
      chunk = std::min(chunk, 0.1);
    } else if (game != nullptr && !onlinePlayer.done()) {
      onlinePlayer.move(*game, app);
      chunk = std::min(chunk, 0.1);
    }
    if (chunk <= kFrame + 1e-9 && shot.empty()) {
      // The last frame is drawn and saved (the folder is made here; the capture writes).
      const std::filesystem::path folder =
          std::filesystem::path(engine::Director::getInstance().files().getWritablePath()) /
          "screenshots";
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      shot = (folder / "headless-last.png").string();
      engine::captureScreen([&shotDone](bool ok, const std::string&) { shotDone = ok; }, shot);
    }
    frames += engine::runFor(chunk);
    left -= chunk;
    if (neko::GameScene* game = neko::runningGameScene()) {
      for (engine::Node* child : game->getChildren()) {
        const int tag = child->getTag();
        if (tag >= 0 && tag < neko::kNekoSlots && child->type() == engine::NodeType::Armature) {
          visitors.insert(child->id());
        }
      }
    }
  }
  const neko::GameScene* game = neko::runningGameScene();
  std::printf("nekoyashiki: %.1f s of game time, %llu frames\n", seconds,
              static_cast<unsigned long long>(frames));
  if (game == nullptr) {
    std::printf("  the game scene is not running yet\n");
    return 0;
  }
  int kinds = 0;
  for (int on : game->cats.nekoOn) kinds += on == 1 ? 1 : 0;
  std::printf("  money %s, level %d, EXP %d, food %d\n",
              neko::CommonItem::formatNumber(game->moneyExp.money).c_str(),
              game->moneyExp.hyobanLevel, static_cast<int>(game->moneyExp.expPoint),
              game->feeding.esaCnt);
  std::printf("  visitors seen %zu, cat kinds discovered %d, tutorial %s\n", visitors.size(), kinds,
              game->flags.tutorialFlg ? "running" : "done");
  std::printf("  online: server date %s; %s\n", game->online.noDateFlg ? "unknown" : "known",
              onlinePlayer.summary().c_str());
  if (shotDone) std::printf("  last frame saved as %s\n", shot.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<engine::CommandLine> line = engine::parseCommandLine(argc, argv);
  if (!line) return 2;
  if (line->help) {
    std::fputs(engine::commandLineHelp(), stdout);
    return 0;
  }

  std::unique_ptr<neko::GameApp> app = neko::createGameApp();

  neko::CommonItem& common = neko::CommonItem::sharedCommonItem();
  engine::LaunchOptions& options = line->options;
  if (options.assetDir.empty()) options.assetDir = NEKO_DEFAULT_ASSET_DIR;
  options.javaHost = neko::gameJavaHost();
  options.appName = neko::kGameName;
  // The game talks to a server only when given one: without --server every request fails
  // at once (the game plays on without its online features), and headless runs stay
  // reproducible.
  common.settings.serverUrl = neko::serverBaseUrl(options.serverUrl);

  if (!line->headless) {
    const engine::Status available = engine::windowAvailable();
    if (available) {
      engine::WindowOptions window;
      window.services = options;
      window.title = neko::kGameName;
      window.flyerImage = neko::kFlyerImage;
      if (line->demo) window.afterLaunch = prepareDemoSave;
      neko::GameDriverHost host;
      neko::DesktopBanner banner;
      window.afterFrame = [&banner] {
        banner.update();
        return true;
      };
      window.control = line->control;
      window.host = &host;
      const int code = engine::runWindow(*app, window);
      engine::Director::getInstance().reset();
      return code;
    }
    if (line->control) {
      std::fprintf(stderr, "nekoyashiki: --control needs a window, and none can open (%s)\n",
                   available.why().c_str());
      return 1;
    }
    std::printf("nekoyashiki: no window can open (%s); running the headless demo\n",
                available.why().c_str());
  }
  if (const engine::Status launched = engine::launchHeadless(*app, options); !launched) {
    std::fprintf(stderr, "nekoyashiki: %s\n", launched.why().c_str());
    engine::Director::getInstance().reset();
    return 2;
  }
  if (line->demo) prepareDemoSave();

  int code = 0;
  if (line->headless && line->driver) {
    neko::GameDriverHost host;
    code = engine::runDriver(*app, host, std::cin, std::cout);
  } else {
    code = runDemo(*app, line->seconds);
  }
  // Close the store, stop the HTTP worker and the audio before the process ends.
  engine::Director::getInstance().reset();
  return code;
}
