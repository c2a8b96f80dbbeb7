// The driver's "store" answer (every saved key with its value, written as one JSON line) for
// stores of 1,000 to 64,000 keys: the time per key should stay flat as the store grows.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/driver/driver_host.h"
#include "engine/driver/driver_session.h"
#include "engine/services/store.h"

namespace {

struct NoApp : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

struct NoHost : engine::DriverHost {
  std::string sceneName() const override { return ""; }
  nlohmann::json sceneState() const override { return nlohmann::json::object(); }
  nlohmann::json commonState() const override { return nlohmann::json::object(); }
};

void BM_DriverStoreAnswer(benchmark::State& state) {
  engine::Director& d = engine::Director::getInstance();
  d.reset();
  engine::KeyValueStore& store = d.store();  // never opened: values in memory only
  const int keys = static_cast<int>(state.range(0));
  for (int i = 0; i < keys; ++i) {
    const std::string k = "S0KEY" + std::to_string(i);
    if (i % 3 == 0) store.setIntegerForKey(k, i);
    if (i % 3 == 1) store.setDoubleForKey(k, i * 0.5);
    if (i % 3 == 2) store.setStringForKey(k, "20240101");
  }
  NoApp app;
  NoHost host;
  engine::headless::DriverSession session(app, host);
  const nlohmann::json command = {{"cmd", "store"}};
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string line = session.handle(command).dump();
    bytes = line.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["ns_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * keys,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes"] = static_cast<double>(bytes);
  d.reset();
}
BENCHMARK(BM_DriverStoreAnswer)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);

// Baseline: the same answer built by looking each key up in the ordered object before adding
// it (what the driver once did; quadratic in the number of keys).
void BM_DriverStoreAnswerByLookup(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  std::map<std::string, engine::StoreValue> values;
  for (int i = 0; i < keys; ++i) values["S0KEY" + std::to_string(i)] = i;
  for (auto _ : state) {
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
      std::visit([&all, &k = key](const auto& v) { all[k] = v; }, value);
    }
    benchmark::DoNotOptimize(all.dump().size());
  }
  state.counters["ns_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * keys,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DriverStoreAnswerByLookup)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
