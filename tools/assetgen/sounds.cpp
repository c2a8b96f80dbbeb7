// Sound effects and the looping music, synthesised: blips, chirps, noise bursts and a
// short tune, as Ogg Vorbis, mono 22050 Hz.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/groups.h"
#include "tools/assetgen/synth.h"

namespace assetgen {

namespace {

constexpr int kRate = 22050;

double hz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

const Envelope kPluck{0.004, 0.08, 0.35, 0.06};
const Envelope kBlip{0.002, 0.04, 0.3, 0.03};
const Envelope kPad{0.03, 0.1, 0.8, 0.15};
const Envelope kHit{0.001, 0.05, 0.0, 0.02};

void effect(Ctx& ctx, const std::string& name, double seconds, const std::function<void(Synth&)>& play) {
  Synth s(kRate, seconds);
  play(s);
  s.normalize(0.8);
  ctx.pack.ogg("sound/" + name, s.samples(), kRate);
}

void makeSoundEffects(Ctx& ctx) {
  effect(ctx, "Button.ogg", 0.1, [](Synth& s) {
    s.tone(0, 0.09, 1046, 1318, Wave::Square, 0.5, kBlip);
    s.tone(0, 0.09, 2093, 2637, Wave::Sine, 0.25, kBlip);
  });
  effect(ctx, "page.ogg", 0.22, [](Synth& s) {
    s.noise(0, 0.2, 0.8, Envelope{0.06, 0.06, 0.4, 0.08}, 4000, 900);
    s.tone(0.02, 0.12, 600, 950, Wave::Sine, 0.25, kBlip);
  });
  effect(ctx, "Money.ogg", 0.5, [](Synth& s) {
    // The classic coin: a short high note and a longer higher one.
    s.tone(0, 0.08, hz(83), hz(83), Wave::Square, 0.45, Envelope{0.002, 0.02, 0.8, 0.01});
    s.tone(0.075, 0.42, hz(88), hz(88), Wave::Square, 0.45, Envelope{0.002, 0.05, 0.6, 0.3});
    s.tone(0.075, 0.42, hz(100), hz(100), Wave::Sine, 0.15, Envelope{0.002, 0.05, 0.5, 0.3});
  });
  effect(ctx, "Levelup.ogg", 1.4, [](Synth& s) {
    const int notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) {
      s.tone(0.09 * i, 0.16, hz(notes[i]), hz(notes[i]), Wave::Square, 0.35, kPluck);
      s.tone(0.09 * i, 0.16, hz(notes[i] + 12), hz(notes[i] + 12), Wave::Sine, 0.15, kPluck);
    }
    for (int n : {84, 88, 91})
      s.tone(0.56, 0.8, hz(n), hz(n), Wave::Triangle, 0.3, Envelope{0.01, 0.1, 0.6, 0.4}, 6, 0.006);
  });
  effect(ctx, "Powerup.ogg", 0.75, [](Synth& s) {
    s.tone(0, 0.7, 330, 1320, Wave::Square, 0.4, Envelope{0.01, 0.1, 0.7, 0.2}, 14, 0.03);
    for (int i = 0; i < 5; ++i) s.tone(0.3 + 0.08 * i, 0.1, hz(96 + 2 * i), hz(96 + 2 * i), Wave::Sine, 0.2, kBlip);
  });
  effect(ctx, "New.ogg", 1.7, [](Synth& s) {
    // A little fanfare: three pick-ups, a jump, then a held chord.
    const double t[] = {0, 0.13, 0.26};
    for (double start : t) s.tone(start, 0.11, hz(79), hz(79), Wave::Square, 0.35, kPluck);
    s.tone(0.4, 0.5, hz(84), hz(84), Wave::Square, 0.35, Envelope{0.005, 0.08, 0.6, 0.15});
    for (int n : {76, 79, 84, 88})
      s.tone(0.95, 0.72, hz(n), hz(n), Wave::Triangle, 0.25, Envelope{0.01, 0.1, 0.7, 0.35}, 5, 0.005);
  });
  effect(ctx, "Kya.ogg", 0.45, [](Synth& s) {
    // A startled cat: a falling squeal with a wobble.
    s.noise(0, 0.05, 0.4, kHit, 6000, 2000);
    s.tone(0, 0.42, 1500, 650, Wave::Sine, 0.6, Envelope{0.01, 0.05, 0.8, 0.15}, 22, 0.04);
    s.tone(0, 0.42, 3000, 1300, Wave::Sine, 0.15, Envelope{0.01, 0.05, 0.6, 0.15}, 22, 0.04);
  });
  effect(ctx, "Gu1.ogg", 0.9, [](Synth& s) {
    // A rumbling stomach.
    s.tone(0, 0.85, 70, 52, Wave::Square, 0.5, Envelope{0.05, 0.1, 0.8, 0.3});
    s.noise(0, 0.85, 0.6, Envelope{0.05, 0.1, 0.8, 0.3}, 260, 0);
    s.tremolo(0, 0.9, 13, 0.9);
  });

