// Decorations and signboards: their saved owned flags, their pictures on the board and the
// signboard's cell. Each owned decoration is drawn once per cell it covers; of the
// signboards only the best owned one stands on the board (tag 5000), or the plain board
// while none is owned.
#include "game/items/items.h"

#include <string>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/save_keys.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"

namespace neko {

namespace {

constexpr engine::Vec2 kLeftBottom{0, 0};

// The save key of item i of a house.
using KeyOf = std::string (*)(int stage, int i);

bool validIndex(int i, int count, const char* what) {
  if (i >= 0 && i < count) return true;
  engine::logLine("game", std::string(what) + ": no item " + std::to_string(i));
  return false;
}

// The saved owned flag of item i of `stage`, one of `count` kinds; 0 for no such kind.
int readOwned(const char* what, KeyOf keyOf, int stage, int i, int count) {
  if (!validIndex(i, count, what)) return 0;
  return engine::Director::getInstance().store().getIntegerForKey(keyOf(stage, i), 0);
}

// Saves item i of `stage` as owned; nothing for no such kind.
void writeOwned(const char* what, KeyOf keyOf, int stage, int i, int count) {
  if (!validIndex(i, count, what)) return;
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(keyOf(stage, i), 1);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

}  // namespace

int Items::getSousyokuInfo(int i) const {
  return readOwned("getSousyokuInfo", key::decorationOwned, c_.stageNo, i, kSousyokuKinds);
}

void Items::setSousyokuInfo(int i) {
  writeOwned("setSousyokuInfo", key::decorationOwned, c_.stageNo, i, kSousyokuKinds);
}

int Items::getKanbanInfo(int j) const {
  return readOwned("getKanbanInfo", key::signboardOwned, c_.stageNo, j, kKanbanKinds);
}

void Items::setKanbanInfo(int j) {
  writeOwned("setKanbanInfo", key::signboardOwned, c_.stageNo, j, kKanbanKinds);
}

void Items::setKanbanPos() {
  for (Cell& cell : kanbanCell) cell = {3, 11};
}

void Items::makeSousyoku(int i, int column, int row) {
  if (!validIndex(i, kSousyokuKinds, "makeSousyoku")) return;
  auto piece = engine::Sprite::create("Sousyoku/Sousyoku" + std::to_string(c_.stageNo) +
                                      std::to_string(i) + ".png");
  piece->setAnchorPoint(kLeftBottom);
  piece->setPosition(c_.geometry.getPosLeftBottom(column, row));
  c_.scene.addChild(std::move(piece), z::kSousyoku);
}

void Items::makeKanban(int column, int row) {
  std::string picture;
  for (int j = kKanbanKinds - 1; j >= 0; --j) {
    if (kanbanFlg[static_cast<size_t>(j)] == 1) {
      picture = std::to_string(j + 1);
      break;
    }
  }
  if (picture.empty()) picture = "0";  // the plain board while none is owned
  // Never two boards: the one on show makes way.
  if (c_.scene.getChildByTag(kTagKanban) != nullptr) c_.scene.removeChildByTag(kTagKanban);
  auto board =
      engine::Sprite::create("Sousyoku/Kanban" + std::to_string(c_.stageNo) + picture + ".png");
  board->setAnchorPoint(kLeftBottom);
  board->setPosition(c_.geometry.getPosLeftBottom(column, row));
  c_.scene.addChild(std::move(board), z::kSousyoku, kTagKanban);
}

}  // namespace neko
