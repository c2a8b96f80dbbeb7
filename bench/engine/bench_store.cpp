// The key-value store: one write + flush (the game flushes after every change), against a
// baseline that rewrites the whole store as one file with fsync and rename on every flush;
// and opening a store of 100 keys.
//
// Files go to $NEKO_BENCH_DIR or else a folder in the working directory (not /tmp, which may
// be a RAM disk where fsync costs nothing). Each benchmark reports the median time of a single
// operation ("median_us") beside Google Benchmark's own mean per iteration.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/store.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path benchDir(const char* name) {
  const char* env = std::getenv("NEKO_BENCH_DIR");
  fs::path dir = fs::path(env && *env ? env : "bench_store_files") / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The kind of keys the game saves: per-stage integers, doubles and short texts.
void fill100(engine::KeyValueStore& s) {
  for (int i = 0; i < 100; ++i) {
    const std::string k = "S0KEY" + std::to_string(i);
    if (i % 3 == 0) s.setIntegerForKey(k, i * 1000);
    else if (i % 3 == 1) s.setDoubleForKey(k, i * 0.5);
    else s.setStringForKey(k, "20240601|120000|" + std::to_string(i));
  }
  (void)s.flush();  // the benchmark measures the store as it is
}

// Removes a benchmark's folder, and the common folder once it is empty.
void removeBenchDir(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::remove(dir.parent_path(), ec);  // fails harmlessly while not empty
}

double medianMicros(std::vector<double>& us) {
  if (us.empty()) return 0;
  auto mid = us.begin() + static_cast<std::ptrdiff_t>(us.size() / 2);
  std::nth_element(us.begin(), mid, us.end());
  return *mid;
}

void reportMedian(benchmark::State& state, std::vector<double>& us) {
  state.counters["median_us"] = medianMicros(us);
}

void BM_StoreWriteFlush(benchmark::State& state) {
  const fs::path dir = benchDir("store");
  engine::KeyValueStore s;
  if (!s.open((dir / "save.sqlite").string())) {
    state.SkipWithError("cannot open the store");
    return;
  }
  fill100(s);
  std::vector<double> us;
  us.reserve(1 << 16);
  int value = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.setIntegerForKey("S0MONEY", ++value);
    (void)s.flush();  // the benchmark measures the store as it is
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  reportMedian(state, us);
  s.close();
  removeBenchDir(dir);
}
BENCHMARK(BM_StoreWriteFlush)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline: the whole store as one JSON file, written to a temporary file, fsynced and
// renamed over the old one at every flush.
class WholeFileStore {
 public:
  explicit WholeFileStore(fs::path path) : path_(std::move(path)) {}
  void set(const std::string& key, nlohmann::json v) { values_[key] = std::move(v); }
  bool flush() {
    const std::string text = nlohmann::json(values_).dump();
    const std::string tmp = path_.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(tmp.c_str(), path_.c_str()) == 0;
  }

 private:
  fs::path path_;
  std::map<std::string, nlohmann::json> values_;
};

void BM_WholeFileRewriteFlush(benchmark::State& state) {
  const fs::path dir = benchDir("wholefile");
  WholeFileStore s(dir / "save.json");
  for (int i = 0; i < 100; ++i) {
    const std::string k = "S0KEY" + std::to_string(i);
    if (i % 3 == 0) s.set(k, i * 1000);
    else if (i % 3 == 1) s.set(k, i * 0.5);
    else s.set(k, "20240601|120000|" + std::to_string(i));
  }
  std::vector<double> us;
  us.reserve(1 << 12);
  int value = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.set("S0MONEY", ++value);
    if (!s.flush()) {
      state.SkipWithError("cannot write the file");
      break;
    }
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  reportMedian(state, us);
  removeBenchDir(dir);
}
BENCHMARK(BM_WholeFileRewriteFlush)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreOpen100Keys(benchmark::State& state) {
  const fs::path dir = benchDir("open");
  const std::string path = (dir / "save.sqlite").string();
  {
    engine::KeyValueStore s;
    if (!s.open(path)) {
      state.SkipWithError("cannot open the store");
      return;
    }
    fill100(s);
  }
  std::vector<double> us;
  for (auto _ : state) {
    engine::KeyValueStore s;
    const auto t0 = Clock::now();
    const bool ok = s.open(path);
    const double took = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    state.SetIterationTime(took / 1e6);
    us.push_back(took);
    if (!ok || s.all().size() != 100) {
      state.SkipWithError("the store did not load its 100 keys");
      break;
    }
  }
  reportMedian(state, us);
  removeBenchDir(dir);
}
BENCHMARK(BM_StoreOpen100Keys)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
