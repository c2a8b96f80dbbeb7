// Sound effects and the looping music, synthesised: the effects as mono Ogg Vorbis, the
// music as stereo; both at 44100 Hz, the rate the game's mixer runs at.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/data/assets.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/synth.h"

namespace assetgen {

namespace {

constexpr int kRate = 44100;

double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

const Envelope kPluck{0.004, 0.08, 0.35, 0.06};
const Envelope kBlip{0.002, 0.04, 0.3, 0.03};
[[maybe_unused]] const Envelope kPad{0.03, 0.1, 0.8, 0.15};
const Envelope kHit{0.001, 0.05, 0.0, 0.02};

// The spooky sting every scare starts with: a sudden dissonant stab (a tritone over a
// semitone cluster, trembling) that the gimmick's own sound then rides on.
void sting(Synth& s, double amp) {
  for (int n : {57, 58, 63})
    s.tone(0, 0.42, hz(n), hz(n) * 0.985, Wave::Square, 0.16 * amp,
           Envelope{0.002, 0.08, 0.45, 0.25});
  for (int n : {87, 88})
    s.tone(0, 0.4, hz(n), hz(n), Wave::Sine, 0.12 * amp, Envelope{0.002, 0.05, 0.6, 0.25}, 11,
           0.01);
  s.noise(0, 0.06, 0.3 * amp, kHit, 6000, 800);
  s.tremolo(0, 0.45, 17, 0.5);
}

void effect(Ctx& ctx, const std::string& name, double seconds,
            const std::function<void(Synth&)>& play) {
  Synth s(kRate, seconds);
  play(s);
  s.normalize(0.8);
  ctx.pack.ogg(name, s.samples(), kRate);
}

// A gimmick's scare sound, by its slot.
std::string sikakeSound(int slot) {
  return neko::asset::kSoundSikakePrefix + std::to_string(slot) + ".ogg";
}

void makeSoundEffects(Ctx& ctx) {
  effect(ctx, neko::asset::kSoundButton, 0.14, [](Synth& s) {
    // A soft wooden pop with a bell on top.
    s.tone(0, 0.05, 900, 500, Wave::Sine, 0.5, kHit);
    s.bell(0.005, 0.13, hz(88), 0.45, 0.06);
  });
  effect(ctx, neko::asset::kSoundPage, 0.22, [](Synth& s) {
    s.noise(0, 0.2, 0.8, Envelope{0.06, 0.06, 0.4, 0.08}, 4000, 900);
    s.tone(0.02, 0.12, 600, 950, Wave::Sine, 0.25, kBlip);
  });
  effect(ctx, neko::asset::kSoundMoney, 0.7, [](Synth& s) {
    // Coins into the till: a metallic clink, a second coin, and the till's bell ringing on.
    s.noise(0, 0.03, 0.5, kHit, 9000, 3500);
    s.bell(0, 0.12, 2637, 0.35, 0.04);
    s.bell(0, 0.12, 3951, 0.2, 0.03);
    s.noise(0.08, 0.03, 0.4, kHit, 9000, 3500);
    s.bell(0.08, 0.12, 2960, 0.3, 0.04);
    s.bell(0.14, 0.56, hz(88), 0.6, 0.2);
    s.bell(0.14, 0.56, hz(95), 0.25, 0.14);
    s.bell(0.14, 0.56, hz(100), 0.1, 0.1);
  });
  effect(ctx, neko::asset::kSoundLevelup, 1.6, [](Synth& s) {
    // An upward arpeggio of bells, then a warm chord.
    const int notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) {
      s.bell(0.08 * i, 0.5, hz(notes[i]), 0.4, 0.18);
      s.tone(0.08 * i, 0.12, hz(notes[i]), hz(notes[i]), Wave::Triangle, 0.12, kPluck);
    }
    for (int n : {72, 76, 79, 84})
      s.tone(0.5, 1.05, hz(n), hz(n), Wave::Triangle, 0.16, Envelope{0.02, 0.15, 0.6, 0.5}, 5,
             0.004);
    s.bell(0.5, 1.05, hz(96), 0.3, 0.4);
  });
  effect(ctx, neko::asset::kSoundPowerup, 0.95, [](Synth& s) {
    // Food: two gulps (a falling, throaty glug with a wet click), then a happy rising chime.
    for (double t : {0.0, 0.2}) {
      s.tone(t, 0.14, 380, 140, Wave::Sine, 0.7, Envelope{0.004, 0.04, 0.6, 0.05});
      s.tone(t, 0.14, 760, 300, Wave::Triangle, 0.18, Envelope{0.004, 0.04, 0.5, 0.05});
      s.noise(t, 0.03, 0.35, kHit, 2500, 500);
    }
    const int notes[] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i) {
      s.bell(0.42 + 0.07 * i, 0.5, hz(notes[i]), 0.32, 0.16);
      s.tone(0.42 + 0.07 * i, 0.1, hz(notes[i]), hz(notes[i]), Wave::Triangle, 0.1, kPluck);
    }
  });
  effect(ctx, neko::asset::kSoundNew, 1.8, [](Synth& s) {
    // A little fanfare: three pick-ups, a jump, then a held chord with a sparkle.
    for (double start : {0.0, 0.13, 0.26}) {
      s.tone(start, 0.11, hz(79), hz(79), Wave::Square, 0.22, kPluck);
      s.bell(start, 0.3, hz(79), 0.3, 0.12);
    }
    s.tone(0.4, 0.5, hz(84), hz(84), Wave::Square, 0.25, Envelope{0.005, 0.08, 0.6, 0.15});
    s.bell(0.4, 0.5, hz(84), 0.35, 0.25);
    for (int n : {76, 79, 84, 88})
      s.tone(0.95, 0.8, hz(n), hz(n), Wave::Triangle, 0.2, Envelope{0.01, 0.1, 0.7, 0.4}, 5, 0.005);
    for (int i = 0; i < 4; ++i) s.bell(0.95 + 0.07 * i, 0.6, hz(96 + 3 * i), 0.12, 0.2);
  });
  effect(ctx, neko::asset::kSoundKya, 0.5, [](Synth& s) {
    // A startled cat: "nya!", a quick rise and a wobbling fall.
    s.tone(0, 0.1, 650, 1150, Wave::Triangle, 0.5, Envelope{0.01, 0.03, 0.9, 0.01});
    s.tone(0, 0.1, 1300, 2300, Wave::Sine, 0.15, Envelope{0.01, 0.03, 0.9, 0.01});
    s.tone(0.1, 0.36, 1150, 620, Wave::Triangle, 0.5, Envelope{0.001, 0.05, 0.8, 0.18}, 18, 0.03);
    s.tone(0.1, 0.36, 2300, 1240, Wave::Sine, 0.15, Envelope{0.001, 0.05, 0.7, 0.18}, 18, 0.03);
  });
  effect(ctx, neko::asset::kSoundGu1, 0.9, [](Synth& s) {
    // A rumbling stomach.
    s.tone(0, 0.85, 70, 52, Wave::Square, 0.5, Envelope{0.05, 0.1, 0.8, 0.3});
    s.noise(0, 0.85, 0.6, Envelope{0.05, 0.1, 0.8, 0.3}, 260, 0);
    s.tremolo(0, 0.9, 13, 0.9);
  });

