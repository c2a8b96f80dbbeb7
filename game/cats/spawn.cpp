// Visitor spawning: the spawn tick, the interval, the creation of a visitor and the moment a
// cat kind is discovered.
#include <cstdint>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/assert.h"
#include "engine/services/log.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"

namespace neko {

void GameScene::makeNekoUser(bool force) {
  if (tutorialFlg || tapBlocked(kWaitAllButTapLock)) return;
  if (raikyakuCnt < raikyakuSpd && !force) {
    raikyakuCnt += 1;
    return;
  }
  raikyakuCnt = 0;
  spawnNeko(getNekoKind());
}

uint64_t GameScene::quietSpawnTicks() const {
  if (tutorialFlg || tapBlocked(kWaitAllButTapLock)) return engine::act::kQuietForever;
  return raikyakuCnt < raikyakuSpd ? static_cast<uint64_t>(raikyakuSpd - raikyakuCnt) : 0;
}

void GameScene::skipQuietSpawnTicks(uint64_t n) {
  if (tutorialFlg || tapBlocked(kWaitAllButTapLock)) return;
  NEKO_ASSERT(n <= quietSpawnTicks(), "more quiet spawn ticks skipped than there are");
  raikyakuCnt += static_cast<int>(n);
}

void GameScene::spawnNeko(int k) {
  if (k < 0 || k >= kNekoKinds) {
    engine::logLine("game", "spawnNeko: no cat kind " + std::to_string(k));
    return;
  }
  const auto kind = static_cast<size_t>(k);
  if (nekoOn[kind] == 0) {
    nekoOn[kind] = 1;
    setNekoOn(k);
    // The new-cat window announces the kind; spawning waits for it through newNekoWinOpen.
    // A kind found while the window shows waits in the queue for its turn.
    if (newNekoWinOpen) {
      newNekoQueue[kind] = true;
    } else {
      newNekoWinOpen = true;
      openNewNekoWin(k);
    }
  }

  std::unique_ptr<engine::Armature> cat = engine::Armature::create("Zumiro_" + std::to_string(k));
  cat->play("Normal_Right_" + std::to_string(k));
  cat->setPosition(getPos(-1, 12));
  // Slots cycle 0..9; the slot is the visitor's tag.
  NEKO_ASSERT(nekoSlotNo >= 0 && nekoSlotNo < kNekoSlots, "the slots cycle 0..9");
  const int slot = (nekoSlotNo >= 0 && nekoSlotNo < kNekoSlots) ? nekoSlotNo : 0;
  engine::Armature* neko = addChild(std::move(cat), z::kVisitor, slot);
  nekoSikakeExp[static_cast<size_t>(slot)] = 0;
  ledger.visitorScares[static_cast<size_t>(slot)] = {};
  nekoSlotNo = slot <= 8 ? slot + 1 : 0;
  moveNeko(neko, k);
}

int GameScene::getRaikyakuSpd() const { return 250 - raikyakuSpdUp - hyobanLevel; }

}  // namespace neko
