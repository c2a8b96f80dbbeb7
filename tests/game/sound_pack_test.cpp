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
#include <numbers>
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
  std::vector<std::string> names = {neko::asset::kSoundButton,  neko::asset::kSoundPage,
                                    neko::asset::kSoundMoney,   neko::asset::kSoundLevelup,
                                    neko::asset::kSoundPowerup, neko::asset::kSoundNew,
                                    neko::asset::kSoundKya,     neko::asset::kSoundGu1};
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

void expectSeamless(const audio::Clip& clip) {
  const audio::Seam seam = audio::measureSeam(clip);
  EXPECT_LE(seam.curvature, 2 * seam.curvatureAround + 1e-4)
      << "a click where the loop restarts: curvature " << seam.curvature << " against "
      << seam.curvatureAround << " around it";
  EXPECT_LE(seam.fallDb, seam.usualFallDb)
      << "a band falls " << seam.fallDb << " dB where the loop restarts; the piece's steps fall "
      << seam.usualFallDb << " dB";
}

TEST(SoundPackTest, TheMusicLoopsWithoutASeam) {
  const audio::Clip& clip = get(neko::asset::kMusic).clip;
  ASSERT_EQ(clip.channels.size(), 2u);
  // 64 bars of 3/4 at 126 beats a minute, to the sample.
  EXPECT_EQ(clip.frames(), static_cast<size_t>(std::llround(64 * 3 * 60.0 / 126 * clip.rate)));
  expectSeamless(clip);
}

// The seam measures on loops made to fail: a tone whose phase jumps where the loop restarts,
// and a held note that should ring on into the start but stops dead at the seam.
TEST(SoundPackTest, SeamMeasuresCatchAClickAndACutOffNote) {
  constexpr int kRate = 44100;
  constexpr double kSeconds = 6;
  const auto n = static_cast<size_t>(kSeconds * kRate);
  auto clipOf = [&](auto sample) {
    audio::Clip c;
    c.rate = kRate;
    c.channels.assign(1, std::vector<float>(n));
    for (size_t i = 0; i < n; ++i)
      c.channels[0][i] = static_cast<float>(sample(static_cast<double>(i) / kRate));
    return c;
  };
  auto sine = [](double f, double t) { return std::sin(2 * std::numbers::pi * f * t); };
  // 440 whole cycles a second: seamless. 440.25: the wave restarts a cycle and a half off.
  const audio::Seam whole =
      audio::measureSeam(clipOf([&](double t) { return 0.3 * sine(440, t); }));
  const audio::Seam off =
      audio::measureSeam(clipOf([&](double t) { return 0.3 * sine(440.25, t); }));
  EXPECT_LE(whole.curvature, 2 * whole.curvatureAround + 1e-4);
  EXPECT_GT(off.curvature, 2 * off.curvatureAround + 1e-4);
  // A soft bed, a bell struck softly every half second, and over the last second a held note
  // whose half-second release either wraps round to the start or is lost.
  auto piece = [&](double t, bool wrapped) {
    double v = 0.05 * sine(220, t) + 0.01 * sine(3000, t);
    for (double strike = 0; strike < kSeconds; strike += 0.5) {
      if (t < strike) continue;
      const double attack = std::min(1.0, (t - strike) / 0.02);
      v += 0.1 * attack * std::exp(-(t - strike) * 3) * sine(1320, t - strike);
    }
    auto held = [&](double u) {  // from 5 s to the end, then a release of 0.5 s
      if (u < kSeconds - 1) return 0.0;
      const double attack = std::min(1.0, (u - (kSeconds - 1)) / 0.02);
      const double release = u < kSeconds ? 1.0 : std::max(0.0, 1 - (u - kSeconds) / 0.5);
      return 0.3 * attack * release * sine(1760, u);
    };
    return v + held(t) + (wrapped ? held(t + kSeconds) : 0.0);
  };
  const audio::Seam wrapped = audio::measureSeam(clipOf([&](double t) { return piece(t, true); }));
  const audio::Seam cut = audio::measureSeam(clipOf([&](double t) { return piece(t, false); }));
  EXPECT_LE(wrapped.fallDb, wrapped.usualFallDb);
  EXPECT_GT(cut.fallDb, cut.usualFallDb);
}

}  // namespace
