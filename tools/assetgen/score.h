#pragma once
// A score for a General MIDI synthesiser: notes, programme changes, controllers and pitch
// bends on the sixteen MIDI channels (channel 9 is the drum kit), timed in seconds.
// soundfont.h plays one through a soundfont.
#include <vector>

namespace assetgen {

// General MIDI programmes (numbered from 0) and drum keys by name (leaving out the
// whistle, 78: TimGM6mb has no sound for it).
namespace gm {
inline constexpr int kCelesta = 8, kGlockenspiel = 9, kMusicBox = 10, kVibraphone = 11,
                     kMarimba = 12, kXylophone = 13, kTubularBells = 14, kAcousticBass = 32,
                     kFretlessBass = 35, kContrabass = 43, kTremoloStrings = 44, kPizzicato = 45,
                     kHarp = 46, kTimpani = 47, kStrings = 48, kSlowStrings = 49, kChoirAahs = 52,
                     kVoiceOohs = 53, kOrchestraHit = 55, kPiccolo = 72, kFlute = 73,
                     kRecorder = 74, kPanFlute = 75, kBottle = 76, kOcarina = 79, kWarmPad = 89,
                     kChoirPad = 91, kBowedPad = 93, kHaloPad = 94, kGoblins = 101, kKalimba = 108,
                     kWoodblock = 115;
inline constexpr int kDrums = 9;  // the channel of the drum kit
namespace drum {
inline constexpr int kKickSoft = 35, kSideStick = 37, kHandClap = 39, kClosedHat = 42,
                     kPedalHat = 44, kRideBell = 53, kTambourine = 54, kVibraslap = 58,
                     kCabasa = 69, kMaracas = 70, kClaves = 75, kHighBlock = 76, kLowBlock = 77,
                     kMuteTriangle = 80, kOpenTriangle = 81, kShaker = 82, kJingleBell = 83,
                     kBellTree = 84;
}  // namespace drum
}  // namespace gm

class Score {
 public:
  enum class Kind { NoteOff, Program, Control, Bend, NoteOn };
  struct Event {
    double time;
    Kind kind;
    int channel, a, b;  // key and velocity, programme, controller and value, bend
  };

  void program(int channel, int programme, double time = 0) {
    add(time, Kind::Program, channel, programme, 0);
  }
  void control(int channel, int controller, int value, double time = 0) {
    add(time, Kind::Control, channel, controller, value);
  }
  void volume(int channel, int value, double time = 0) { control(channel, 7, value, time); }
  // -1 hard left .. 1 hard right.
  void pan(int channel, double where, double time = 0) {
    control(channel, 10, static_cast<int>(64 + where * 63), time);
  }
  void reverb(int channel, int send, double time = 0) { control(channel, 91, send, time); }
  void note(int channel, double time, double dur, int key, int velocity) {
    add(time, Kind::NoteOn, channel, key, velocity);
    add(time + dur, Kind::NoteOff, channel, key, 0);
  }
  // How far a full bend goes on `channel`, in semitones either way (General MIDI's
  // registered parameter 0; two semitones until set).
  void bendRange(int channel, int semitones, double time = 0) {
    control(channel, 101, 0, time);
    control(channel, 100, 0, time);
    control(channel, 6, semitones, time);
    control(channel, 38, 0, time);
    range_[channel & 15] = semitones;
  }
  // A pitch bend in semitones.
  void bend(int channel, double semitones, double time) {
    int v = 8192 + static_cast<int>(semitones / range_[channel & 15] * 8192);
    add(time, Kind::Bend, channel, v < 0 ? 0 : (v > 16383 ? 16383 : v), 0);
  }
  // A bend moving from `from` to `to` semitones over `dur` seconds in small steps.
  void glide(int channel, double from, double to, double time, double dur, int steps = 32) {
    for (int i = 0; i <= steps; ++i)
      bend(channel, from + (to - from) * i / steps, time + dur * i / steps);
  }

  const std::vector<Event>& events() const { return events_; }
  // The time of the last event.
  double end() const {
    double t = 0;
    for (const Event& e : events_) t = e.time > t ? e.time : t;
    return t;
  }

 private:
  void add(double time, Kind kind, int channel, int a, int b) {
    events_.push_back(Event{time, kind, channel, a, b});
  }
  std::vector<Event> events_;
  int range_[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
};

}  // namespace assetgen
