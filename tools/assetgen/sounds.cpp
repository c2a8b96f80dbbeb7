// Sound effects and the looping music: the music and the effects' instruments played from
// scores through a General MIDI soundfont (soundfont.h), the rest synthesised (synth.h). The
// effects are mono Ogg Vorbis, the music stereo, both at 44100 Hz, the rate the game's mixer
// runs at. Every effect carries its character above 300 Hz, where a phone's speaker still
// plays, ends in a fade to silence, and is levelled to one integrated loudness; the music
// sits a set amount under them.
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "game/data/assets.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/loudness.h"
#include "tools/assetgen/score.h"
#include "tools/assetgen/soundfont.h"
#include "tools/assetgen/synth.h"

namespace assetgen {

namespace {

constexpr int kRate = 44100;
// Every effect's integrated loudness, and the music's: far enough under the effects that a
// coin or a scare always stands out of it.
constexpr double kEffectLufs = -16;
constexpr double kMusicLufs = -24;
// The highest sample a levelled sound may reach (-1.5 dBFS): the codec overshoots a little.
constexpr double kMaxPeak = 0.84;

// Runs the jobs side by side and passes the first failure on once all have finished (a
// sound that cannot be levelled, a soundfont that will not load).
void runSideBySide(const std::vector<std::function<void()>>& jobs) {
  std::vector<std::exception_ptr> errors(jobs.size());
  std::vector<std::function<void()>> caught;
  for (size_t i = 0; i < jobs.size(); ++i)
    caught.push_back([&jobs, &errors, i] {
      try {
        jobs[i]();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    });
  runAll(caught);
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

const Envelope kBlip{0.002, 0.04, 0.3, 0.03};
const Envelope kHit{0.001, 0.05, 0.0, 0.02};

// One effect: the instruments of `score` (if any, at `instruments` times their level) under
// the synthesised layers `play` draws, high-passed at `highpass` Hz (if not 0), faded out at
// the end and levelled.
void effect(Ctx& ctx, const std::string& name, double seconds,
            const std::function<void(Synth&)>& play, const Score& score = Score(),
            double instruments = 1.0, double highpass = 0) {
  Synth s(kRate, seconds);
  play(s);
  if (!score.events().empty()) {
    Stereo played = render(score, seconds, kRate, Room{0.3, 0.5, 0.5, 0.35});
    for (size_t i = 0; i < played.left.size(); ++i) played.left[i] += played.right[i];
    s.mix(played.left, 0, instruments * 0.5);
  }
  if (highpass > 0) {  // fourth order: what is left down there only muddies a small speaker
    s.highpass(highpass);
    s.highpass(highpass);
  }
  s.fadeOut(std::min(0.3, seconds / 5), 0.01);  // long enough to let a room's echo die away
  levelTo({&s.samples()}, kRate, kEffectLufs, kMaxPeak);
  ctx.pack.ogg(name, s.samples(), kRate);
}

// A gimmick's scare sound, by its slot.
std::string sikakeSound(int slot) {
  return neko::asset::kSoundSikakePrefix + std::to_string(slot) + ".ogg";
}

void makeInterfaceSounds(Ctx& ctx) {
  effect(ctx, neko::asset::kSoundButton, 0.14, [](Synth& s) {
    // A soft wooden pop with a bell on top.
    s.tone(0, 0.05, 1100, 600, Wave::Sine, 0.5, kHit);
    s.bell(0.005, 0.13, hz(88), 0.45, 0.06);
  });
  effect(ctx, neko::asset::kSoundPage, 0.22, [](Synth& s) {
    s.noise(0, 0.2, 0.8, Envelope{0.06, 0.06, 0.4, 0.08}, 4000, 900);
    s.tone(0.02, 0.12, 600, 950, Wave::Sine, 0.25, kBlip);
  });
  {
    // Coins into the till: a metallic clink, a second coin on a glockenspiel, and the bell.
    Score sc;
    sc.program(0, gm::kGlockenspiel);
    sc.reverb(0, 40);
    sc.note(0, 0.0, 0.1, 91, 100);
    sc.note(0, 0.08, 0.1, 96, 110);
    sc.note(0, 0.15, 0.5, 100, 105);
    sc.note(0, 0.15, 0.5, 88, 60);
    effect(
        ctx, neko::asset::kSoundMoney, 0.7,
        [](Synth& s) {
          s.noise(0, 0.03, 0.3, kHit, 9000, 3500);
          s.noise(0.08, 0.03, 0.25, kHit, 9000, 3500);
        },
        sc, 3.0);
  }
  {
    // A level gained: a celesta climbing, then a warm chord of strings with a glockenspiel
    // and a triangle on top.
    Score sc;
    sc.program(0, gm::kCelesta);
    sc.program(1, gm::kStrings);
    sc.program(2, gm::kGlockenspiel);
    for (int c = 0; c < 3; ++c) sc.reverb(c, 60);
    sc.volume(1, 80);
    const int notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) sc.note(0, 0.08 * i, 0.3, notes[i], 95);
    for (int n : {60, 64, 67, 72, 76}) sc.note(1, 0.5, 0.8, n, 75);
    for (int n : {84, 88, 91}) sc.note(0, 0.5, 0.8, n, 90);
    sc.note(2, 0.5, 0.6, 96, 90);
    sc.note(gm::kDrums, 0.5, 0.5, gm::drum::kOpenTriangle, 70);
    effect(
        ctx, neko::asset::kSoundLevelup, 1.6, [](Synth&) {}, sc);
  }
  {
    // Food: two gulps (a falling, throaty glug with a wet click), then a happy rising chime.
    Score sc;
    sc.program(0, gm::kCelesta);
    sc.program(1, gm::kGlockenspiel);
    sc.reverb(0, 50);
    const int notes[] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i) sc.note(0, 0.42 + 0.07 * i, 0.3, notes[i], 100);
    sc.note(1, 0.63, 0.3, 96, 80);
    effect(
        ctx, neko::asset::kSoundPowerup, 0.95,
        [](Synth& s) {
          for (double t : {0.0, 0.2}) {
            s.tone(t, 0.14, 700, 300, Wave::Triangle, 0.5, Envelope{0.004, 0.04, 0.6, 0.05});
            s.tone(t, 0.14, 1400, 600, Wave::Sine, 0.2, Envelope{0.004, 0.04, 0.5, 0.05});
            s.tone(t, 0.14, 350, 150, Wave::Sine, 0.25, Envelope{0.004, 0.04, 0.6, 0.05});
            s.noise(t, 0.03, 0.35, kHit, 3000, 700);
          }
        },
        sc, 4.0);
  }
  {
    // A new cat: a celesta run up over a harp, then a glowing chord: glockenspiel, celesta,
    // plucked and held strings, a bell tree shimmering.
    Score sc;
    sc.program(0, gm::kCelesta);
    sc.program(1, gm::kHarp);
    sc.program(2, gm::kGlockenspiel);
    sc.program(3, gm::kSlowStrings);
    sc.program(4, gm::kPizzicato);
    for (int c = 0; c < 5; ++c) sc.reverb(c, 70);
    sc.pan(1, -0.4);
    sc.pan(2, 0.4);
    const int run[] = {69, 72, 76, 79, 81, 84, 88, 91};
    for (int i = 0; i < 8; ++i) {
      sc.note(0, 0.04 * i, 0.25, run[i], 90);
      sc.note(1, 0.04 * i, 0.3, run[i] - 12, 70);
    }
    for (int n : {84, 88, 91, 96}) sc.note(0, 0.42, 1.0, n, 100);
    for (int n : {96, 100}) sc.note(2, 0.42, 0.9, n, 95);
    for (int n : {60, 64, 67, 72}) sc.note(4, 0.42, 0.4, n, 90);
    for (int n : {64, 67, 72, 76}) sc.note(3, 0.5, 1.0, n, 70);
    sc.note(gm::kDrums, 0.38, 0.8, gm::drum::kBellTree, 80);
    effect(
        ctx, neko::asset::kSoundNew, 1.8, [](Synth&) {}, sc);
  }
}

void makeCatSounds(Ctx& ctx) {
  effect(ctx, neko::asset::kSoundKya, 0.5, [](Synth& s) {
    // A startled cat: "nya!", a quick rise and a wobbling fall.
    s.tone(0, 0.1, 650, 1150, Wave::Triangle, 0.5, Envelope{0.01, 0.03, 0.9, 0.01});
    s.tone(0, 0.1, 1300, 2300, Wave::Sine, 0.15, Envelope{0.01, 0.03, 0.9, 0.01});
    s.tone(0.1, 0.34, 1150, 620, Wave::Triangle, 0.5, Envelope{0.001, 0.05, 0.8, 0.2}, 18, 0.03);
    s.tone(0.1, 0.34, 2300, 1240, Wave::Sine, 0.15, Envelope{0.001, 0.05, 0.7, 0.2}, 18, 0.03);
  });
  effect(ctx, neko::asset::kSoundGu1, 0.9, [](Synth& s) {
    // A rumbling stomach: a growl whose low fundamental is taken away, leaving the harmonics
    // that carry its pitch on a small speaker, and gurgles bubbling up through it.
    const Envelope body{0.05, 0.1, 0.8, 0.3};
    s.tone(0, 0.85, 68, 52, Wave::Saw, 0.6, body, 6, 0.04);
    s.tone(0, 0.85, 137, 105, Wave::Saw, 0.3, body, 6, 0.04);
    s.noise(0, 0.85, 0.5, body, 1100, 250);
    s.tremolo(0, 0.9, 13, 0.9);
    for (double t : {0.1, 0.32, 0.47, 0.64})
      s.tone(t, 0.08, 380, 760, Wave::Sine, 0.3, Envelope{0.005, 0.03, 0.5, 0.03});
    s.highpass(230);
    s.highpass(230);
  });
}

// One scare sound per gimmick slot, each its own colour: a wet lick in the middle, a high
// ghostly whistle, a snap and a springy boing, a clatter of bones on a xylophone, a choir's
// moan, and an orchestra's stab with shrieking strings.
void makeScareSounds(Ctx& ctx) {
  effect(ctx, sikakeSound(0), 0.8, [](Synth& s) {  // lantern: flares up, then a long lick
    s.noise(0, 0.12, 0.5, Envelope{0.01, 0.05, 0.3, 0.05}, 5000, 1200);
    s.tone(0.05, 0.7, 900, 350, Wave::Triangle, 0.5, Envelope{0.02, 0.1, 0.8, 0.25}, 7, 0.05);
    s.tone(0.05, 0.7, 1800, 700, Wave::Sine, 0.2, Envelope{0.02, 0.1, 0.7, 0.25}, 7, 0.05);
    for (int k = 0; k < 6; ++k)  // the slurp, darker as the tongue draws back
      s.noise(0.05 + 0.1 * k, 0.12, 0.22, Envelope{0.02, 0.04, 0.6, 0.04}, 2600 - 300 * k, 700);
  });
  {
    Score sc;  // wisp: a ghostly ocarina that swoops up and sinks, a tritone under it
    sc.program(0, gm::kOcarina);
    sc.program(1, gm::kOcarina);
    for (int c = 0; c < 2; ++c) {
      sc.bendRange(c, 4);
      sc.reverb(c, 90);
    }
    sc.note(0, 0.0, 0.75, 84, 110);
    sc.note(1, 0.05, 0.7, 78, 70);
    for (int c = 0; c < 2; ++c) {
      sc.glide(c, -3, 2, 0.0, 0.35);
      sc.glide(c, 2, -2, 0.35, 0.4);
    }
    effect(
        ctx, sikakeSound(1), 0.9,
        [](Synth& s) {
          s.noise(0, 0.85, 0.1, Envelope{0.2, 0.1, 0.7, 0.3}, 7000, 2500);
        },
        sc, 2.0);
  }
  effect(ctx, sikakeSound(2), 0.5, [](Synth& s) {  // umbrella: snaps open, then boings
    s.noise(0, 0.035, 0.9, Envelope{0.001, 0.02, 0.2, 0.015}, 8000, 2000);
    s.tone(0, 0.06, 520, 260, Wave::Sine, 0.4, kHit);
    s.tone(0.05, 0.42, 300, 620, Wave::Sine, 0.6, Envelope{0.005, 0.05, 0.6, 0.2}, 11, 0.06);
    s.tone(0.05, 0.42, 600, 1240, Wave::Triangle, 0.2, Envelope{0.005, 0.05, 0.5, 0.2}, 11, 0.06);
  });
  {
    Score sc;  // skull: bones clattering down a xylophone over a rattle
    sc.program(0, gm::kXylophone);
    sc.reverb(0, 40);
    const int clatter[] = {86, 81, 84, 79, 82, 77, 80, 74, 76, 72};
    for (int i = 0; i < 10; ++i) sc.note(0, 0.045 * i, 0.1, clatter[i], 115 - 4 * i);
    sc.note(gm::kDrums, 0.0, 0.5, gm::drum::kVibraslap, 100);
    sc.note(gm::kDrums, 0.0, 0.1, gm::drum::kClaves, 90);
    effect(
        ctx, sikakeSound(3), 0.6,
        [](Synth& s) {
          for (int i = 0; i < 6; ++i) s.noise(0.07 * i, 0.02, 0.3, kHit, 6000, 1800);
        },
        sc, 2.0);
  }
  {
    Score sc;  // ghost: a choir's wavering moan sinking, two voices a semitone apart
    sc.program(0, gm::kVoiceOohs);
    sc.program(1, gm::kChoirAahs);
    for (int c = 0; c < 2; ++c) {
      sc.bendRange(c, 4);
      sc.reverb(c, 100);
    }
    sc.note(0, 0.0, 0.95, 69, 110);
    sc.note(1, 0.05, 0.9, 70, 80);
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < 4; ++k)  // a slow wail
        sc.glide(c, -0.4 * k, -0.4 * k - (k % 2 == 0 ? 0.8 : -0.4), 0.25 * k, 0.25, 8);
    }
    effect(
        ctx, sikakeSound(4), 1.1,
        [](Synth& s) {
          s.tone(0, 1.0, 440, 370, Wave::Sine, 0.08, Envelope{0.25, 0.1, 0.8, 0.35}, 5, 0.02);
        },
        sc, 2.0);
  }
  {
    Score sc;  // one eye: an orchestra's stab on a tritone, then strings shrieking high
    sc.program(0, gm::kOrchestraHit);
    sc.program(1, gm::kTremoloStrings);
    sc.reverb(0, 50);
    sc.reverb(1, 60);
    for (int n : {67, 73, 79}) sc.note(0, 0.0, 0.25, n, 120);
    for (int n : {84, 85, 90}) sc.note(1, 0.06, 0.55, n, 95);
    effect(
        ctx, sikakeSound(5), 0.7,
        [](Synth& s) {
          s.tone(0.02, 0.2, 500, 1900, Wave::Sine, 0.25, Envelope{0.002, 0.05, 0.7, 0.05});
        },
        sc, 2.0, 250);
  }
}

