/*
 * Mixes sounds into one mono float buffer whose length the constructor sets. The generators and
 * mix add to what is already there and drop whatever would run past the end, while the filters,
 * echo, tremolo, fades and normalize rewrite samples in place. Order therefore matters: an effect
 * touches only what was added before it. Nothing is clamped along the way, so sums may exceed 1
 * until normalize scales them. The noise state carries over between calls, so the same seed gives
 * the same sound only if the noise calls keep their order and lengths.
 */
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Phase counts cycles, not radians, and only its fraction matters, so 2.25 reads the same point as
// 0.25.
double waveAt(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Square:
      // A softened square: fewer harsh harmonics than a hard one.
      return std::tanh(4.0 * std::sin(kTwoPi * p)) * 0.8;
    // Starts at its lowest point: p = 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
    case Wave::Triangle: return 1.0 - 4.0 * std::abs(p - 0.5);
    case Wave::Saw: return (2.0 * p - 1.0) * 0.7;
  }
  return 0.0;
}
}  // namespace

Synth::Synth(int rate, double seconds, uint32_t seed)
    : rate_(rate), buf_(static_cast<size_t>(std::ceil(seconds * rate)), 0.0f), state_(seed) {}

// The state must not be zero: shifts and xors turn zero into zero, and every value would then be
// -1.
float Synth::nextNoise() {
  // xorshift32: a fixed sequence for a fixed seed.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(static_cast<double>(state_) / 4294967295.0 * 2.0 - 1.0);
}

double Synth::envelopeAt(double t, double dur, const Envelope& env) const {
  double level;
  if (t < env.attack) level = t / env.attack;
  else if (t < env.attack + env.decay)
    level = 1.0 - (1.0 - env.sustain) * (t - env.attack) / env.decay;
  else level = env.sustain;
  double untilEnd = dur - t;
  // The release scales whatever level the note has reached, so a note shorter than attack plus
  // release still ends near silence.
  if (untilEnd < env.release) level *= std::max(0.0, untilEnd / env.release);
  return level;
}

void Synth::tone(double start, double dur, double f0, double f1, Wave w, double amp,
                 const Envelope& env, double vibratoHz, double vibratoDepth) {
  size_t first = static_cast<size_t>(std::max(0.0, start * rate_));
  size_t count = static_cast<size_t>(dur * rate_);
  double phase = 0.0;
  // The glide is exponential: the frequency is multiplied by the same factor every sample.
  const double glide = (f1 == f0 || count == 0) ? 1.0 : std::pow(f1 / f0, 1.0 / (dur * rate_));
  // The glide is kept apart from the vibrato, which would otherwise compound from sample to
  // sample. From 440 to 880 Hz, the halfway point is about 622 Hz, not 660.
  double fg = f0;
  for (size_t i = 0; i < count && first + i < buf_.size(); ++i, fg *= glide) {
    double t = static_cast<double>(i) / rate_;
    double f = fg;
    if (vibratoDepth > 0) f *= 1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
    // Summing the steps keeps the wave continuous while f changes; computing f * t instead would
    // make the phase jump.
    phase += f / rate_;
    buf_[first + i] += static_cast<float>(amp * envelopeAt(t, dur, env) * waveAt(w, phase));
  }
}

void Synth::noise(double start, double dur, double amp, const Envelope& env, double lowpass,
                  double highpass) {
  size_t first = static_cast<size_t>(std::max(0.0, start * rate_));
  size_t count = static_cast<size_t>(dur * rate_);
  // A coefficient of 1 lets the input straight through, which is how a cutoff of 0 means no
  // filter. At 44100 Hz, a 1000 Hz cutoff gives about 0.133.
  double lpA = lowpass > 0 ? 1.0 - std::exp(-kTwoPi * lowpass / rate_) : 1.0;
  double hpA = highpass > 0 ? std::exp(-kTwoPi * highpass / rate_) : 0.0;
  double lp = 0.0, hpPrevIn = 0.0, hp = 0.0;
  for (size_t i = 0; i < count && first + i < buf_.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    double x = nextNoise();
    lp += lpA * (x - lp);
    double y = lp;
    if (highpass > 0) {
      // Only changes in the input get through: with a steady input the difference is zero and hp
      // decays towards 0.
      hp = hpA * (hp + y - hpPrevIn);
      hpPrevIn = y;
      y = hp;
    }
    buf_[first + i] += static_cast<float>(amp * envelopeAt(t, dur, env) * y);
  }
}

