/*
 * Plays a score by driving a FluidSynth synthesiser that each call of render builds and destroys
 * for itself. Renders share the soundfont path, which setSoundfont writes without a lock, so it
 * has to be set before any render starts on another thread. Within a render the events are put in
 * time order and the audio is produced in stretches between them, which is what places each event
 * on its sample.
 */
#include "tools/assetgen/soundfont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace assetgen {

namespace {

std::string& soundfontPath() {
  static std::string path;
  return path;
}

void quiet(int, const char*, void*) {}

}  // namespace

void setSoundfont(const std::string& path) {
  soundfontPath() = path;
  // FluidSynth reports to stderr by default; its errors surface as failed calls here.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, quiet, nullptr);
  // The first synthesiser made sets up FluidSynth's shared tables; make it here, on one
  // thread, before the groups make theirs side by side.
  fluid_settings_t* settings = new_fluid_settings();
  // The path is already stored by now, so giving up here skips just the warm-up.
  if (settings == nullptr) return;
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  delete_fluid_synth(new_fluid_synth(settings));
  delete_fluid_settings(settings);
}

const std::string& soundfont() { return soundfontPath(); }

Stereo render(const Score& score, double seconds, int rate, const Room& room) {
  using Settings = std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)>;
  using Synth = std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)>;
  // Declared before the synthesiser so that it is destroyed after it: a FluidSynth synthesiser
  // needs its settings for as long as it lives.
  Settings settings(new_fluid_settings(), delete_fluid_settings);
  if (!settings) throw std::runtime_error("FluidSynth: no settings");
  fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setnum(settings.get(), "synth.reverb.room-size", room.size);
  fluid_settings_setnum(settings.get(), "synth.reverb.damp", room.damping);
  fluid_settings_setnum(settings.get(), "synth.reverb.width", room.width);
  fluid_settings_setnum(settings.get(), "synth.reverb.level", room.level);
  fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
  fluid_settings_setint(settings.get(), "synth.polyphony", 128);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
  Synth synth(new_fluid_synth(settings.get()), delete_fluid_synth);
  if (!synth) throw std::runtime_error("FluidSynth: no synthesiser");
  if (fluid_synth_sfload(synth.get(), soundfont().c_str(), 1) == FLUID_FAILED)
    throw std::runtime_error("FluidSynth cannot load the soundfont " + soundfont());

  std::vector<Score::Event> events = score.events();
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
    // At equal times the order of the Kind enumerators decides, for instance whether a repeated
    // key is released before it is struck again, so reordering them changes the sound. Events
    // equal in both keep the score's order.
    return a.time != b.time ? a.time < b.time : a.kind < b.kind;
  });
  const auto total = static_cast<size_t>(std::ceil(seconds * rate));
  Stereo out{std::vector<float>(total, 0.0f), std::vector<float>(total, 0.0f)};
  size_t at = 0;
  // Advances the output to sample `until`, in blocks of at most 4096: 10000 samples from the start
  // go as 4096, 4096 and 1808. A target already passed or beyond the end writes nothing extra.
  auto renderTo = [&](size_t until) {
    until = std::min(until, total);
    while (at < until) {
      const int n = static_cast<int>(std::min<size_t>(until - at, 4096));
      fluid_synth_write_float(synth.get(), n, out.left.data() + at, 0, 1, out.right.data() + at, 0,
                              1);
      at += static_cast<size_t>(n);
    }
  };
  fluid_synth_t* s = synth.get();
  for (const Score::Event& e : events) {
    // Audio up to the event is written before the event is sent: at 44100 Hz, one at 0.5 s takes
    // effect from sample 22050. Negative times count as 0, which also keeps the unsigned cast
    // valid.
    renderTo(static_cast<size_t>(std::llround(std::max(0.0, e.time) * rate)));
    switch (e.kind) {
      case Score::Kind::NoteOff: fluid_synth_noteoff(s, e.channel, e.a); break;
      case Score::Kind::Program: fluid_synth_program_change(s, e.channel, e.a); break;
      case Score::Kind::Control: fluid_synth_cc(s, e.channel, e.a, e.b); break;
      case Score::Kind::Bend: fluid_synth_pitch_bend(s, e.channel, e.a); break;
      case Score::Kind::NoteOn: fluid_synth_noteon(s, e.channel, e.a, e.b); break;
    }
  }
  // Lets the last notes and the reverb ring on to the full length; a score without events is
  // rendered entirely here.
  renderTo(total);
  return out;
}

}  // namespace assetgen
