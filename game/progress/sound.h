#pragma once
// Sound effects: every effect of the game plays through soundPlay, which does nothing while
// the sound switch (CommonItem's soundFlg) is off.
#include <string>

namespace neko {

struct Sound {
  std::string soundExt;  // the music files' extension on this platform

  // Plays one sound effect unless the sound is switched off.
  void soundPlay(const std::string& path) const;
};

}  // namespace neko
