// Drawing one frame of a busy game scene with the software renderer at 960 x 1920 pixels
// (the 480-point design width at the asset pack's 2x pictures): ten visitors walking, a
// hundred confetti pieces, the HUD and the level-up window open. The scene comes from the
// real start-up (logo, then the game scene) with the real asset pack. Only the drawing is
// timed; the game advances one frame between measured draws, with the timer off.
//
// The baseline (BM_DrawBusyFrame_SdlBlending) draws the same scene with every picture
// blended by SDL's own software renderer instead of our loops.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_game.h"
#include "engine/platform/sdl/renderer.h"

namespace {

using bench_game::BenchGame;

constexpr int kWidth = 960;
constexpr int kHeight = 1920;

// The drawing benchmarks' scene and renderer: two gimmicks owned, `visitors` visitors spread
// along the route. Null (the benchmark told why) when something did not start.
std::unique_ptr<engine::SdlRenderer> prepare(benchmark::State& state, BenchGame& bench,
                                             int visitors, double gap) {
  std::unique_ptr<engine::SdlRenderer> renderer =
      engine::SdlRenderer::createOffscreen(kWidth, kHeight);
  if (bench.game() == nullptr || !renderer) {
    state.SkipWithError(bench.game() == nullptr ? "the game scene did not start"
                                                : "no software renderer");
    return nullptr;
  }
  if (!bench.fillVisitors(visitors, gap)) {
    state.SkipWithError("visitors stopped coming");
    return nullptr;
  }
  return renderer;
}

const bench_game::Save kDrawSave = {{"MONEY", 123456}, {"S0SIKAKE0", 1}, {"S0SIKAKE1", 1}};

void drawBusyFrame(benchmark::State& state, bool ownBlending) {
  BenchGame bench(kDrawSave);
  neko::GameScene* game = bench.game();
  // Ten visitors spread along the route, then the level-up window with its confetti.
  std::unique_ptr<engine::SdlRenderer> renderer = prepare(state, bench, 10, 6.0);
  if (!renderer) return;
  renderer->setOwnBlending(ownBlending);
  game->levelUp.openLevelUp();
  for (double t = 0; t < 2.0; t += bench_game::kFrame) BenchGame::frame();
  auto topUp = [&] {
    if (!bench.topUpVisitors(10)) state.SkipWithError("visitors stopped coming");
    bench.fillConfetti(100);
  };
  topUp();
  engine::Director& d = engine::Director::getInstance();
  for (int i = 0; i < 5; ++i) renderer->draw(*d.getRunningScene());  // textures decoded
  int sinceTopUp = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchGame::frame();
    if (++sinceTopUp == 30) {
      topUp();
      sinceTopUp = 0;
    }
    state.ResumeTiming();
    renderer->draw(*d.getRunningScene());
  }
  state.counters["visitors"] = bench.visitors();
  state.counters["confetti"] = bench.confetti();
  state.counters["windowOpen"] = game->flags.windowOpen ? 1 : 0;
  state.counters["pictures"] = static_cast<double>(renderer->cachedPictures());
  renderer.reset();
}
void BM_DrawBusyFrame(benchmark::State& state) { drawBusyFrame(state, true); }
void BM_DrawBusyFrame_SdlBlending(benchmark::State& state) { drawBusyFrame(state, false); }
// A typical frame: four visitors walking over the board and the HUD, nothing else moving
// (range(0) 1: with damage tracking, redrawing only what changed; 0: the full redraw, the
// baseline). The game advances one frame between measured draws, with the timer off.
void BM_DrawTypicalFrame(benchmark::State& state) {
  const bool tracked = state.range(0) != 0;
  BenchGame bench(kDrawSave);
  std::unique_ptr<engine::SdlRenderer> renderer = prepare(state, bench, 4, 8.0);
  if (!renderer) return;
  renderer->setDamageTracking(tracked);
  engine::Director& d = engine::Director::getInstance();
  for (int i = 0; i < 5; ++i) {
    BenchGame::frame();
    renderer->draw(*d.getRunningScene());
  }
  int sinceTopUp = 0;
  double redrawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchGame::frame();
    if (++sinceTopUp == 30) {
      if (!bench.topUpVisitors(4)) state.SkipWithError("visitors stopped coming");
      sinceTopUp = 0;
    }
    state.ResumeTiming();
    renderer->draw(*d.getRunningScene());
    redrawn += static_cast<double>(renderer->redrawnPixels());
  }
  state.counters["visitors"] = bench.visitors();
  state.counters["redrawn_share"] =
      redrawn / (static_cast<double>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_DrawTypicalFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(BM_DrawBusyFrame_SdlBlending)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
