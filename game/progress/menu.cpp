// The menu window. Its window, buttons and sound switch are still to come; until then
// opening and closing it do nothing, so the shop can already return to it.
#include "game/scene/game_scene.h"

namespace neko {

void GameScene::openMenu() {}

void GameScene::closeMenu() {}

}  // namespace neko
