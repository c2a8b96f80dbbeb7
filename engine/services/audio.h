#pragma once
// Background music and sound effects. The headless platform records every call; the window
// platform plays through SDL_mixer. After end() nothing plays and isBackgroundMusicPlaying() is
// false; a later preload or play starts audio again.
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  virtual void preloadBackgroundMusic(const std::string& path) = 0;
  virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  virtual float getBackgroundMusicVolume() const = 0;
  virtual void preloadEffect(const std::string& path) = 0;
  virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                              float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual float getEffectsVolume() const = 0;
  virtual void end() = 0;
};

// Plays nothing; keeps the state a player would hear and records each call as an event.
std::unique_ptr<AudioEngine> makeRecordingAudio();

}  // namespace engine