// The house's music: a calm, spooky-sweet waltz, 64 bars of 3/4 at 126 beats a minute
// (about 91.4 s), stereo, played through the soundfont. Four sections of 16 bars:
//   A  the tune in A minor on a celesta over a soft bass and pizzicato strings, oom-pah-pah,
//      a clock of wood blocks ticking and a brushed kick;
//   B  a second tune in C major on a flute, a harp rolling the chords, a walking bass;
//   A' the first tune an octave up on a music box, the celesta an octave under it, a flute
//      holding a counter-line and a glockenspiel;
//   C  an interlude: a bowed bass, a choir's pad, the tune far away on a vibraphone, ghostly
//      sighs; it ends on E, and the clock wakes to lead back to the top.
// The sections are played side by side, each with the room for its last notes to ring out;
// what rings past the end comes back at the start, so the piece loops without a seam.
namespace music {

constexpr double kBeat = 60.0 / 126.0;
constexpr int kBarsPerSection = 16;
constexpr double kSectionSeconds = kBarsPerSection * 3 * kBeat;
constexpr int kSections = 4;
constexpr double kTail = 4.0;  // room for the last notes and the room's echo to ring out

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

// The channels of the band.
enum Channel : int {
  kTune = 0,   // celesta (A), flute (B), music box (A')
  kTune2 = 1,  // celesta under the music box (A')
  kPah = 2,    // pizzicato strings
  kBass = 3,   // soft fingered bass, bowed in C
  kHold = 4,   // flute holding a line (A')
  kHarp = 5,
  kPad = 7,
  kGlock = 8,
  kVibes = 10,
  kSigh = 11,
};

double bar0(int bar) { return bar * 3 * kBeat; }

void band(Score& sc, int tuneProgram, int bassProgram) {
  sc.program(kTune, tuneProgram);
  sc.program(kTune2, gm::kCelesta);
  sc.program(kPah, gm::kPizzicato);
  sc.program(kBass, bassProgram);
  sc.program(kHold, gm::kFlute);
  sc.program(kHarp, gm::kHarp);
  sc.program(kPad, gm::kChoirPad);
  sc.program(kGlock, gm::kGlockenspiel);
  sc.program(kVibes, gm::kVibraphone);
  sc.program(kSigh, gm::kVoiceOohs);
  sc.bendRange(kSigh, 7);
  const struct {
    int channel, volume, reverb;
    double pan;
  } mix[] = {{kTune, 110, 60, 0.1},  {kTune2, 80, 60, -0.35},   {kPah, 75, 45, -0.3},
             {kBass, 100, 25, 0.0},  {kHold, 60, 70, -0.45},    {kHarp, 80, 60, 0.45},
             {kPad, 50, 90, 0.0},    {kGlock, 127, 80, 0.55},   {kVibes, 70, 100, 0.5},
             {kSigh, 45, 110, -0.6}, {gm::kDrums, 110, 30, 0.0}};
  for (const auto& m : mix) {
    sc.volume(m.channel, m.volume);
    sc.reverb(m.channel, m.reverb);
    sc.pan(m.channel, m.pan);
  }
}

void melody(Score& sc, int channel, const Tune& tune, int octave, int velocity, double legato) {
  for (int bar = 0; bar < kBarsPerSection; ++bar)
    for (const Note& n : tune[static_cast<size_t>(bar)])
      sc.note(channel, bar0(bar) + n.start * kBeat, n.len * kBeat * legato, n.midi + 12 * octave,
              velocity);
}

void oomPahPah(Score& sc, const Chord* chords, int velocity) {
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const Chord& ch = chords[bar];
    sc.note(kBass, bar0(bar), 0.9 * kBeat, ch.root, velocity);
    for (int k = 1; k <= 2; ++k)
      for (int key : ch.pah) sc.note(kPah, bar0(bar) + k * kBeat, 0.4 * kBeat, key, velocity - 25);
  }
}

