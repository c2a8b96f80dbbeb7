// Sound effects.
#include "game/progress/sound.h"

#include "engine/core/director.h"
#include "engine/services/audio.h"
#include "game/data/common_item.h"

namespace neko {

// Plays the effect through the Director's audio unless soundFlg is exactly 1; any other value lets
// it sound.
void Sound::soundPlay(const std::string& path) const {
  if (CommonItem::sharedCommonItem().soundFlg == 1) return;
  engine::Director::getInstance().audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace neko
