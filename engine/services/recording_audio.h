#pragma once
// The audio engine that plays nothing: it keeps the state a listener would hear (music
// playing, paused, volumes) and records every call as an event. The SDL backend falls back
// to it when no audio device opens.
#include <memory>
#include <string>

#include "engine/services/audio.h"

namespace engine {

class RecordingAudio : public AudioEngine {
 public:
  void preloadBackgroundMusic(const std::string& path) override;
  void playBackgroundMusic(const std::string& path, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  void preloadEffect(const std::string& path) override;
  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                      float gain) override;
  void setEffectsVolume(float volume) override;
  float getEffectsVolume() const override { return effectsVolume_; }
  void end() override;

  // The music last played (empty when none), and whether it is paused.
  const std::string& currentMusic() const { return musicPath_; }
  bool isMusicPaused() const { return paused_; }

 private:
  std::string musicPath_;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  unsigned nextEffectId_ = 1;
};

}  // namespace engine