void pad(Score& sc, const Chord* chords, int velocity) {
  for (int bar = 0; bar < kBarsPerSection; ++bar)
    for (int i = 1; i < 3; ++i)
      sc.note(kPad, bar0(bar), 3 * kBeat, chords[bar].pah[i] + 12, velocity);
}

// The clock: a high block on the bar's first beat, low ones after, a soft kick under the
// first and a pedal hat on the other two.
void clock(Score& sc, int everyBars, int velocity, bool kick) {
  for (int bar = 0; bar < kBarsPerSection; bar += everyBars)
    for (int k = 0; k < 3; ++k) {
      const double t = bar0(bar) + k * kBeat;
      sc.note(gm::kDrums, t, 0.1, k == 0 ? gm::drum::kHighBlock : gm::drum::kLowBlock,
              velocity - (k == 0 ? 0 : 10));
      if (kick && k == 0) sc.note(gm::kDrums, t, 0.2, gm::drum::kKickSoft, velocity + 10);
      if (kick && k > 0) sc.note(gm::kDrums, t, 0.1, gm::drum::kPedalHat, velocity - 15);
    }
}

// A ghostly sigh: a voice rising a fourth and sinking past where it began.
void sigh(Score& sc, double t) {
  sc.note(kSigh, t, 2.4, 76, 70);
  sc.glide(kSigh, 0, 5, t, 1.2, 24);
  sc.glide(kSigh, 5, -2, t + 1.2, 1.2, 24);
  sc.bend(kSigh, 0, t + 2.5);
}