  // One scare sound per gimmick slot.
  effect(ctx, sikakeSound(0), 0.8, [](Synth& s) {  // lantern: a long lick
    sting(s, 1.0);
    s.tone(0, 0.75, 320, 110, Wave::Sine, 0.6, Envelope{0.01, 0.1, 0.8, 0.25}, 7, 0.06);
    s.tone(0, 0.75, 640, 220, Wave::Triangle, 0.2, Envelope{0.01, 0.1, 0.7, 0.25}, 7, 0.06);
  });
  effect(ctx, sikakeSound(1), 0.9, [](Synth& s) {  // wisp: a ghostly whistle
    sting(s, 1.0);
    s.tone(0, 0.85, 700, 1500, Wave::Sine, 0.5, Envelope{0.15, 0.1, 0.8, 0.3}, 5, 0.03);
    s.noise(0, 0.85, 0.3, Envelope{0.2, 0.1, 0.7, 0.3}, 1800, 400);
  });
  effect(ctx, sikakeSound(2), 0.5, [](Synth& s) {  // umbrella: snaps open, then boings
    sting(s, 1.0);
    s.noise(0, 0.12, 0.7, Envelope{0.002, 0.05, 0.2, 0.05}, 7000, 1500);
    s.tone(0.08, 0.38, 180, 420, Wave::Sine, 0.6, Envelope{0.005, 0.05, 0.6, 0.2}, 9, 0.05);
  });
  effect(ctx, sikakeSound(3), 0.6, [](Synth& s) {  // skull: rattling bones
    sting(s, 1.0);
    for (int i = 0; i < 10; ++i) s.noise(0.05 * i, 0.025, 0.8 - 0.05 * i, kHit, 6000, 1800);
    s.tone(0, 0.12, 120, 70, Wave::Sine, 0.5, kHit);
  });
  effect(ctx, sikakeSound(4), 1.1, [](Synth& s) {  // ghost: a wavering moan
    sting(s, 1.0);
    s.tone(0, 1.05, 440, 392, Wave::Sine, 0.45, Envelope{0.25, 0.1, 0.8, 0.35}, 5, 0.02);
    s.tone(0, 1.05, 466, 415, Wave::Sine, 0.35, Envelope{0.25, 0.1, 0.8, 0.35}, 4, 0.02);
  });
  effect(ctx, sikakeSound(5), 0.7, [](Synth& s) {  // one eye: a sudden stab
    sting(s, 1.0);
    for (double f : {110.0, 116.5, 164.8, 233.0})
      s.tone(0, 0.6, f, f * 0.97, Wave::Square, 0.25, Envelope{0.002, 0.1, 0.5, 0.3});
    s.tone(0, 0.22, 200, 900, Wave::Sine, 0.4, Envelope{0.002, 0.05, 0.7, 0.05});
  });
}