  // One scare sound per gimmick slot.
  effect(ctx, "sikake00.ogg", 0.8, [](Synth& s) {  // lantern: a long lick
    s.tone(0, 0.75, 320, 110, Wave::Sine, 0.6, Envelope{0.01, 0.1, 0.8, 0.25}, 7, 0.06);
    s.tone(0, 0.75, 640, 220, Wave::Triangle, 0.2, Envelope{0.01, 0.1, 0.7, 0.25}, 7, 0.06);
  });
  effect(ctx, "sikake01.ogg", 0.9, [](Synth& s) {  // wisp: a ghostly whistle
    s.tone(0, 0.85, 700, 1500, Wave::Sine, 0.5, Envelope{0.15, 0.1, 0.8, 0.3}, 5, 0.03);
    s.noise(0, 0.85, 0.3, Envelope{0.2, 0.1, 0.7, 0.3}, 1800, 400);
  });
  effect(ctx, "sikake02.ogg", 0.5, [](Synth& s) {  // umbrella: snaps open, then boings
    s.noise(0, 0.12, 0.7, Envelope{0.002, 0.05, 0.2, 0.05}, 7000, 1500);
    s.tone(0.08, 0.38, 180, 420, Wave::Sine, 0.6, Envelope{0.005, 0.05, 0.6, 0.2}, 9, 0.05);
  });
  effect(ctx, "sikake03.ogg", 0.6, [](Synth& s) {  // skull: rattling bones
    for (int i = 0; i < 10; ++i) s.noise(0.05 * i, 0.025, 0.8 - 0.05 * i, kHit, 6000, 1800);
    s.tone(0, 0.12, 120, 70, Wave::Sine, 0.5, kHit);
  });
  effect(ctx, "sikake04.ogg", 1.1, [](Synth& s) {  // ghost: a wavering moan
    s.tone(0, 1.05, 440, 392, Wave::Sine, 0.45, Envelope{0.25, 0.1, 0.8, 0.35}, 5, 0.02);
    s.tone(0, 1.05, 466, 415, Wave::Sine, 0.35, Envelope{0.25, 0.1, 0.8, 0.35}, 4, 0.02);
  });
  effect(ctx, "sikake05.ogg", 0.7, [](Synth& s) {  // one eye: a sudden stab
    for (double f : {110.0, 116.5, 164.8, 233.0})
      s.tone(0, 0.6, f, f * 0.97, Wave::Square, 0.25, Envelope{0.002, 0.1, 0.5, 0.3});
    s.tone(0, 0.22, 200, 900, Wave::Sine, 0.4, Envelope{0.002, 0.05, 0.7, 0.05});
  });
}

// A looping tune in A minor: 8 bars of 4/4 at 150 beats a minute (12.8 s).
void makeMusic(Ctx& ctx) {
  const double beat = 0.4;
  const double loop = 32 * beat;
  Synth s(kRate, loop + 2.0);
  struct Note {
    double start, len;  // beats
    int midi;
  };
  const std::vector<Note> melody = {
      {0, 0.5, 76},    {0.5, 0.5, 72},  {1, 0.5, 69},    {1.5, 0.5, 72},  {2, 1, 76},      {3, 0.5, 74},
      {3.5, 0.5, 72},  {4, 0.5, 72},    {4.5, 0.5, 69},  {5, 0.5, 65},    {5.5, 0.5, 69},  {6, 1.5, 72},
      {8, 0.5, 74},    {8.5, 0.5, 77},  {9, 1, 81},      {10, 0.5, 79},   {10.5, 0.5, 77}, {11, 0.5, 76},
      {11.5, 0.5, 74}, {12, 1, 76},     {13, 0.5, 68},   {13.5, 0.5, 71}, {14, 1.5, 76},   {16, 0.5, 81},
      {16.5, 0.5, 79}, {17, 0.5, 76},   {17.5, 0.5, 72}, {18, 1, 76},     {19, 1, 69},     {20, 0.5, 77},
      {20.5, 0.5, 76}, {21, 0.5, 72},   {21.5, 0.5, 69}, {22, 0.5, 72},   {22.5, 0.5, 77}, {23, 1, 76},
      {24, 0.5, 74},   {24.5, 0.5, 72}, {25, 0.5, 71},   {25.5, 0.5, 68}, {26, 1, 71},     {27, 1, 76},
      {28, 1.5, 69},   {29.5, 0.5, 72}, {30, 0.5, 76},   {30.5, 0.5, 72}, {31, 1, 69},
  };
  for (const Note& n : melody)
    s.tone(n.start * beat, n.len * beat * 0.95, hz(n.midi), hz(n.midi), Wave::Triangle, 0.32, kPluck, 5, 0.004);
  // Bars: Am F Dm E | Am F E Am, as bass roots and chords.
  const int roots[8] = {45, 41, 38, 40, 45, 41, 40, 45};
  const int chords[8][3] = {{57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59},
                            {57, 60, 64}, {53, 57, 60}, {52, 56, 59}, {57, 60, 64}};
  for (int bar = 0; bar < 8; ++bar) {
    double b0 = bar * 4 * beat;
    const double bassAt[4] = {0, 1.5, 2, 3};
    for (double t : bassAt) s.tone(b0 + t * beat, 0.45 * beat, hz(roots[bar]), hz(roots[bar]), Wave::Sine, 0.45, kPluck);
    s.tone(b0 + 3.5 * beat, 0.45 * beat, hz(roots[bar] + 12), hz(roots[bar] + 12), Wave::Sine, 0.35, kPluck);
    for (double t : {0.5, 1.5, 2.5, 3.5})
      for (int n : chords[bar]) s.tone(b0 + t * beat, 0.3 * beat, hz(n), hz(n), Wave::Square, 0.06, kPluck);
    for (int e = 0; e < 8; ++e) s.noise(b0 + e * 0.5 * beat, 0.05, e % 2 ? 0.07 : 0.12, kHit, 9000, 5000);
    for (double t : {0.0, 2.0}) s.tone(b0 + t * beat, 0.15, 110, 45, Wave::Sine, 0.5, kHit);
  }
  s.foldLoop(loop);  // notes ringing past the end come back at the start: a seamless loop
  s.normalize(0.7, false);
  ctx.pack.ogg("sound/main.ogg", s.samples(), kRate);
}

}  // namespace

void makeSounds(Ctx& ctx) {
  runAll({[&] { makeSoundEffects(ctx); }, [&] { makeMusic(ctx); }});
}

}  // namespace assetgen