void sectionA(Score& sc) {
  band(sc, gm::kCelesta, gm::kAcousticBass);
  melody(sc, kTune, tuneA(), 0, 92, 0.95);
  oomPahPah(sc, kChordsA, 80);
  pad(sc, kChordsA, 35);
  clock(sc, 1, 45, true);
  sigh(sc, bar0(3) + kBeat);
  sigh(sc, bar0(11) + kBeat);
}

void sectionB(Score& sc) {
  band(sc, gm::kFlute, gm::kAcousticBass);
  sc.volume(kTune, 90);
  melody(sc, kTune, tuneB(), 0, 85, 0.96);
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const Chord& ch = kChordsB[bar];
    // Walking bass: root, fifth, root an octave up.
    const int walk[3] = {ch.root, ch.root + 7, ch.root + 12};
    for (int k = 0; k < 3; ++k)
      sc.note(kBass, bar0(bar) + k * kBeat, 0.8 * kBeat, walk[k], k == 0 ? 80 : 65);
    // The harp rolls the chord up in quavers.
    const int roll[6] = {ch.pah[0],      ch.pah[1],      ch.pah[2],
                         ch.pah[0] + 12, ch.pah[1] + 12, ch.pah[2]};
    for (int k = 0; k < 6; ++k) sc.note(kHarp, bar0(bar) + k * kBeat / 2, 1.4 * kBeat, roll[k], 60);
  }
  pad(sc, kChordsB, 28);
  clock(sc, 2, 35, false);  // the clock only on every other bar
  for (int bar = 0; bar < kBarsPerSection; ++bar)
    sc.note(gm::kDrums, bar0(bar), 0.2, gm::drum::kKickSoft, 40);
}