// The house's music: a calm, spooky-cute waltz, 64 bars of 3/4 at 126 beats a minute
// (about 91.4 s), stereo. Four sections of 16 bars:
//   A  the tune in A minor on a music box over a plucked oom-pah-pah and a ticking clock;
//   B  a second tune in C major on a soft flute, a harp rolling the chords, walking bass;
//   A' the first tune an octave up with the flute holding a counter-line and a glockenspiel;
//   C  an interlude: a bowed bass, a ghostly pad, echoes of the tune far away, sighs; it ends
//      on E, which leads back to the top.
// Each section is drawn on its own (left and right side by side); notes ringing past the end
// come back at the start, so the piece loops without a seam.
namespace music {

constexpr double kBeat = 60.0 / 126.0;
constexpr int kBarsPerSection = 16;
constexpr double kSectionSeconds = kBarsPerSection * 3 * kBeat;
constexpr int kSections = 4;
constexpr double kTail = 4.0;  // room for the last notes to ring out

struct Note {
  double start, len;  // beats from the bar's start
  int midi;
};
using Tune = std::vector<std::vector<Note>>;

struct Chord {
  int root;
  int pah[3];
};

const Chord kAm{45, {57, 60, 64}}, kDm{38, {57, 62, 65}}, kF{41, {57, 60, 65}},
    kE{40, {56, 59, 64}}, kE7{40, {56, 62, 64}}, kC{48, {55, 60, 64}}, kG{43, {55, 59, 62}},
    kEm{40, {55, 59, 64}};

// The first tune, bar by bar (A4 = 69).
const Tune& tuneA() {
  static const Tune t = {
      {{0, 1, 69}, {1, 1, 72}, {2, 1, 76}},
      {{0, 2, 81}, {2, 1, 80}},
      {{0, 1, 77}, {1, 1, 74}, {2, 1, 77}},
      {{0, 2.5, 76}, {2.5, 0.5, 75}},
      {{0, 1, 72}, {1, 1, 74}, {2, 1, 76}},
      {{0, 1, 71}, {1, 1, 74}, {2, 1, 80}},
      {{0, 1, 81}, {1, 1, 76}, {2, 1, 72}},
      {{0, 2, 71}, {2, 1, 68}},
      {{0, 1, 69}, {1, 1, 72}, {2, 1, 76}},
      {{0, 2, 84}, {2, 1, 83}},
      {{0, 1, 81}, {1, 1, 77}, {2, 1, 74}},
      {{0, 2, 76}, {2, 1, 72}},
      {{0, 1, 77}, {1, 0.5, 76}, {1.5, 0.5, 77}, {2, 1, 81}},
      {{0, 1, 80}, {1, 1, 74}, {2, 1, 71}},
      {{0, 3, 69}},
      {{0, 1, 64}, {1, 1, 68}, {2, 1, 71}},
  };
  return t;
}
const Chord kChordsA[kBarsPerSection] = {kAm, kAm, kDm, kAm, kF, kE,  kAm, kE,
                                         kAm, kAm, kDm, kAm, kF, kE7, kAm, kE};

// The second tune, in C major, turning back to A minor at its end.
const Tune& tuneB() {
  static const Tune t = {
      {{0, 2, 81}, {2, 1, 77}},
      {{0, 1, 79}, {1, 1, 74}, {2, 1, 79}},
      {{0, 2, 76}, {2, 1, 71}},
      {{0, 3, 72}},
      {{0, 1, 74}, {1, 1, 77}, {2, 1, 81}},
      {{0, 2, 79}, {2, 1, 77}},
      {{0, 1, 76}, {1, 1, 72}, {2, 1, 76}},
      {{0, 3, 80}},
      {{0, 2, 84}, {2, 1, 81}},
      {{0, 1, 83}, {1, 1, 79}, {2, 1, 74}},
      {{0, 2, 76}, {2, 1, 79}},
      {{0, 2, 81}, {2, 1, 76}},
      {{0, 1, 77}, {1, 1, 74}, {2, 1, 77}},
      {{0, 1, 76}, {1, 1, 80}, {2, 1, 83}},
      {{0, 3, 81}},
      {{0, 1, 76}, {1, 1, 74}, {2, 1, 71}},
  };
  return t;
}
const Chord kChordsB[kBarsPerSection] = {kF, kG, kEm, kAm, kDm, kG, kC,  kE,
                                         kF, kG, kEm, kAm, kDm, kE, kAm, kE};
const Chord kChordsC[kBarsPerSection] = {kAm, kAm, kDm, kDm, kF, kF,  kE,  kE,
                                         kAm, kAm, kDm, kDm, kF, kE7, kAm, kE};

// One channel of one section: every voice is placed in the stereo field by `pan` (-1 left,
// 1 right) with equal-power gains, so the left and right channels are drawn the same way.
class Channel {
 public:
  Channel(Synth& s, bool right) : s_(s), right_(right) {}

