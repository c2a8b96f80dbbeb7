#pragma once
// The counts behind GET /metrics (Prometheus text format). Each event loop counts into a shard
// of its own, so serving a request touches no cache line another thread writes; a scrape adds
// the shards up.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nekoserver {

enum class Route : uint8_t {
  kNewRelease,
  kBannerUrl,
  kTweetUrl,
  kRevFlg,
  kDate,
  kBanner,
  kHealth,
  kMetrics,
  kOther,
  kCount
};

// The route of a request's path (a target's part before "?"), for the counts.
Route routeOf(std::string_view path);

class Metrics {
 public:
  // Upper bounds of the latency histogram's buckets, in seconds (+Inf is implied).
  static constexpr std::array<double, 14> kBuckets = {
      0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 5};
  // The statuses counted one by one; the rest are counted as "other".
  static constexpr std::array<int, 11> kStatuses = {200, 304, 400, 404, 405, 408,
                                                    413, 431, 500, 503, 0};

  explicit Metrics(size_t shards);

  // From the thread of loop `shard` only.
  void request(size_t shard, Route route, int status, long long micros);
  void refused(bool perClient) {
    (perClient ? refusedPerClient_ : refusedAtCap_).fetch_add(1, std::memory_order_relaxed);
  }

  // What a scrape shows besides the counts above.
  struct Gauges {
    long long openConnections = 0;
    unsigned long long accessLogDropped = 0;
    unsigned long long configGeneration = 0;
    bool lastReloadOk = true;
    bool draining = false;
    std::string version;
  };
  std::string render(const Gauges& gauges) const;

 private:
  static constexpr size_t kRoutes = static_cast<size_t>(Route::kCount);
  struct alignas(64) Shard {
    std::array<std::array<std::atomic<uint64_t>, kStatuses.size()>, kRoutes> byStatus{};
    std::array<std::atomic<uint64_t>, kBuckets.size() + 1> latency{};
    std::atomic<uint64_t> microsSum{0};
  };
  std::vector<std::unique_ptr<Shard>> shards_;
  std::atomic<uint64_t> refusedAtCap_{0};
  std::atomic<uint64_t> refusedPerClient_{0};
};

}  // namespace nekoserver