void sectionA2(Score& sc) {
  band(sc, gm::kMusicBox, gm::kAcousticBass);
  melody(sc, kTune, tuneA(), 1, 88, 0.95);
  melody(sc, kTune2, tuneA(), 0, 60, 0.95);  // doubled an octave below, on the other side
  oomPahPah(sc, kChordsA, 76);
  // The flute holds the chord's third over the bar.
  for (int bar = 0; bar < kBarsPerSection; ++bar)
    sc.note(kHold, bar0(bar), 3 * kBeat * 0.97, kChordsA[bar].pah[1] + 12, 60);
  // A glockenspiel sparkle at the end of every fourth bar.
  for (int bar = 3; bar < kBarsPerSection; bar += 4)
    for (int k = 0; k < 3; ++k)
      sc.note(kGlock, bar0(bar) + (2 + k / 3.0) * kBeat, 0.5, 96 - 3 * k, 70);
  clock(sc, 1, 45, true);
  sc.note(gm::kDrums, bar0(15), 1.0, gm::drum::kOpenTriangle, 50);
}

void sectionC(Score& sc) {
  band(sc, gm::kCelesta, gm::kContrabass);
  sc.volume(kBass, 80);
  for (int bar = 0; bar < kBarsPerSection; ++bar) {
    const Chord& ch = kChordsC[bar];
    sc.note(kBass, bar0(bar), 3 * kBeat, ch.root + 12, 70);  // bowed, a bar long
    // The tune's first note of each bar, far away, with its echo on the other side.
    const Note& first = tuneA()[static_cast<size_t>(bar)].front();
    const double t = bar0(bar) + first.start * kBeat;
    sc.note(kVibes, t, 1.4, first.midi + 12, 60);
    sc.note(kGlock, t + 1.5 * kBeat, 0.6, first.midi + 12, 30);
  }
  pad(sc, kChordsC, 50);
  sigh(sc, bar0(2) + kBeat);
  sigh(sc, bar0(9));
  // The last two bars wake the clock again, leading back to the top.
  for (int k = 0; k < 6; ++k)
    sc.note(gm::kDrums, bar0(14) + k * kBeat, 0.1,
            k % 3 == 0 ? gm::drum::kHighBlock : gm::drum::kLowBlock, 25 + 4 * k);
}

}  // namespace music

