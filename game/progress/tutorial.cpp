// The first-run tour. Its pages, arrow and step table are still to come; until then the
// tour's entry points do nothing, so every handler can already hand taps to it.
#include "game/scene/game_scene.h"

namespace neko {

void GameScene::openTutorialWin() {}

void GameScene::mainTutorial() {}

}  // namespace neko
