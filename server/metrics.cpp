/*
 * Counts requests per event loop and turns the counts into the text a scrape reads. A request's
 * path is mapped to a route, and its count and duration go into one shard, written with relaxed
 * atomics by that loop's thread. Rendering sums over the shards while the loops go on counting, so
 * one scrape can show a request in one family and not yet in another. Refused connections are
 * counted outside the shards, and the gauges come from the caller at each scrape.
 */
#include "server/metrics.h"

#include <cstdio>

namespace nekoserver {
namespace {

// Indexed by the value of Route, so the names must stand in the enum's order. The assertion below
// checks how many there are, not their order.
constexpr const char* kRouteNames[] = {"getNewRelease", "getBannerURL", "getTweetURL",
                                       "getRevFlg",     "getDate",      "banner",
                                       "healthz",       "metrics",      "other"};
static_assert(sizeof kRouteNames / sizeof kRouteNames[0] == static_cast<size_t>(Route::kCount));

// The loop stops one short of the end because the last slot, holding 0, takes whatever is not
// listed: 200 gives 0, 503 gives 9, 418 gives 10.
size_t statusIndex(int status) {
  for (size_t i = 0; i + 1 < Metrics::kStatuses.size(); ++i) {
    if (Metrics::kStatuses[i] == status) return i;
  }
  return Metrics::kStatuses.size() - 1;
}

// Counters only grow and only one thread writes a shard: a relaxed load and store is enough
// and costs no locked instruction.
void bump(std::atomic<uint64_t>& counter, uint64_t by = 1) {
  counter.store(counter.load(std::memory_order_relaxed) + by, std::memory_order_relaxed);
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// Whole-path, case-sensitive matches. Unknown paths share kOther, so clients cannot add label
// values by asking for new paths.
Route routeOf(std::string_view path) {
  if (path == "/getNewRelease.php") return Route::kNewRelease;
  if (path == "/getBannerURL.php") return Route::kBannerUrl;
  if (path == "/getTweetURL.php") return Route::kTweetUrl;
  if (path == "/getRevFlg.php") return Route::kRevFlg;
  if (path == "/getDate.php") return Route::kDate;
  if (path == "/healthz") return Route::kHealth;
  if (path == "/metrics") return Route::kMetrics;
  // substr stops at the end of a shorter path, so this cannot throw; "/banner" without the slash
  // is kOther.
  if (path.substr(0, 8) == "/banner/") return Route::kBanner;
  return Route::kOther;
}

// At least one shard, because request() takes the index modulo their number.
Metrics::Metrics(size_t shards) {
  for (size_t i = 0; i < std::max<size_t>(1, shards); ++i)
    shards_.push_back(std::make_unique<Shard>());
}

void Metrics::request(size_t shard, Route route, int status, long long micros) {
  // The modulo keeps the index in range, but two loops that wrap to the same shard would lose
  // counts in bump(), so there must be a shard for each loop.
  Shard& s = *shards_[shard % shards_.size()];
  bump(s.byStatus[static_cast<size_t>(route)][statusIndex(status)]);
  const double seconds = static_cast<double>(micros) / 1e6;
  size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  // Bounds are inclusive: 1000 micros is 0.001 s and stops at bucket 3, while 6 s passes all 14
  // bounds and lands in the extra slot, 14.
  bump(s.latency[bucket]);
  // A negative duration adds 0, since the cast to unsigned would turn it into a huge sum.
  bump(s.microsSum, static_cast<uint64_t>(micros < 0 ? 0 : micros));
}

std::string Metrics::render(const Gauges& g) const {
  std::string out;
  out.reserve(8192);
  out +=
      "# HELP nekoyashiki_requests_total Requests answered, by route and status.\n"
      "# TYPE nekoyashiki_requests_total counter\n";
  for (size_t r = 0; r < kRoutes; ++r) {
    for (size_t st = 0; st < kStatuses.size(); ++st) {
      uint64_t n = 0;
      for (const auto& s : shards_) n += s->byStatus[r][st].load(std::memory_order_relaxed);
      // A series appears with its first request, which spares the scrape up to 9 * 11 = 99 lines
      // of zeros.
      if (n == 0) continue;
      const std::string status = kStatuses[st] == 0 ? "other" : std::to_string(kStatuses[st]);
      out += "nekoyashiki_requests_total{route=\"" + std::string(kRouteNames[r]) + "\",status=\"" +
             status + "\"} " + std::to_string(n) + "\n";
    }
  }
  out +=
      "# HELP nekoyashiki_request_duration_seconds From the request read to the answer "
      "written.\n"
      "# TYPE nekoyashiki_request_duration_seconds histogram\n";
  // Not reset between buckets, as each le line includes the smaller ones: 3 and 2 in the first two
  // buckets print as 3 and 5.
  uint64_t cumulative = 0;
  uint64_t micros = 0;
  for (size_t b = 0; b <= kBuckets.size(); ++b) {
    for (const auto& s : shards_) cumulative += s->latency[b].load(std::memory_order_relaxed);
    const std::string le = b < kBuckets.size() ? number(kBuckets[b]) : "+Inf";
    out += "nekoyashiki_request_duration_seconds_bucket{le=\"" + le + "\"} " +
           std::to_string(cumulative) + "\n";
  }
  for (const auto& s : shards_) micros += s->microsSum.load(std::memory_order_relaxed);
  out += "nekoyashiki_request_duration_seconds_sum " + number(static_cast<double>(micros) / 1e6) +
         "\n";
  // The same total as the +Inf line, not a second reading of the shards, so the two agree while
  // counting goes on.
  out += "nekoyashiki_request_duration_seconds_count " + std::to_string(cumulative) + "\n";

  auto metric = [&out](const char* name, const char* type, const char* help,
                       const std::string& value) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" +
           name + " " + value + "\n";
  };
  metric("nekoyashiki_open_connections", "gauge", "Connections open now.",
         std::to_string(g.openConnections));
  out +=
      "# HELP nekoyashiki_connections_refused_total Connections answered 503 and closed, by "
      "reason.\n"
      "# TYPE nekoyashiki_connections_refused_total counter\n"
      "nekoyashiki_connections_refused_total{reason=\"cap\"} " +
      std::to_string(refusedAtCap_.load(std::memory_order_relaxed)) +
      "\n"
      "nekoyashiki_connections_refused_total{reason=\"per_client\"} " +
      std::to_string(refusedPerClient_.load(std::memory_order_relaxed)) + "\n";
  metric("nekoyashiki_access_log_dropped_total", "counter",
         "Access-log lines dropped because the output did not keep up.",
         std::to_string(g.accessLogDropped));
  metric("nekoyashiki_config_generation", "gauge", "Configs loaded since the start (1: the first).",
         std::to_string(g.configGeneration));
  metric("nekoyashiki_config_last_reload_success", "gauge",
         "1 if the last config reload was taken (or none was asked), 0 if it was refused.",
         g.lastReloadOk ? "1" : "0");
  metric("nekoyashiki_draining", "gauge", "1 while the server drains before it stops.",
         g.draining ? "1" : "0");
  out +=
      "# HELP nekoyashiki_build_info The server's version.\n"
      "# TYPE nekoyashiki_build_info gauge\n"
      "nekoyashiki_build_info{version=\"" +
      g.version + "\"} 1\n";
  return out;
}

}  // namespace nekoserver
