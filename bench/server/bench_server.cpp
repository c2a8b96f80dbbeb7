// The server's per-request work without sockets: the answer itself and its access-log line,
// from one thread and from as many threads as the server runs, so the log's share of a
// request can be read against the answer's (and against wrk's figures in server/README.md).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "server/access_log.h"
#include "server/answers.h"
#include "server/config.h"

namespace {

std::shared_ptr<const nekoserver::Config> benchConfig() {
  static std::shared_ptr<const nekoserver::Config> config = [] {
    const auto path = std::filesystem::temp_directory_path() / "neko_bench_server.json";
    std::ofstream(path) << R"({"apps": {"12": {"release_count": 7, "review": 1,
        "tweet": {"ios": "https://apps.apple.com/jp/app/id1", "android": "NON"}}}})";
    auto c = nekoserver::loadConfig(path.string());
    std::filesystem::remove(path);
    if (!c) {
      std::fprintf(stderr, "server_bench: %s\n", c.error().c_str());
      std::abort();
    }
    return std::move(c).value();
  }();
  return config;
}

void BM_Answer(benchmark::State& state, const char* target) {
  const auto config = benchConfig();
  const nekoserver::DateClock clock;
  const nekoserver::RequestLine line{"GET", target, "", ""};
  for (auto _ : state) {
    nekoserver::Answer a = nekoserver::answerRequest(line, config, clock, "http://127.0.0.1:1/");
    benchmark::DoNotOptimize(a.text.data());
  }
}
BENCHMARK_CAPTURE(BM_Answer, date, "/getDate.php")
    ->Threads(1)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()));
BENCHMARK_CAPTURE(BM_Answer, tweet_url, "/getTweetURL.php?osid=1&aid=12");

// One access-log line, written (buffered) to /dev/null.
void BM_AccessLogLine(benchmark::State& state) {
  static std::FILE* devNull = std::fopen("/dev/null", "w");
  static auto* sink = new nekoserver::LogSink(fileno(devNull));  // lives for the run
  static auto* log = new nekoserver::AccessLog(sink, *sink);
  for (auto _ : state) {
    log->request("GET", "/getTweetURL.php?osid=1&aid=12", 200, 108, 57);
  }
}
BENCHMARK(BM_AccessLogLine)
    ->Threads(1)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()));

}  // namespace