void makeMusic(Ctx& ctx) {
  using namespace music;
  void (*const sections[kSections])(Score&) = {sectionA, sectionB, sectionA2, sectionC};
  const double loop = kSections * kSectionSeconds;
  // Each section is played alone, side by side, then laid in place.
  std::vector<Stereo> parts(kSections);
  std::vector<std::function<void()>> jobs;
  for (int i = 0; i < kSections; ++i)
    jobs.push_back([&parts, &sections, i] {
      Score sc;
      sections[i](sc);
      parts[static_cast<size_t>(i)] =
          render(sc, kSectionSeconds + kTail, kRate, Room{0.6, 0.45, 0.9, 0.55});
    });
  runSideBySide(jobs);
  std::vector<float> side[2];
  for (int ch = 0; ch < 2; ++ch) {
    Synth mix(kRate, loop + kTail);
    for (int sec = 0; sec < kSections; ++sec) {
      const Stereo& p = parts[static_cast<size_t>(sec)];
      mix.mix(ch == 0 ? p.left : p.right, sec * kSectionSeconds, 1.0);
    }
    mix.foldLoop(loop);
    side[ch] = std::move(mix.samples());
  }
  levelTo({&side[0], &side[1]}, kRate, kMusicLufs, kMaxPeak);
  // A little under the effects' quality: the pack stays the size it was with the old music.
  ctx.pack.ogg(neko::asset::kMusic, side[0], side[1], kRate, 0.25f);
}

}  // namespace

void makeSounds(Ctx& ctx) {
  runSideBySide({[&] { makeInterfaceSounds(ctx); }, [&] { makeCatSounds(ctx); },
                 [&] { makeScareSounds(ctx); }, [&] { makeMusic(ctx); }});
}

}  // namespace assetgen
