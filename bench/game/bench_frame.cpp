// One frame of the game scene, headless (nothing drawn), in two steady states:
//   - ten visitors walking the route and a hundred confetti pieces falling;
//   - four visitors walking past the six gimmicks standing in their slots.
// The scene is built through the real start-up (logo, then the game scene) from a prepared
// save with the tour done and no game server. Visitors come from makeNekoUser(true) and the
// confetti from createKamihubuki; both are topped up between measured frames (with the
// timer paused) so that every measured frame sees the same load.
//
// Heap allocations are counted in the measured frames (not in the top-ups). A frame in which
// a visitor arrives or a piece of confetti is made builds nodes and may allocate; any other
// frame (walking, scares, falling, the HUD's timers and money) must not, or the benchmark
// fails.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocations.h"
#include "bench_game.h"

namespace {

using bench_game::BenchGame;
using bench_game::kFrame;
using bench_game::Save;

// Measures single frames; every `topUpEvery` frames the load is restored with the timer off.
template <class TopUp>
void measureFrames(benchmark::State& state, TopUp topUp) {
  constexpr int kTopUpEvery = 30;
  engine::Director& d = engine::Director::getInstance();
  // Warm up: lists and caches reach their size.
  for (int i = 0; i < 60 * kTopUpEvery; ++i) {
    BenchGame::frame();
    if ((i + 1) % kTopUpEvery == 0) topUp();
  }
  int sinceTopUp = 0;
  uint64_t allocations = 0;        // in every measured frame
  uint64_t steadyAllocations = 0;  // in frames that made no node
  uint64_t buildingFrames = 0;
  for (auto _ : state) {
    const uint64_t before = bench_game::allocationCount();
    const uint64_t nodesBefore = d.lastNodeId();
    BenchGame::frame();
    const uint64_t made = bench_game::allocationCount() - before;
    allocations += made;
    if (d.lastNodeId() != nodesBefore) {
      ++buildingFrames;
    } else {
      steadyAllocations += made;
    }
    if (++sinceTopUp == kTopUpEvery) {
      state.PauseTiming();
      topUp();
      sinceTopUp = 0;
      state.ResumeTiming();
    }
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["building_frames"] = static_cast<double>(buildingFrames) / frames;
  state.counters["steady_allocs"] = static_cast<double>(steadyAllocations);
  if (steadyAllocations != 0)
    state.SkipWithError("a frame that made no node allocated on the heap");
}

// range(0): confetti pieces kept on the board. A piece waits 1 to 7 s and falls for 2.5 to
// 5.5 s, so in a steady stream about half of them are falling: 100 is the load of one
// level-up, 200 keeps about 100 falling at every moment.
void BM_FrameTenVisitorsConfetti(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  BenchGame g({{"MONEY", 5000}});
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
  for (double t = 0; t < 7.0; t += kFrame) BenchGame::frame();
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
  Save save = {{"MONEY", 5000}};
  for (int i = 0; i < neko::kSikakeSlots; ++i) save.push_back({"S0SIKAKE" + std::to_string(i), 1});
  BenchGame g(save);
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
