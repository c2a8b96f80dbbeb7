// Decorations and signboards: their saved owned flags, their pictures on the board and the
// signboard's cell. Each owned decoration is drawn once per cell it covers; of the
// signboards only the best owned one stands on the board (tag 5000), or the plain board
// while none is owned.
#include <string>

#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/save_keys.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

constexpr engine::Vec2 kLeftBottom{0, 0};

bool validIndex(int i, int count, const char* what) {
  if (i >= 0 && i < count) return true;
  engine::logLine("game", std::string(what) + ": no item " + std::to_string(i));
  return false;
}

int readOwned(const std::string& key) {
  return engine::Director::getInstance().store().getIntegerForKey(key, 0);
}

void writeOwned(const std::string& key) {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key, 1);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

}  // namespace

int GameScene::getSousyokuInfo(int i) {
  if (!validIndex(i, kSousyokuKinds, "getSousyokuInfo")) return 0;
  return readOwned(key::decorationOwned(stageNo, i));
}

void GameScene::setSousyokuInfo(int i) {
  if (!validIndex(i, kSousyokuKinds, "setSousyokuInfo")) return;
  writeOwned(key::decorationOwned(stageNo, i));
}

int GameScene::getKanbanInfo(int j) {
  if (!validIndex(j, kKanbanKinds, "getKanbanInfo")) return 0;
  return readOwned(key::signboardOwned(stageNo, j));
}

void GameScene::setKanbanInfo(int j) {
  if (!validIndex(j, kKanbanKinds, "setKanbanInfo")) return;
  writeOwned(key::signboardOwned(stageNo, j));
}

void GameScene::setKanbanPos() {
  for (Cell& cell : items.kanbanCell) cell = {3, 11};
}

void GameScene::makeSousyoku(int i, int column, int row) {
  if (!validIndex(i, kSousyokuKinds, "makeSousyoku")) return;
  auto piece = engine::Sprite::create("Sousyoku/Sousyoku" + std::to_string(stageNo) +
                                      std::to_string(i) + ".png");
  piece->setAnchorPoint(kLeftBottom);
  piece->setPosition(geometry.getPosLeftBottom(column, row));
  addChild(std::move(piece), z::kSousyoku);
}

void GameScene::makeKanban(int column, int row) {
  std::string picture;
  for (int j = kKanbanKinds - 1; j >= 0; --j) {
    if (items.kanbanFlg[static_cast<size_t>(j)] == 1) {
      picture = std::to_string(j + 1);
      break;
    }
  }
  if (picture.empty()) picture = "0";  // the plain board while none is owned
  // Never two boards: the one on show makes way.
  if (getChildByTag(kTagKanban) != nullptr) removeChildByTag(kTagKanban);
  auto board =
      engine::Sprite::create("Sousyoku/Kanban" + std::to_string(stageNo) + picture + ".png");
  board->setAnchorPoint(kLeftBottom);
  board->setPosition(geometry.getPosLeftBottom(column, row));
  addChild(std::move(board), z::kSousyoku, kTagKanban);
}

}  // namespace neko
