/*
 * Measures sounds for tests: loudness, spectra, band levels, peaks, sudden drops and how well a
 * loop joins. A clip comes from decodeOgg as one float vector per channel, and mono() mixes it for
 * the functions that take a single signal. powerSpectrum and frameSpectrum share one windowed FFT
 * loop, and their summed bins feed energyShareAbove, bandLevels and bandProfile. Those three work
 * out the frame length from the bin count, so a spectrum must come from an even frame length.
 */
#include "tests/game/audio_measure.h"

#include <fftw3.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "tools/assetgen/loudness.h"

namespace audio {

std::vector<float> Clip::mono() const {
  std::vector<float> out(frames(), 0.0f);
  for (const auto& c : channels)
    for (size_t i = 0; i < out.size(); ++i) out[i] += c[i] / static_cast<float>(channels.size());
  return out;
}

std::optional<Clip> decodeOgg(const std::string& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
  const vorbis_info* info = ov_info(&vf, -1);
  Clip clip;
  clip.rate = static_cast<int>(info->rate);
  clip.channels.resize(static_cast<size_t>(info->channels));
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    // A negative count is a decoding error, a gap in the data included: the whole clip is given up
    // instead of being returned with a piece missing.
    if (n < 0) {
      ov_clear(&vf);
      return std::nullopt;
    }
    if (n == 0) break;
    // The decoder owns pcm and reuses it at the next read, so the samples are copied out now; n
    // counts samples per channel.
    for (size_t c = 0; c < clip.channels.size(); ++c)
      clip.channels[c].insert(clip.channels[c].end(), pcm[c], pcm[c] + n);
  }
  ov_clear(&vf);
  return clip;
}

double integratedLoudness(const Clip& clip) {
  // Only pointers are gathered, so the clip must outlive the call.
  std::vector<const std::vector<float>*> channels;
  for (const auto& c : clip.channels) channels.push_back(&c);
  return assetgen::loudness(channels, clip.rate);
}

namespace {

// Sums the power spectra of Hann-windowed frames of `signal` starting every `hop` samples.
std::vector<double> hannFrames(const std::vector<double>& signal, size_t n, size_t hop) {
  std::vector<double> window(n);
  for (size_t i = 0; i < n; ++i)  // periodic Hann: half-overlapping frames sum to one
    window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                     static_cast<double>(n));
  std::vector<double> in(n);
  // A real signal's upper bins mirror the lower ones, so n / 2 + 1 are enough.
  std::vector<std::complex<double>> out(n / 2 + 1);
  // FFTW's planner is not thread-safe; the tests measure on one thread.
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.data(),
                                        reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  std::vector<double> power(n / 2 + 1, 0.0);
  // A tail shorter than n is not measured, and a signal shorter than n leaves all bins at zero.
  for (size_t start = 0; start + n <= signal.size(); start += hop) {
    // The plan is bound to these two buffers, so each frame is written into the same one.
    for (size_t i = 0; i < n; ++i) in[i] = signal[start + i] * window[i];
    fftw_execute(plan);
    // Powers are summed, not averaged: a longer sound gives larger bins.
    for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(out[k]);
  }
  fftw_destroy_plan(plan);
  return power;
}

// 2049 bins give back a frame of 4096.
size_t frameOf(const std::vector<double>& spectrum) { return (spectrum.size() - 1) * 2; }

}  // namespace

std::vector<double> powerSpectrum(const std::vector<float>& x, size_t frame) {
  const size_t hop = frame / 2;
  // Pad half a frame before and up to a whole hop after, so every sample is covered twice.
  std::vector<double> padded(hop, 0.0);
  padded.insert(padded.end(), x.begin(), x.end());
  // Ends on a multiple of hop so that the last frame fits exactly. With frame 4 and 3 samples, 2 +
  // 3 grows to 5 + 4 - 1 = 8, and frames start at 0, 2 and 4.
  padded.resize(padded.size() + frame - (padded.size() % hop), 0.0);
  return hannFrames(padded, frame, hop);
}