  double gain(double pan) const {
    const double a = (pan + 1) * std::numbers::pi / 4;
    return right_ ? std::sin(a) : std::cos(a);
  }
  void tone(double pan, double start, double dur, double f, Wave w, double amp, const Envelope& env,
            double vibHz = 0, double vibDepth = 0) {
    // The two sides waver slightly apart: the pad and the flute sound wide.
    s_.tone(start, dur, f, f, w, amp * gain(pan), env, vibHz * (right_ ? 1.07 : 1.0), vibDepth);
  }
  void glide(double pan, double start, double dur, double f0, double f1, Wave w, double amp,
             const Envelope& env, double vibHz = 0, double vibDepth = 0) {
    s_.tone(start, dur, f0, f1, w, amp * gain(pan), env, vibHz, vibDepth);
  }
  void bell(double pan, double start, double dur, double f, double amp, double ring) {
    s_.bell(start, dur, f, amp * gain(pan), ring);
  }
  void noise(double pan, double start, double dur, double amp, const Envelope& env, double lp,
             double hp) {
    s_.noise(start, dur, amp * gain(pan), env, lp, hp);
  }

 private:
  Synth& s_;
  bool right_;
};

const Envelope kPluckBass{0.006, 0.12, 0.25, 0.12};
const Envelope kPah{0.01, 0.08, 0.3, 0.08};
const Envelope kPadEnv{0.6, 0.3, 0.8, 0.8};
const Envelope kFlute{0.09, 0.15, 0.75, 0.25};
const Envelope kBowed{0.35, 0.2, 0.8, 0.6};
const Envelope kTick{0.001, 0.05, 0.0, 0.02};

void musicBox(Channel& c, const Tune& tune, int octave, double amp, double pan) {
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const double b0 = bar * 3 * kBeat;
    for (const Note& n : tune[static_cast<size_t>(bar)]) {
      const double len = std::max(n.len * kBeat, 0.9);
      const int m = n.midi + 12 * octave;
      c.bell(pan, b0 + n.start * kBeat, len + 0.6, hz(m), amp, 0.55 + 0.15 * n.len);
      c.bell(pan, b0 + n.start * kBeat, len, hz(m + 12), amp * 0.15, 0.3);
    }
  }
}

void flute(Channel& c, const Tune& tune, int octave, double amp, double pan) {
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const double b0 = bar * 3 * kBeat;
    for (const Note& n : tune[static_cast<size_t>(bar)]) {
      const double t = b0 + n.start * kBeat, len = n.len * kBeat * 0.96;
      const double f = hz(n.midi + 12 * octave);
      c.tone(pan, t, len, f, Wave::Sine, amp, kFlute, 5.2, 0.006);
      c.tone(pan, t, len, 2 * f, Wave::Sine, amp * 0.18, kFlute, 5.2, 0.006);
      c.noise(pan, t, std::min(len, 0.12), amp * 0.15, Envelope{0.02, 0.05, 0.2, 0.04}, 3000,
              900);  // breath
    }
  }
}

