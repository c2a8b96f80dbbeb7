// Touch input on the board: the full-stomach button, the gimmicks, the sound switch, the
// banner and the tutorial's touches.
#include "engine/core/touch.h"
#include "game/scene/game_scene.h"

namespace neko {

// The routing comes with the board's handlers (the game loop's issue).
void GameScene::onTouchesBegan(const std::vector<engine::Touch*>& /*touches*/) {}

// Moving touches do nothing.
void GameScene::onTouchesMoved(const std::vector<engine::Touch*>& /*touches*/) {}

// The routing comes with the board's handlers (the game loop's issue).
void GameScene::onTouchesEnded(const std::vector<engine::Touch*>& /*touches*/) {}

}  // namespace neko
