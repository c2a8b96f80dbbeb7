// What the simulator costs over the bare game frames it runs, in one process on one game:
// an hour of game time stepped as the driver steps it (engine::runFor in one piece), against
// the same hour through the simulated player's session (a look at the visitors every minute,
// the clock handed to the date server around each stretch of frames, a CSV row at the hour).
// Two games: a new player after its tour, left alone (its board stops at the first new kind's
// window, which nobody closes), and a busy house (tour done, every kind met, six gimmicks).
// The budget: the simulator adds at most 10 % to the bare frames.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/headless.h"
#include "game/scene/game_scene.h"
#include "tools/sim/hand.h"
#include "tools/sim/session.h"

namespace {

constexpr double kHour = 3600;

class SimGame {
 public:
  explicit SimGame(bool busy) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "neko_bsim_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    root_ = tmpl;
    sim::SessionOptions o;
    o.dataDir = (root_ / "data").string();
    o.assetDir = NEKO_ASSET_DIR;
    o.seed = 11;
    o.startEpoch = 1799049600;
    o.lifeSeconds = 1e9;
    if (busy) {
      o.presets = {{"TUTORIAL", 1}, {"HYOBAN", 20}, {"ESA", 99}};
      for (int k = 0; k < neko::kNekoKinds; ++k)
        o.presets.push_back({"NEKOON" + std::to_string(k), 1});
      for (int i = 0; i < neko::kSikakeSlots; ++i) {
        o.presets.push_back({"S0SIKAKE" + std::to_string(i), 1});
        o.presets.push_back({"S0KUHUKU" + std::to_string(i), 100});
      }
    }
    session_ = std::make_unique<sim::Session>(o, csv_, nullptr);
    if (!busy) sim::Hand(*session_).playTour();
    session_->pass(kHour);  // past the start: the idle board has stopped, the busy one is full
  }
  ~SimGame() {
    session_.reset();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  sim::Session* session() const { return session_ ? session_.get() : nullptr; }

 private:
  std::filesystem::path root_;
  std::ostringstream csv_;
  std::unique_ptr<sim::Session> session_;
};

void hour(benchmark::State& state, bool busy, bool simulated) {
  SimGame game(busy);
  sim::Session* s = game.session();
  if (s == nullptr || s->game() == nullptr) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  for (auto _ : state) {
    if (simulated) {
      s->pass(kHour);
    } else {
      engine::runFor(kHour);
    }
  }
  state.counters["frames_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kHour * 60, benchmark::Counter::kIsRate);
  state.counters["player_days_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 24, benchmark::Counter::kIsRate);
}

void BM_IdleHour_BareFrames(benchmark::State& state) { hour(state, false, false); }
void BM_IdleHour_Simulated(benchmark::State& state) { hour(state, false, true); }
void BM_BusyHour_BareFrames(benchmark::State& state) { hour(state, true, false); }
void BM_BusyHour_Simulated(benchmark::State& state) { hour(state, true, true); }
BENCHMARK(BM_IdleHour_BareFrames)->Unit(benchmark::kMillisecond)->Iterations(24)->Repetitions(3);
BENCHMARK(BM_IdleHour_Simulated)->Unit(benchmark::kMillisecond)->Iterations(24)->Repetitions(3);
BENCHMARK(BM_BusyHour_BareFrames)->Unit(benchmark::kMillisecond)->Iterations(12)->Repetitions(3);
BENCHMARK(BM_BusyHour_Simulated)->Unit(benchmark::kMillisecond)->Iterations(12)->Repetitions(3);

}  // namespace