void oomPahPah(Channel& c, const Chord* chords, double amp) {
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const double b0 = bar * 3 * kBeat;
    const Chord& ch = chords[bar];
    c.tone(0, b0, 0.9 * kBeat, hz(ch.root), Wave::Triangle, 0.42 * amp, kPluckBass);
    c.tone(0, b0, 0.9 * kBeat, hz(ch.root + 12), Wave::Sine, 0.12 * amp, kPluckBass);
    for (int k = 1; k <= 2; ++k)
      for (int i = 0; i < 3; ++i)
        c.tone(-0.35 + 0.1 * i, b0 + k * kBeat, 0.45 * kBeat, hz(ch.pah[i]), Wave::Triangle,
               0.065 * amp, kPah);
  }
}

void pad(Channel& c, const Chord* chords, double amp) {
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const double b0 = bar * 3 * kBeat;
    for (int i = 1; i < 3; ++i)
      c.tone(i == 1 ? -0.7 : 0.7, b0, 3 * kBeat + 0.6, hz(chords[bar].pah[i] + 12), Wave::Sine, amp,
             kPadEnv, 4.5 + 0.7 * i, 0.006);
  }
}

void clock(Channel& c, double amp, int everyBars) {
  for (int bar = 0; bar < kBarsPerSection; bar += 1) {
    if (bar % everyBars != 0) continue;
    for (int k = 0; k < 3; ++k) {
      const double t = bar * 3 * kBeat + k * kBeat;
      const double pan = k == 0 ? -0.5 : 0.5;  // tick on one side, tock on the other
      c.glide(pan, t, 0.05, k == 0 ? 1800 : 1400, k == 0 ? 1500 : 1200, Wave::Sine,
              0.05 * amp * c.gain(pan) * 1.4, kTick);
      c.noise(pan, t, 0.02, 0.03 * amp, kTick, 5000, 2000);
    }
  }
}

void sigh(Channel& c, double t, double pan) {
  c.glide(pan, t, 1.2, hz(88), hz(93), Wave::Sine, 0.05, Envelope{0.4, 0.2, 0.8, 0.5}, 5.5, 0.012);
  c.glide(pan, t + 1.2, 1.2, hz(93), hz(86), Wave::Sine, 0.05, Envelope{0.2, 0.2, 0.8, 0.7}, 5.5,
          0.012);
}

void sectionA(Channel& c) {
  musicBox(c, tuneA(), 0, 0.32, 0.1);
  oomPahPah(c, kChordsA, 1.0);
  pad(c, kChordsA, 0.035);
  clock(c, 1.0, 1);
  sigh(c, 3 * 3 * kBeat + kBeat, -0.6);
  sigh(c, 11 * 3 * kBeat + kBeat, 0.6);
}

void sectionB(Channel& c) {
  flute(c, tuneB(), 0, 0.21, -0.15);
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const double b0 = bar * 3 * kBeat;
    const Chord& ch = kChordsB[bar];
    // Walking bass: root, fifth, root an octave up.
    const int walk[3] = {ch.root, ch.root + 7, ch.root + 12};
    for (int k = 0; k < 3; ++k)
      c.tone(0, b0 + k * kBeat, 0.8 * kBeat, hz(walk[k]), Wave::Triangle, k == 0 ? 0.36 : 0.22,
             kPluckBass);
    // The harp rolls the chord up in quavers, right of centre.
    const int roll[6] = {ch.pah[0],      ch.pah[1],      ch.pah[2],
                         ch.pah[0] + 12, ch.pah[1] + 12, ch.pah[2]};
    for (int k = 0; k < 6; ++k)
      c.tone(0.45, b0 + k * kBeat / 2, 1.4 * kBeat, hz(roll[k]), Wave::Triangle, 0.05,
             Envelope{0.003, 0.25, 0.15, 0.3});
  }
  pad(c, kChordsB, 0.025);
  clock(c, 0.6, 2);  // the clock only on every other bar
}

