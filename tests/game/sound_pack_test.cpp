// The generated sounds as a player hears them on a phone: every effect carries through a
// small speaker (most of its energy above 300 Hz), the effects are equally loud and the music
// sits a set amount under them, every effect ends in silence after a fade, the six gimmicks'
// scares sound unlike each other, and the music loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/data/assets.h"
#include "tests/game/audio_measure.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPack = NEKO_ASSET_DIR;

// The small speaker: nothing below this reaches the player.
constexpr double kSpeakerHz = 300;
// The music's integrated loudness under the effects' mean.
constexpr double kMusicUnderEffectsDb = 8;

std::vector<std::string> effectNames() {
  std::vector<std::string> names = {
      neko::asset::kSoundButton, neko::asset::kSoundPage, neko::asset::kSoundMoney,
      neko::asset::kSoundLevelup, neko::asset::kSoundPowerup, neko::asset::kSoundNew,
      neko::asset::kSoundKya, neko::asset::kSoundGu1};
  for (int i = 0; i < 6; ++i)
    names.push_back(neko::asset::kSoundSikakePrefix + std::to_string(i) + ".ogg");
  return names;
}

struct Measured {
  audio::Clip clip;
  double share = 0, lossDb = 0, lufs = 0, peakDb = 0;
  std::vector<double> profile;
};

// Every sound decoded and measured once (the music takes a moment).
const std::map<std::string, Measured>& measured() {
  static const std::map<std::string, Measured> all = [] {
    std::map<std::string, Measured> out;
    std::vector<std::string> names = effectNames();
    names.push_back(neko::asset::kMusic);
    for (const std::string& name : names) {
      auto clip = audio::decodeOgg((kPack / name).string());
      if (!clip || clip->frames() == 0) continue;
      Measured m;
      const std::vector<float> mono = clip->mono();
      const std::vector<double> spectrum = audio::powerSpectrum(mono);
      m.share = audio::energyShareAbove(spectrum, clip->rate, kSpeakerHz);
      m.lossDb = audio::highPassLossDb(mono, clip->rate, kSpeakerHz);
      m.lufs = audio::integratedLoudness(*clip);
      m.peakDb = audio::peakDb(*clip);
      m.profile = audio::bandProfile(spectrum, clip->rate);
      m.clip = std::move(*clip);
      out.emplace(name, std::move(m));
    }
    // The table the sound's authors read (also what a failure below is about).
    std::printf("| Sound | Above %.0f Hz | Loss through the high-pass | Loudness | Peak |\n",
                kSpeakerHz);
    std::printf("|---|---|---|---|---|\n");
    for (const auto& [name, m] : out)
      std::printf("| %s | %.0f %% | %.1f dB | %.1f LUFS | %.1f dBFS |\n", name.c_str(),
                  100 * m.share, m.lossDb, m.lufs, m.peakDb);
    return out;
  }();
  return all;
}

const Measured& get(const std::string& name) {
  static const Measured kNone;
  auto it = measured().find(name);
  return it == measured().end() ? kNone : it->second;
}

TEST(SoundPackTest, EverySoundDecodes) {
  for (const std::string& name : effectNames()) {
    const Measured& m = get(name);
    EXPECT_EQ(m.clip.rate, 44100) << name;
    EXPECT_EQ(m.clip.channels.size(), 1u) << name << " should be mono";
    EXPECT_GT(m.clip.seconds(), 0.1) << name;
  }
  EXPECT_EQ(get(neko::asset::kMusic).clip.channels.size(), 2u);
}

TEST(SoundPackTest, EffectsCarryThroughAPhoneSpeaker) {
  for (const std::string& name : effectNames()) {
    const Measured& m = get(name);
    EXPECT_GE(m.share, 0.5) << name << ": only " << 100 * m.share << " % of its energy is above "
                            << kSpeakerHz << " Hz";
    EXPECT_LE(m.lossDb, 6.0) << name << " loses " << m.lossDb << " dB through the high-pass";
  }
}

