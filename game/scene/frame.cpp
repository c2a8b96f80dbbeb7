// The scene's clock: entry, exit and the per-frame callback.
#include "game/scene/game_scene.h"

namespace neko {

void GameScene::onEnter() {
  engine::Layer::onEnter();
  // The entry steps (input block, per-frame callback, spawn tick, tutorial start) come
  // with the game loop's issue.
}

void GameScene::onExit() {
  engine::Layer::onExit();
  unscheduleAllCallbacks();
  stopAllActions();
}

void GameScene::update(float /*dt*/) {
  // The resume step, the timers and the money roll come with the game loop's issue.
}

}  // namespace neko
