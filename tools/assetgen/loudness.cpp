#include "tools/assetgen/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace assetgen {

double loudness(const std::vector<const std::vector<float>*>& channels, int rate) {
  if (channels.empty() || channels[0]->empty()) return -HUGE_VAL;
  const auto count = static_cast<unsigned>(channels.size());
  const size_t frames = channels[0]->size();
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(
      ebur128_init(count, static_cast<unsigned long>(rate), EBUR128_MODE_I),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!st) return -HUGE_VAL;
  if (count == 1) ebur128_set_channel(st.get(), 0, EBUR128_CENTER);
  const double seconds = static_cast<double>(frames) / rate;
  const auto ms = static_cast<unsigned long>(std::floor(seconds * 1000));
  const bool short_ = seconds < 0.4;
  if (short_) {
    const int rc = ebur128_set_max_window(st.get(), ms);  // (no change: the 400 ms it holds)
    if (rc != EBUR128_SUCCESS && rc != EBUR128_ERROR_NO_CHANGE) return -HUGE_VAL;
  }
  std::vector<float> interleaved(frames * count);
  for (size_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < count; ++c) interleaved[i * count + c] = (*channels[c])[i];
  ebur128_add_frames_float(st.get(), interleaved.data(), frames);
  double out = -HUGE_VAL;
  const int rc = short_ ? ebur128_loudness_window(st.get(), ms, &out)
                        : ebur128_loudness_global(st.get(), &out);
  return rc == EBUR128_SUCCESS ? out : -HUGE_VAL;
}

namespace {

float peakOf(const std::vector<std::vector<float>*>& channels) {
  float peak = 0;
  for (const std::vector<float>* c : channels)
    for (float v : *c) peak = std::max(peak, std::abs(v));
  return peak;
}

void scale(const std::vector<std::vector<float>*>& channels, double gain) {
  for (std::vector<float>* c : channels)
    for (float& v : *c) v *= static_cast<float>(gain);
}

// One gain for all channels: at each sample no more than the smallest the samples within
// 5 ms either side need, averaged over 5 ms (so it is down before a peak arrives), and
// coming back up with an 80-ms time constant.
void limit(const std::vector<std::vector<float>*>& channels, int rate, double ceiling) {
  const size_t n = channels[0]->size();
  const auto reach = static_cast<size_t>(rate / 200);
  std::vector<double> need(n, 1.0);
  for (const std::vector<float>* c : channels)
    for (size_t i = 0; i < n; ++i) {
      const double a = std::abs((*c)[i]);
      if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
    }
  // The sliding minimum over [i - reach, i + reach] (a monotone queue).
  std::vector<double> low(n);
  std::vector<size_t> queue;
  size_t head = 0;
  for (size_t j = 0; j < n + reach; ++j) {
    if (j < n) {
      while (queue.size() > head && need[queue.back()] >= need[j]) queue.pop_back();
      queue.push_back(j);
    }
    if (j < reach) continue;
    const size_t i = j - reach;
    while (queue[head] + reach < i) ++head;
    low[i] = need[queue[head]];
  }
  // Averaged over a window half as wide: never above what a sample within it needs.
  const size_t half = reach / 2;
  std::vector<double> sum(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + low[i];
  const double recover = 1 - std::exp(-1.0 / (0.08 * rate));
  double g = 1.0;
  for (size_t i = 0; i < n; ++i) {
    const size_t a = i > half ? i - half : 0, b = std::min(n, i + half + 1);
    const double avg = (sum[b] - sum[a]) / static_cast<double>(b - a);
    g = std::min(avg, g + (1 - g) * recover);
    for (std::vector<float>* c : channels) (*c)[i] *= static_cast<float>(g);
  }
}

}  // namespace

double levelTo(const std::vector<std::vector<float>*>& channels, int rate, double lufs,
               double ceiling) {
  auto measure = [&] {
    return loudness(std::vector<const std::vector<float>*>(channels.begin(), channels.end()), rate);
  };
  for (int round = 0; round < 4; ++round) {
    const double now = measure();
    if (!std::isfinite(now)) throw std::runtime_error("levelling a silent sound");
    scale(channels, std::pow(10.0, (lufs - now) / 20));
    if (peakOf(channels) <= ceiling) return lufs;
    limit(channels, rate, ceiling * 0.98);
  }
  // Still over: bring the peak down by the little that is left.
  const float peak = peakOf(channels);
  if (peak > ceiling) scale(channels, ceiling / peak);
  return measure();
}

}  // namespace assetgen