void Synth::bell(double start, double dur, double f, double amp, double ring) {
  struct Partial {
    double ratio, level, decay;
  };
  // Tine-like partials: the octave and a slightly sharp twelfth give the sparkle.
  const Partial partials[] = {
      {1.0, 1.0, 1.0}, {2.0, 0.32, 0.55}, {3.02, 0.12, 0.35}, {5.4, 0.05, 0.15}};
  size_t first = static_cast<size_t>(std::max(0.0, start * rate_));
  size_t count = static_cast<size_t>(dur * rate_);
  size_t fade = static_cast<size_t>(0.02 * rate_);
  for (const Partial& p : partials) {
    // Partials close to half the sample rate are left out, as those beyond it would fold back as
    // false lower tones. At 44100 Hz the limit is 19845 Hz, so a 4000 Hz bell loses its 5.4
    // partial (21600 Hz).
    if (f * p.ratio > rate_ * 0.45) continue;
    // A rotating phasor for the sine and a constant factor for the decay: no transcendental
    // function per sample.
    double step = kTwoPi * f * p.ratio / rate_;
    const double cr = std::cos(step), ci = std::sin(step);
    // The partial falls to 1/e of its level after ring * decay seconds: with ring = 1, the octave
    // takes 0.55 s.
    const double k = std::exp(-1.0 / (ring * p.decay * rate_));
    double re = 1.0, im = 0.0, env = amp * p.level;
    // The added 1 keeps the divisor above zero at very low rates.
    const size_t attack = static_cast<size_t>(0.0015 * rate_) + 1;
    for (size_t i = 0; i < count && first + i < buf_.size(); ++i) {
      double g = env;
      if (i < attack) g *= static_cast<double>(i) / static_cast<double>(attack);
      if (count - i < fade) g *= static_cast<double>(count - i) / static_cast<double>(fade);
      buf_[first + i] += static_cast<float>(g * im);
      // The new real part waits in nre because the next line still needs the old re.
      double nre = re * cr - im * ci;
      im = re * ci + im * cr;
      re = nre;
      env *= k;
    }
  }
}

void Synth::lowpass(double hz) {
  double a = 1.0 - std::exp(-kTwoPi * hz / rate_);
  double y = 0.0;
  for (float& v : buf_) {
    y += a * (v - y);
    v = static_cast<float>(y);
  }
}

void Synth::highpass(double hz) {
  const double w = kTwoPi * hz / rate_,
               alpha = std::sin(w) / std::numbers::sqrt2;  // Q = 1 / sqrt 2
  const double cw = std::cos(w), a0 = 1 + alpha;
  // The third feedforward coefficient equals b0, so b0 is used twice. The three sum to zero, which
  // removes any constant offset.
  const double b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, a1 = -2 * cw / a0,
               a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& v : buf_) {
    const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    // The input must be saved before v is overwritten with the output.
    x1 = v;
    y2 = y1;
    y1 = y;
    v = static_cast<float>(y);
  }
}

// Samples are added one for one without resampling, so `other` must have this synth's rate.
void Synth::mix(const std::vector<float>& other, double start, double gain) {
  const auto first = static_cast<size_t>(std::llround(std::max(0.0, start * rate_)));
  for (size_t i = 0; i < other.size() && first + i < buf_.size(); ++i)
    buf_[first + i] += static_cast<float>(gain) * other[i];
}

void Synth::fadeOut(double fade, double silence) {
  const auto quiet = std::min(buf_.size(), static_cast<size_t>(silence * rate_));
  const size_t end = buf_.size() - quiet;
  const auto n = std::min(end, static_cast<size_t>(fade * rate_));
  for (size_t i = end; i < buf_.size(); ++i) buf_[i] = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    // Using i + 1 makes the last faded sample exactly silent: for n = 4 the gains are about 0.85,
    // 0.5, 0.15 and 0.
    const double g = 0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(i + 1) /
                                          static_cast<double>(n));
    buf_[end - n + i] *= static_cast<float>(g);
  }
}

void Synth::echo(double delay, double feedback) {
  size_t d = static_cast<size_t>(delay * rate_);
  if (d == 0) return;
  // Running forwards reads samples that already hold echoes, which creates the repeats: feedback
  // 0.5 gives 0.5, then 0.25. The buffer does not grow, so later repeats are lost.
  for (size_t i = d; i < buf_.size(); ++i) buf_[i] += static_cast<float>(feedback) * buf_[i - d];
}

void Synth::tremolo(double start, double dur, double hz, double depth) {
  size_t first = static_cast<size_t>(std::max(0.0, start * rate_));
  size_t count = static_cast<size_t>(dur * rate_);
  for (size_t i = 0; i < count && first + i < buf_.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    buf_[first + i] *= static_cast<float>(1.0 - depth / 2 + depth / 2 * std::sin(kTwoPi * hz * t));
  }
}

void Synth::foldLoop(double seconds) {
  size_t n = static_cast<size_t>(std::llround(seconds * rate_));
  if (n == 0 || n >= buf_.size()) return;
  // The modulo wraps a tail longer than the loop itself: with n = 100, sample 250 lands on 50.
  for (size_t i = n; i < buf_.size(); ++i) buf_[(i - n) % n] += buf_[i];
  buf_.resize(n);
}

void Synth::normalize(double peak, bool fadeEdges) {
  float m = 0.0f;
  for (float v : buf_) m = std::max(m, std::abs(v));
  // A silent buffer has no peak to divide by and stays as it is.
  if (m > 0.0f) {
    float k = static_cast<float>(peak) / m;
    for (float& v : buf_) v *= k;
  }
  if (!fadeEdges) return;
  // The cap of a quarter keeps the two fades from overlapping in very short buffers. On a loop
  // from foldLoop these fades would make a dip at the seam, which fadeEdges = false avoids.
  size_t fade = std::min(buf_.size() / 4, static_cast<size_t>(rate_ / 500));  // 2 ms
  for (size_t i = 0; i < fade; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(fade);
    buf_[i] *= g;
    buf_[buf_.size() - 1 - i] *= g;
  }
}

}  // namespace assetgen
