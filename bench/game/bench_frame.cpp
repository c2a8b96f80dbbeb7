// One frame of the game scene, headless (nothing drawn), in two steady states:
//   - ten visitors walking the route and a hundred confetti pieces falling;
//   - four visitors walking past the six gimmicks standing in their slots.
// The scene is built through the real start-up (logo, then the game scene) from a prepared
// save with the tour done and no game server. Visitors come from makeNekoUser(true) and the
// confetti from createKamihubuki; both are topped up between measured frames (with the
// timer paused) so that every measured frame sees the same load.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/platform/headless.h"
#include "engine/services/store.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kConfettiZ = 5000;

// A running game scene in a temporary data directory; torn down with the object.
class HeadlessGame {
 public:
  explicit HeadlessGame(bool sixGimmicks) {
    engine::Director::getInstance().reset();
    neko::CommonItem& common = neko::CommonItem::sharedCommonItem();
    common.resetFlags();
    savedServer_ = common.settings.serverUrl;
    common.settings.serverUrl = "";  // no server: the date request fails at once

    std::string tmpl = (std::filesystem::temp_directory_path() / "neko_frame_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    root_ = tmpl;

    engine::HeadlessOptions options;
    options.assetDir = NEKO_ASSET_DIR;
    options.dataDir = (root_ / "data").string();
    options.seed = 7;
    options.clock = 1'700'000'000;
    options.hostClassName = common.settings.hostActivityClass;
    app_ = neko::createGameApp();
    engine::launchHeadless(*app_, options);

    engine::KeyValueStore& store = engine::Director::getInstance().store();
    store.setIntegerForKey("TUTORIAL", 1);
    store.setIntegerForKey("MONEY", 5000);
    // Every kind met: a new kind's window would hold the visitors back until it is closed.
    for (int k = 0; k < neko::kNekoKinds; ++k) store.setIntegerForKey("NEKOON" + std::to_string(k), 1);
    if (sixGimmicks) {
      for (int i = 0; i < neko::kSikakeSlots; ++i) {
        store.setIntegerForKey("S0SIKAKE" + std::to_string(i), 1);
      }
    }
    store.flush();

    for (int i = 0; i < 600 && neko::runningGameScene() == nullptr; ++i) frame();
    game_ = neko::runningGameScene();
    for (int i = 0; game_ != nullptr && i < 60 && game_->busyFlg; ++i) frame();
  }

  ~HeadlessGame() {
    engine::Director::getInstance().reset();
    neko::CommonItem::sharedCommonItem().settings.serverUrl = savedServer_;
    neko::CommonItem::sharedCommonItem().resetFlags();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  neko::GameScene* game() const { return game_; }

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
    const float startY = game_->visibleSize.height + 50;
    int n = 0;
    for (const engine::Node* c : game_->getChildren()) {
      n += c->getLocalZOrder() == kConfettiZ && c->getPositionY() < startY;
    }
    return n;
  }

  // Brings the visitors up to `count`, one every `gap` seconds of game time, so that they
  // spread along the route rather than walking in one heap.
  // False if the game stops letting visitors in (a window holding them back, say), so that
  // the benchmark reports it instead of waiting for ever.
  bool fillVisitors(int count, double gap) {
    for (int tries = 0; visitors() < count; ++tries) {
      if (tries == 10 * count) return false;
      game_->makeNekoUser(true);
      for (double t = 0; t < gap; t += kFrame) frame();
    }
    return true;
  }

  // Replaces leaving visitors at once (they enter one by one anyway).
  bool topUpVisitors(int count) {
    for (int tries = 0; visitors() < count; ++tries) {
      if (tries == 10 * count) return false;
      game_->makeNekoUser(true);
    }
    return true;
  }

  void fillConfetti(int count) {
    for (int n = confetti(); n < count; ++n) game_->createKamihubuki();
  }

 private:
  std::filesystem::path root_;
  std::unique_ptr<neko::GameApp> app_;
  neko::GameScene* game_ = nullptr;
  std::string savedServer_;
};

// Measures single frames; every `topUpEvery` frames the load is restored with the timer off.
template <class TopUp>
void measureFrames(benchmark::State& state, TopUp topUp) {
  constexpr int kTopUpEvery = 30;
  int sinceTopUp = 0;
  for (auto _ : state) {
    HeadlessGame::frame();
    if (++sinceTopUp == kTopUpEvery) {
      state.PauseTiming();
      topUp();
      sinceTopUp = 0;
      state.ResumeTiming();
    }
  }
}

// range(0): confetti pieces kept on the board. A piece waits 1 to 7 s and falls for 2.5 to
// 5.5 s, so in a steady stream about half of them are falling: 100 is the load of one
// level-up, 200 keeps about 100 falling at every moment.
void BM_FrameTenVisitorsConfetti(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  HeadlessGame g(false);
  if (g.game() == nullptr) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  if (!g.fillVisitors(10, 6.0)) {
    state.SkipWithError("visitors stopped coming");
    return;
  }
  g.fillConfetti(pieces);
  // Let the first pieces' waits run out so that they are falling.
  for (double t = 0; t < 7.0; t += kFrame) HeadlessGame::frame();
  double fallingSum = 0;
  int topUps = 0;
  auto topUp = [&] {
    fallingSum += g.falling();
    ++topUps;
    if (!g.topUpVisitors(10)) state.SkipWithError("visitors stopped coming");
    g.fillConfetti(pieces);
  };
  topUp();
  measureFrames(state, topUp);
  state.counters["visitors"] = g.visitors();
  state.counters["confetti"] = g.confetti();
  state.counters["falling"] = topUps > 0 ? fallingSum / topUps : 0;
}
BENCHMARK(BM_FrameTenVisitorsConfetti)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FrameFourVisitorsSixGimmicks(benchmark::State& state) {
  HeadlessGame g(true);
  if (g.game() == nullptr) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  if (!g.fillVisitors(4, 15.0)) {
    state.SkipWithError("visitors stopped coming");
    return;
  }
  auto topUp = [&g, &state] {
    if (!g.topUpVisitors(4)) state.SkipWithError("visitors stopped coming");
  };
  measureFrames(state, topUp);
  state.counters["visitors"] = g.visitors();
  int gimmicks = 0;
  for (int i = 0; i < neko::kSikakeSlots; ++i) {
    gimmicks += g.game()->getChildByTag(neko::kTagSikake + i) != nullptr;
  }
  state.counters["gimmicks"] = gimmicks;
}
BENCHMARK(BM_FrameFourVisitorsSixGimmicks)->Unit(benchmark::kMicrosecond);

}  // namespace