// One frame only, since the hop equals the length; places past the end of x stay zero.
std::vector<double> frameSpectrum(const std::vector<float>& x, size_t start, size_t n) {
  std::vector<double> part(n, 0.0);
  for (size_t i = 0; i < n && start + i < x.size(); ++i) part[i] = x[start + i];
  return hannFrames(part, n, n);
}

double energyShareAbove(const std::vector<double>& spectrum, int rate, double hz) {
  double total = 0, above = 0;
  for (size_t k = 0; k < spectrum.size(); ++k) {
    total += spectrum[k];
    if (static_cast<double>(k) * rate / static_cast<double>(frameOf(spectrum)) >= hz)
      above += spectrum[k];
  }
  return total > 0 ? above / total : 0;
}

namespace {

// A biquad high-pass (the audio cookbook's), run in double precision.
struct Biquad {
  double b0, b1, b2, a1, a2;
  // The last two inputs and outputs. They carry over between samples, so each signal needs a fresh
  // filter.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  Biquad(int rate, double hz, double q) {
    const double w = 2 * std::numbers::pi * hz / rate, alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w), a0 = 1 + alpha;
    // The three b values add up to zero, so a constant input fades to nothing. All coefficients
    // are already divided by a0.
    b0 = (1 + c) / 2 / a0;
    b1 = -(1 + c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  double run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

}  // namespace

// Compares energy before and after the filter: if half is left, the loss is about 3 dB. Silence
// loses 0, and a sound removed entirely gives HUGE_VAL.
double highPassLossDb(const std::vector<float>& x, int rate, double hz) {
  // Fourth-order Butterworth: two sections with the Q of its pole pairs.
  Biquad a(rate, hz, 0.54119610), b(rate, hz, 1.30656296);
  double in = 0, out = 0;
  for (float v : x) {
    in += static_cast<double>(v) * v;
    const double y = b.run(a.run(v));
    out += y * y;
  }
  // The filter's ringing after the last sample belongs to the sound too.
  for (int i = 0; i < rate / 10; ++i) {
    const double y = b.run(a.run(0));
    out += y * y;
  }
  if (in <= 0) return 0;
  return out > 0 ? -10 * std::log10(out / in) : HUGE_VAL;
}

std::vector<double> bandLevels(const std::vector<double>& spectrum, int rate) {
  std::vector<double> bands;
  for (int i = 0; i <= 21; ++i) {
    // Third-octave bands from 100 Hz to 12800 Hz; every third step doubles the frequency.
    const double centre = 100 * std::pow(2.0, i / 3.0);
    // Each band's upper edge is the next one's lower edge, about 89.1 to 112.2 Hz for the first,
    // and the half-open test below keeps a bin from counting twice.
    const double lo = centre / std::pow(2.0, 1 / 6.0), hi = centre * std::pow(2.0, 1 / 6.0);
    double e = 0;
    for (size_t k = 0; k < spectrum.size(); ++k) {
      const double f = static_cast<double>(k) * rate / static_cast<double>(frameOf(spectrum));
      if (f >= lo && f < hi) e += spectrum[k];
    }
    // The tiny addend keeps the logarithm finite: an empty band reads -300 dB.
    bands.push_back(10 * std::log10(e + 1e-30));
  }
  return bands;
}

std::vector<double> bandProfile(const std::vector<double>& spectrum, int rate) {
  double total = 0;
  for (double p : spectrum) total += p;
  std::vector<double> bands = bandLevels(spectrum, rate);
  // Relative to the whole spectrum, so overall volume cancels out: a band with 1% of the energy
  // reads -20 dB. The floor stops nearly empty bands from dominating a comparison.
  for (double& b : bands) b = std::max(-60.0, b - 10 * std::log10(total + 1e-30));
  return bands;
}

// Root mean square of the band differences: 3 dB and 4 dB give about 3.5. Bands that only one side
// has are ignored.
double profileDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

namespace {
double toDb(double v) { return v > 0 ? 20 * std::log10(v) : -HUGE_VAL; }
}  // namespace

double peakDbBeforeEnd(const Clip& clip, double from, double to) {
  const size_t n = clip.frames();
  // Both times count back from the end, so `from` is the larger. Clamped before the cast, because
  // a negative double does not convert to size_t.
  const auto a = static_cast<size_t>(std::max(0.0, static_cast<double>(n) - from * clip.rate));
  const auto b = static_cast<size_t>(std::max(0.0, static_cast<double>(n) - to * clip.rate));
  float peak = 0;
  for (const auto& c : clip.channels)
    for (size_t i = a; i < b && i < n; ++i) peak = std::max(peak, std::abs(c[i]));
  return toDb(peak);
}

double largestDropDb(const Clip& clip, double seconds, double floorDb) {
  // Windows of 5 ms, 220 samples at 44100 Hz; the rate must be at least 200 for the loop below to
  // advance.
  const auto w = static_cast<size_t>(clip.rate / 200);
  const size_t n = clip.frames();
  const size_t first = n > static_cast<size_t>(seconds * clip.rate)
                           ? n - static_cast<size_t>(seconds * clip.rate)
                           : 0;
  std::vector<double> rms;
  for (size_t s = first; s + w <= n; s += w) {
    double e = 0;
    for (const auto& c : clip.channels)
      for (size_t i = s; i < s + w; ++i) e += static_cast<double>(c[i]) * c[i];
    rms.push_back(10 * std::log10(e / static_cast<double>(w * clip.channels.size()) + 1e-20));
  }
  double worst = 0;
  // Only falls that start above floorDb count, so fluctuations in near silence are ignored.
  for (size_t i = 0; i + 1 < rms.size(); ++i)
    if (rms[i] > floorDb) worst = std::max(worst, rms[i] - rms[i + 1]);
  return worst;
}

double peakDb(const Clip& clip) {
  float peak = 0;
  for (const auto& c : clip.channels)
    for (float v : c) peak = std::max(peak, std::abs(v));
  return toDb(peak);
}

Seam measureSeam(const Clip& clip) {
  Seam out;
  const auto n = static_cast<long>(clip.frames());
  const auto local = static_cast<long>(clip.rate / 100);
  const size_t w = 4096;
  // Shorter clips return the default Seam. Four frames also guarantee at least three steps for the
  // percentile below.
  if (n < 4 * static_cast<long>(w)) return out;
  for (const auto& x : clip.channels) {
    auto at = [&](long i) {
      // Wraps around as the loop does: -1 is the last sample and n the first. The extra + n is
      // needed because % keeps the minus sign.
      return static_cast<double>(x[static_cast<size_t>(((i % n) + n) % n)]);
    };
    // Second difference: zero on a straight line, large at a click.
    auto curve = [&](long i) { return std::abs(at(i - 1) - 2 * at(i) + at(i + 1)); };
    // These two triples, centred on the last and the first sample, are the ones that span the
    // join.
    out.curvature = std::max({out.curvature, curve(-1), curve(0)});
    for (long i = 2; i < local; ++i)
      out.curvatureAround = std::max({out.curvatureAround, curve(i), curve(-i - 1)});
  }
  const std::vector<float> mono = clip.mono();
  auto levels = [&](size_t start) { return bandLevels(frameSpectrum(mono, start, w), clip.rate); };
  // The largest fall in any band that starts within 40 dB of the loudest; fainter bands would add
  // only noise.
  auto fall = [](const std::vector<double>& from, const std::vector<double>& to) {
    const double loudest = *std::max_element(from.begin(), from.end());
    double worst = 0;
    for (size_t i = 0; i < from.size(); ++i)
      if (from[i] > loudest - 40) worst = std::max(worst, from[i] - to[i]);
    return worst;
  };
  const auto frames = static_cast<size_t>(n);
  // From the last frame to the first, as heard when the loop restarts.
  out.fallDb = fall(levels(frames - w), levels(0));
  std::vector<double> steps;
  for (size_t s = 0; s + 2 * w <= frames; s += w) steps.push_back(fall(levels(s), levels(s + w)));
  std::sort(steps.begin(), steps.end());
  // The 98th percentile of falls inside the clip, to judge the seam against: of 100 sorted steps
  // it takes the second largest.
  out.usualFallDb = steps[steps.size() * 98 / 100];
  return out;
}

}  // namespace audio
