// Sound effects: every effect of the game plays through soundPlay.
#include "engine/core/director.h"
#include "engine/services/audio.h"
#include "game/data/common_item.h"
#include "game/scene/game_scene.h"

namespace neko {

void GameScene::soundPlay(const std::string& path) {
  if (CommonItem::sharedCommonItem().soundFlg == 1) return;
  engine::Director::getInstance().audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace neko
