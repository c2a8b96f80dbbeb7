#pragma once
// A running game scene for the game's benchmarks: the real start-up (logo, then the game
// scene) in a temporary data directory, with no game server (the date request fails at
// once) and a prepared save: the tour done, every cat kind met (a new kind's window would
// hold the visitors back until it is closed), plus the bench's own keys. Torn down with the
// object. Also the counts and top-ups the benchmarks share.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/platform/headless.h"
#include "engine/services/store.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/app/java_host.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace bench_game {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr int kConfettiZ = 5000;

using Save = std::vector<std::pair<std::string, int>>;

class BenchGame {
 public:
  explicit BenchGame(const Save& save, uint64_t seed = 7) {
    engine::Director::getInstance().reset();
    neko::CommonItem& common = neko::CommonItem::sharedCommonItem();
    common.resetFlags();
    savedServer_ = common.settings.serverUrl;
    common.settings.serverUrl = "";

    std::string tmpl = (std::filesystem::temp_directory_path() / "neko_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    root_ = tmpl;

    engine::LaunchOptions options;
    options.assetDir = NEKO_ASSET_DIR;
    options.dataDir = (root_ / "data").string();
    options.seed = seed;
    options.clock = 1'700'000'000;
    options.javaHost = neko::gameJavaHost();
    app_ = neko::createGameApp();
    // Not launched: no game scene, which the benchmark reports.
    if (!engine::launchHeadless(*app_, options).ok()) return;

    engine::KeyValueStore& store = engine::Director::getInstance().store();
    store.setIntegerForKey("TUTORIAL", 1);
    for (int k = 0; k < neko::kNekoKinds; ++k)
      store.setIntegerForKey("NEKOON" + std::to_string(k), 1);
    for (const auto& [key, value] : save) store.setIntegerForKey(key, value);
    (void)store.flush();  // the game reads them from memory either way

    for (int i = 0; i < 600 && neko::runningGameScene() == nullptr; ++i) frame();
    game_ = neko::runningGameScene();
    for (int i = 0; game_ != nullptr && i < 60 && game_->flags.busyFlg; ++i) frame();
  }

  ~BenchGame() {
    engine::Director::getInstance().reset();
    neko::CommonItem::sharedCommonItem().settings.serverUrl = savedServer_;
    neko::CommonItem::sharedCommonItem().resetFlags();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  // The game scene, or nullptr when it did not start.
  neko::GameScene* game() const { return game_; }
  neko::GameApp& app() { return *app_; }

  static void frame() { engine::Director::getInstance().mainLoop(kFrame); }

  int visitors() const {
    int n = 0;
    for (const engine::Node* c : game_->getChildren()) {
      const int tag = c->getTag();
      if (tag >= 0 && tag < neko::kNekoSlots && c->type() == engine::NodeType::Armature) ++n;
    }
    return n;
  }

  int confetti() const {
    int n = 0;
    for (const engine::Node* c : game_->getChildren()) n += c->getLocalZOrder() == kConfettiZ;
    return n;
  }

  // Pieces that have left their starting height (their wait is over).
  int falling() const {
    const float startY = game_->geometry.visibleSize.height + 50;
    int n = 0;
    for (const engine::Node* c : game_->getChildren()) {
      n += c->getLocalZOrder() == kConfettiZ && c->getPositionY() < startY;
    }
    return n;
  }

  // Brings the visitors up to `count`, one every `gap` seconds of game time, so that they
  // spread along the route rather than walking in one heap. False if the game stops letting
  // visitors in (a window holding them back, say), so that the benchmark reports it instead
  // of waiting for ever.
  bool fillVisitors(int count, double gap) {
    for (int tries = 0; visitors() < count; ++tries) {
      if (tries == 10 * count) return false;
      game_->cats.makeNekoUser(true);
      for (double t = 0; t < gap; t += kFrame) frame();
    }
    return true;
  }

  // Replaces leaving visitors at once (they enter one by one anyway).
  bool topUpVisitors(int count) {
    for (int tries = 0; visitors() < count; ++tries) {
      if (tries == 10 * count) return false;
      game_->cats.makeNekoUser(true);
    }
    return true;
  }

  void fillConfetti(int count) {
    for (int n = confetti(); n < count; ++n) game_->levelUp.createKamihubuki();
  }

 private:
  std::filesystem::path root_;
  std::unique_ptr<neko::GameApp> app_;
  neko::GameScene* game_ = nullptr;
  std::string savedServer_;
};

}  // namespace bench_game
