// One hour of game time in one run of 216,000 frames of 1/60 s, headless, as a driver
// "step" of 3,600 s runs it: visitors keep coming, paying and leaving, nothing is fed (no
// gimmick is owned). The budget is one second of wall time for the hour.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_game.h"

namespace {

constexpr double kHour = 3600;

void BM_OneHourOfGameTime(benchmark::State& state) {
  int moneyGained = 0;
  int level = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench_game::BenchGame bench({{"MONEY", 5000}}, 11);
      neko::GameScene* game = bench.game();
      if (game == nullptr) {
        state.SkipWithError("the game scene did not start");
        state.ResumeTiming();
        break;
      }
      const int moneyAtStart = game->moneyExp.money;
      state.ResumeTiming();

      const uint64_t frames = engine::runFor(kHour);

      state.PauseTiming();
      if (frames != 216'000) state.SkipWithError("the hour did not run whole");
      moneyGained = game->moneyExp.money - moneyAtStart;
      level = game->moneyExp.hyobanLevel;
    }
    state.ResumeTiming();
  }
  // Every visitor pays at least 100: the money shows that the hour saw visitors.
  state.counters["money_gained"] = moneyGained;
  state.counters["level"] = level;
}
BENCHMARK(BM_OneHourOfGameTime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