TEST(SoundPackTest, EffectsAreEquallyLoudAndTheMusicSitsUnderThem) {
  double lo = HUGE_VAL, hi = -HUGE_VAL, sum = 0;
  std::string loName, hiName;
  for (const std::string& name : effectNames()) {
    const Measured& m = get(name);
    if (m.lufs < lo) lo = m.lufs, loName = name;
    if (m.lufs > hi) hi = m.lufs, hiName = name;
    sum += m.lufs;
    // Room for a phone's mixer: no effect reaches full scale.
    EXPECT_LE(m.peakDb, -1.0) << name;
  }
  EXPECT_LE(hi - lo, 3.0) << hiName << " at " << hi << " LUFS, " << loName << " at " << lo;
  const double mean = sum / static_cast<double>(effectNames().size());
  const Measured& music = get(neko::asset::kMusic);
  EXPECT_NEAR(mean - music.lufs, kMusicUnderEffectsDb, 1.5)
      << "effects at " << mean << " LUFS, music at " << music.lufs;
  EXPECT_LE(music.peakDb, -1.0);
}

TEST(SoundPackTest, EveryEffectEndsInSilenceAfterAFade) {
  for (const std::string& name : effectNames()) {
    const Measured& m = get(name);
    EXPECT_LE(audio::peakDbBeforeEnd(m.clip, 0.005, 0), -54.0) << name << " ends while sounding";
    // A fade lowers the level step by step; a sound cut off while loud falls at once.
    EXPECT_LE(audio::largestDropDb(m.clip, 0.3, -45), 20.0) << name << " is cut off, not faded";
  }
}

TEST(SoundPackTest, TheSixScaresHaveSpectraOfTheirOwn) {
  // A third-octave profile apart by this much (dB, RMS over the bands) is a different colour
  // of sound, not the same one a little louder here or there.
  constexpr double kApart = 8.0;
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) {
      const std::string na = neko::asset::kSoundSikakePrefix + std::to_string(a) + ".ogg";
      const std::string nb = neko::asset::kSoundSikakePrefix + std::to_string(b) + ".ogg";
      const double d = audio::profileDistance(get(na).profile, get(nb).profile);
      EXPECT_GE(d, kApart) << na << " and " << nb << " are only " << d << " dB apart";
    }
}

TEST(SoundPackTest, TheMusicLoopsWithoutASeam) {
  const audio::Clip& clip = get(neko::asset::kMusic).clip;
  ASSERT_EQ(clip.channels.size(), 2u);
  // 64 bars of 3/4 at 126 beats a minute, to the sample.
  EXPECT_EQ(clip.frames(), static_cast<size_t>(std::llround(64 * 3 * 60.0 / 126 * clip.rate)));
  const size_t n = clip.frames(), local = static_cast<size_t>(clip.rate / 100);
  ASSERT_GT(n, 4 * local);
  for (const auto& x : clip.channels) {
    // The curvature across the seam (the last sample followed by the first) is no larger
    // than the music's own in the 10 ms either side of it: no step, no kink.
    auto at = [&](long i) { return x[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))]; };
    auto curve = [&](long i) { return std::abs(at(i - 1) - 2 * at(i) + at(i + 1)); };
    float around = 0;
    for (long i = 2; i < static_cast<long>(local); ++i)
      around = std::max({around, curve(i), curve(-i - 1)});
    EXPECT_LE(std::max(curve(-1), curve(0)), 2.0f * around + 1e-4f);
  }
  // Spectral continuity: whatever rings into the end still rings on at the start. From one
  // window to the next no third-octave band falls further across the seam than the piece's
  // bands fall from one window to the next almost anywhere else (the next section may start
  // louder or softer; a note or an echo cut off at the seam falls at once).
  const std::vector<float> mono = clip.mono();
  const size_t w = 4096;
  auto levels = [&](size_t start) {
    return audio::bandLevels(audio::frameSpectrum(mono, start, w), clip.rate);
  };
  auto fall = [](const std::vector<double>& from, const std::vector<double>& to) {
    const double loudest = *std::max_element(from.begin(), from.end());
    double worst = 0;
    for (size_t i = 0; i < from.size(); ++i)
      if (from[i] > loudest - 40) worst = std::max(worst, from[i] - to[i]);
    return worst;
  };
  const double seamFall = fall(levels(n - w), levels(0));
  std::vector<double> elsewhere;
  for (size_t s = 0; s + 2 * w <= n; s += w) elsewhere.push_back(fall(levels(s), levels(s + w)));
  std::sort(elsewhere.begin(), elsewhere.end());
  const double usual = elsewhere[elsewhere.size() * 98 / 100];
  EXPECT_LE(seamFall, usual) << "a band falls " << seamFall << " dB across the seam; 98 % of the "
                             << "piece's steps fall at most " << usual << " dB";
}

}  // namespace
