// One day of play in one run: 86,400 s of game time (5,184,000 frames of 1/60 s), headless,
// with every kind met, the six gimmicks owned and fed every hour (a level-up window left
// open is closed then too), visitors arriving all day, and the event record on as the
// driver keeps it, taken once an hour as a bot asking for `events` would. The run jumps over
// the frames in which nothing is due, as the driver does; BM_OneDayOfPlayEveryFrame runs the
// same day frame by frame, the baseline of the ratio (the same events and level, or both
// report an error). The budget is 50 ms of wall time for the day.
//
// A long run must neither slow down nor grow: the counters give the first and the last
// hour's wall time, the slowest hour, and the heap held after the first and the last hour.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "allocations.h"
#include "bench_game.h"
#include "engine/core/menu.h"
#include "engine/driver/driver_session.h"
#include "engine/services/events.h"
#include "game/app/game_driver_host.h"

namespace {

constexpr int kHours = 24;
constexpr double kHour = 3600;

// What a player checking in once an hour does: closes a level-up window and feeds every
// gimmick that is hungry.
void tendTheHouse(neko::GameScene& game) {
  if (game.flags.windowOpen && game.levelUp.levelUpCloseMenu != nullptr &&
      game.levelUp.levelUpCloseMenu->isVisible()) {
    game.levelUp.tapLevelUpClose(nullptr);
  }
  for (int i = 0; i < neko::kSikakeSlots; ++i) {
    if (game.flags.windowOpen || game.items.sikakeFull[static_cast<size_t>(i)] >= 100) continue;
    game.feeding.openEsaWin(i);
    game.feeding.tapEsaYES(nullptr);
  }
}

// The benchmarks' house: money to start with, food for the day and every gimmick slot owned.
bench_game::Save houseWithEveryGimmick() {
  bench_game::Save save = {{"MONEY", 5000}, {"ESA", 100000}};
  for (int i = 0; i < neko::kSikakeSlots; ++i) save.push_back({"S0SIKAKE" + std::to_string(i), 1});
  return save;
}

void playOneDay(benchmark::State& state, bool jumps) {
  double firstHour = 0, lastHour = 0, slowestHour = 0;
  double ran = 0;
  double heapAfterFirst = 0, heapAfterLast = 0;
  double events = 0;
  int level = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench_game::BenchGame bench(houseWithEveryGimmick(), 13);
      neko::GameScene* game = bench.game();
      if (game == nullptr) {
        state.SkipWithError("the game scene did not start");
        state.ResumeTiming();
        break;
      }
      engine::Director::getInstance().setJumping(jumps);
      const uint64_t jumpedBefore = engine::Director::getInstance().getJumpedFrames();
      engine::EventRecorder& recorder = engine::Director::getInstance().recorder();
      recorder.enable(true);
      recorder.take();
      events = 0;
      slowestHour = 0;
      state.ResumeTiming();

      uint64_t frames = 0;
      for (int hour = 0; hour < kHours; ++hour) {
        const auto start = std::chrono::steady_clock::now();
        tendTheHouse(*game);
        frames += engine::runFor(kHour);
        events += static_cast<double>(recorder.take().size());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        slowestHour = std::max(slowestHour, ms);
        if (hour == 0) {
          firstHour = ms;
          heapAfterFirst = static_cast<double>(bench_game::liveHeapBytes());
        }
        if (hour == kHours - 1) {
          lastHour = ms;
          heapAfterLast = static_cast<double>(bench_game::liveHeapBytes());
        }
      }

      state.PauseTiming();
      if (frames != 5'184'000) state.SkipWithError("the day did not run whole");
      level = game->moneyExp.hyobanLevel;
      ran = static_cast<double>(frames -
                                (engine::Director::getInstance().getJumpedFrames() - jumpedBefore));
    }
    state.ResumeTiming();
  }
  state.counters["first_hour_ms"] = firstHour;
  state.counters["last_hour_ms"] = lastHour;
  state.counters["slowest_hour_ms"] = slowestHour;
  state.counters["heap_first_hour_MB"] = heapAfterFirst / (1 << 20);
  state.counters["heap_last_hour_MB"] = heapAfterLast / (1 << 20);
  state.counters["events"] = events;
  state.counters["level"] = level;
  state.counters["frames_run"] = ran;
}

void BM_OneDayOfPlay(benchmark::State& state) { playOneDay(state, true); }
void BM_OneDayOfPlayEveryFrame(benchmark::State& state) { playOneDay(state, false); }
BENCHMARK(BM_OneDayOfPlay)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_OneDayOfPlayEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A week of play as a bot asks for it: one driver `step` of 604,800 s on the same house, no
// one tending it (the gimmicks go hungry on the first day; the visitors keep coming). The
// budget is 0.5 s; BM_OneWeekInOneStepEveryFrame is the same week frame by frame.
void weekInOneStep(benchmark::State& state, bool jumps) {
  double level = 0, visitors = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench_game::BenchGame bench(houseWithEveryGimmick(), 13);
      neko::GameScene* game = bench.game();
      if (game == nullptr) {
        state.SkipWithError("the game scene did not start");
        state.ResumeTiming();
        break;
      }
      engine::Director::getInstance().setJumping(jumps);
      neko::GameDriverHost host;
      engine::headless::DriverSession session(bench.app(), host);
      const uint64_t before = engine::Director::getInstance().getFrameCount();
      state.ResumeTiming();
      const nlohmann::json answer = session.handle({{"cmd", "step"}, {"seconds", 604800}});
      state.PauseTiming();
      frames = static_cast<double>(engine::Director::getInstance().getFrameCount() - before);
      if (!answer.value("ok", false) || frames != 36'288'000) {
        state.SkipWithError("the week did not run whole");
      }
      level = game->moneyExp.hyobanLevel;
      visitors = static_cast<double>(engine::Director::getInstance().lastNodeId());
    }
    state.ResumeTiming();
  }
  state.counters["level"] = level;
  state.counters["frames"] = frames;
  state.counters["last_node_id"] = visitors;
}

void BM_OneWeekInOneStep(benchmark::State& state) { weekInOneStep(state, true); }
void BM_OneWeekInOneStepEveryFrame(benchmark::State& state) { weekInOneStep(state, false); }
BENCHMARK(BM_OneWeekInOneStep)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_OneWeekInOneStepEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