void sectionA2(Channel& c) {
  musicBox(c, tuneA(), 1, 0.22, 0.35);
  musicBox(c, tuneA(), 0, 0.12, -0.3);  // doubled an octave below, on the other side
  oomPahPah(c, kChordsA, 0.9);
  // The flute holds the chord's third under the tune.
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const double b0 = bar * 3 * kBeat;
    c.tone(-0.45, b0, 3 * kBeat * 0.97, hz(kChordsA[bar].pah[1] + 12), Wave::Sine, 0.07, kFlute, 5,
           0.005);
  }
  // A glockenspiel sparkle at the end of every fourth bar.
  for (int bar = 3; bar < kBarsPerSection; bar += 4)
    for (int k = 0; k < 3; ++k)
      c.bell(0.6 - 0.4 * k, bar * 3 * kBeat + (2 + k / 3.0) * kBeat, 0.8, hz(96 - 3 * k), 0.08,
             0.25);
  clock(c, 1.0, 1);
}

void sectionC(Channel& c) {
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const double b0 = bar * 3 * kBeat;
    const Chord& ch = kChordsC[bar];
    // A bowed bass, a bar long.
    c.tone(0, b0, 3 * kBeat + 0.2, hz(ch.root), Wave::Triangle, 0.22, kBowed, 4.8, 0.004);
    // The tune's first note of each bar, far away: soft, high, an echo on the other side.
    const Note& first = tuneA()[static_cast<size_t>(bar)].front();
    const double t = b0 + first.start * kBeat;
    c.bell(0.5, t, 2.4, hz(first.midi + 12), 0.16, 0.9);
    c.bell(-0.5, t + 1.5 * kBeat, 2.0, hz(first.midi + 12), 0.07, 0.8);
  }
  pad(c, kChordsC, 0.05);
  sigh(c, 2 * 3 * kBeat + kBeat, 0.7);
  sigh(c, 9 * 3 * kBeat, -0.7);
  // The last two bars wake the clock again, leading back to the top.
  for (int k = 0; k < 6; ++k) {
    const double t = 14 * 3 * kBeat + k * kBeat;
    c.glide(k % 3 == 0 ? -0.5 : 0.5, t, 0.05, 1800, 1500, Wave::Sine, 0.03 + 0.005 * k, kTick);
  }
}

}  // namespace music

void makeMusic(Ctx& ctx) {
  using namespace music;
  void (*const sections[kSections])(Channel&) = {sectionA, sectionB, sectionA2, sectionC};
  const double loop = kSections * kSectionSeconds;
  // Each section and side is drawn alone, side by side, then laid in place.
  std::vector<std::unique_ptr<Synth>> parts;
  std::vector<std::function<void()>> jobs;
  for (int i = 0; i < kSections * 2; ++i) {
    parts.push_back(std::make_unique<Synth>(kRate, kSectionSeconds + kTail,
                                            0x6e656b6fu + static_cast<uint32_t>(i)));
    jobs.push_back([&parts, &sections, i] {
      Channel c(*parts[static_cast<size_t>(i)], i % 2 == 1);
      sections[i / 2](c);
    });
  }
  runAll(jobs);
  std::vector<float> side[2];
  std::vector<std::function<void()>> finish;
  for (int ch = 0; ch < 2; ++ch) {
    finish.push_back([&, ch] {
      Synth mix(kRate, loop + kTail);
      std::vector<float>& out = mix.samples();
      for (int sec = 0; sec < kSections; ++sec) {
        const std::vector<float>& p = parts[static_cast<size_t>(sec * 2 + ch)]->samples();
        const size_t at = static_cast<size_t>(std::llround(sec * kSectionSeconds * kRate));
        for (size_t i = 0; i < p.size() && at + i < out.size(); ++i) out[at + i] += p[i];
      }
      // A little room around the music box: the echoes fall a little later on the right.
      mix.echo(kBeat * (ch == 0 ? 0.75 : 1.0), 0.22);
      mix.lowpass(7000);
      mix.foldLoop(loop);
      side[ch] = std::move(out);
    });
  }
  runAll(finish);
  // One gain for both sides, so the stereo picture stays as drawn.
  float peak = 0;
  for (const auto& s : side)
    for (float v : s) peak = std::max(peak, std::abs(v));
  const float k = peak > 0 ? 0.7f / peak : 1.0f;
  for (auto& s : side)
    for (float& v : s) v *= k;
  ctx.pack.ogg(neko::asset::kMusic, side[0], side[1], kRate);
}

}  // namespace

void makeSounds(Ctx& ctx) {
  runAll({[&] { makeSoundEffects(ctx); }, [&] { makeMusic(ctx); }});
}

}  // namespace assetgen
