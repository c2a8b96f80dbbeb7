#pragma once
// A small synthesiser for the game's sound effects and music: oscillators with pitch
// glides, noise with simple filters, and envelopes, mixed into one mono buffer.
#include <cstdint>
#include <vector>

namespace assetgen {

enum class Wave { Sine, Square, Triangle, Saw };

struct Envelope {
  double attack = 0.005;  // seconds to full level
  double decay = 0.05;    // seconds from full level to the sustain level
  double sustain = 0.7;   // level held until the release
  double release = 0.05;  // seconds of fade at the end of the note
};

class Synth {
 public:
  Synth(int rate, double seconds, uint32_t seed = 0x6e656b6f);

  int rate() const { return rate_; }
  std::vector<float>& samples() { return buf_; }

  // A tone from f0 to f1 Hz (exponential glide) starting at `start`, lasting `dur` s.
  void tone(double start, double dur, double f0, double f1, Wave w, double amp, const Envelope& env,
            double vibratoHz = 0, double vibratoDepth = 0);
  // Noise through a one-pole low-pass (cutoff Hz; 0 = none) and high-pass (0 = none).
  void noise(double start, double dur, double amp, const Envelope& env, double lowpass = 0,
             double highpass = 0);
  // A struck bell or music-box tine at f Hz: a few partials, each dying away on its own
  // (the higher, the sooner), over `dur` seconds. `ring` is the fundamental's decay time.
  void bell(double start, double dur, double f, double amp, double ring);
  // A one-pole low-pass over the whole buffer (softens a mix).
  void lowpass(double hz);
  // A second-order Butterworth high-pass over the whole buffer: takes away what a phone's
  // speaker cannot play, leaving the harmonics that carry a low sound's pitch.
  void highpass(double hz);
  // Adds `other` from `start` seconds on, times `gain`.
  void mix(const std::vector<float>& other, double start, double gain);
  // Feedback echoes: each repeat `delay` seconds later and `feedback` times as loud.
  void echo(double delay, double feedback);
  // Amplitude modulation of a span: gain 1 - depth/2 + depth/2 * sin(2 pi f t).
  void tremolo(double start, double dur, double hz, double depth);

  // Adds what lies beyond `seconds` to the start (a seamless loop), then cuts it off.
  void foldLoop(double seconds);
  // Scales the whole buffer so its peak is `peak`, with short fades at both ends.
  void normalize(double peak, bool fadeEdges = true);
  // A raised-cosine fade over `fade` seconds that reaches silence `silence` seconds before
  // the end; what follows is silent.
  void fadeOut(double fade, double silence);

 private:
  double envelopeAt(double t, double dur, const Envelope& env) const;
  float nextNoise();
  int rate_;
  std::vector<float> buf_;
  uint32_t state_;
};

}  // namespace assetgen
