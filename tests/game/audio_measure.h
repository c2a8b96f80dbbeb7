#pragma once
// Measurements of decoded sounds, as a player's ear and a phone's speaker take them:
// integrated loudness (EBU R128, the asset generator's own measure), the share of the energy
// above a frequency and the loss through a small speaker's high-pass, a band profile to tell
// spectra apart, the level of the last milliseconds and the seam of a loop.
#include <optional>
#include <string>
#include <vector>

namespace audio {

struct Clip {
  int rate = 0;
  std::vector<std::vector<float>> channels;  // each the same length
  size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
  // The channels averaged: what spectral measures look at.
  std::vector<float> mono() const;
};

// Decodes an Ogg Vorbis file whole; nullopt if it cannot be read.
std::optional<Clip> decodeOgg(const std::string& path);

// Integrated loudness in LUFS (BS.1770 K-weighting, 400 ms blocks, absolute and relative
// gates). A clip shorter than one block is measured as one block of its own length.
double integratedLoudness(const Clip& clip);

// The power spectrum of a whole signal, Welch's way (Hann frames of `frame` samples, half
// overlapping, the signal padded so every sample counts once). A spectrum of frame size n
// has n / 2 + 1 bins; bin k is k * rate / n Hz.
std::vector<double> powerSpectrum(const std::vector<float>& x, size_t frame = 32768);
// The power spectrum of one Hann-windowed frame of `n` samples of `x` from `start`.
std::vector<double> frameSpectrum(const std::vector<float>& x, size_t start, size_t n);

// Share (0..1) of the spectrum's energy at and above `hz`.
double energyShareAbove(const std::vector<double>& spectrum, int rate, double hz);

// Energy lost (dB, >= 0) through a fourth-order Butterworth high-pass at `hz`: how much
// quieter a sound gets on a speaker that reproduces nothing below it.
double highPassLossDb(const std::vector<float>& x, int rate, double hz);

// Level (dB, of the spectrum's own scale) of each third-octave band from 100 Hz to 12.8 kHz.
std::vector<double> bandLevels(const std::vector<double>& spectrum, int rate);
// The same relative to the whole spectrum, floored at -60 dB: the colour of a sound.
std::vector<double> bandProfile(const std::vector<double>& spectrum, int rate);
// Root-mean-square difference (dB) of two band profiles.
double profileDistance(const std::vector<double>& a, const std::vector<double>& b);

// Peak (dBFS) of the samples from `from` to `to` seconds before the end, every channel.
double peakDbBeforeEnd(const Clip& clip, double from, double to);
// The largest drop (dB) from one 5-ms window's RMS to the next in the last `seconds`,
// counting only windows louder than `floorDb` dBFS: a sound cut off while loud drops by
// more than any fade does.
double largestDropDb(const Clip& clip, double seconds, double floorDb);
// Peak (dBFS) of the whole clip.
double peakDb(const Clip& clip);

// How a clip played in a loop sounds where its end runs into its start.
struct Seam {
  // The largest curvature |x[i-1] - 2 x[i] + x[i+1]| across the seam, and the largest in the
  // 10 ms either side of it (any channel): a step or a kink at the seam stands out.
  double curvature = 0, curvatureAround = 0;
  // The most any third-octave band within 40 dB of the loudest falls from the 4096 samples
  // before the seam to the 4096 after it, and the same fall from one window to the next that
  // 98 % of the clip's steps stay within: a note or an echo cut off at the seam falls at once.
  double fallDb = 0, usualFallDb = 0;
};
Seam measureSeam(const Clip& clip);

}  // namespace audio
