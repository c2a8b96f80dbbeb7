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
  if (flags.tutorialFlg || flags.tapBlocked(kWaitAllButTapLock)) return;
  if (cats.raikyakuCnt < cats.raikyakuSpd && !force) {
    cats.raikyakuCnt += 1;
    return;
  }
  cats.raikyakuCnt = 0;
  spawnNeko(getNekoKind());
}

uint64_t GameScene::quietSpawnTicks() const {
  if (flags.tutorialFlg || flags.tapBlocked(kWaitAllButTapLock)) return engine::act::kQuietForever;
  return cats.raikyakuCnt < cats.raikyakuSpd
             ? static_cast<uint64_t>(cats.raikyakuSpd - cats.raikyakuCnt)
             : 0;
}

void GameScene::skipQuietSpawnTicks(uint64_t n) {
  if (flags.tutorialFlg || flags.tapBlocked(kWaitAllButTapLock)) return;
  NEKO_ASSERT(n <= quietSpawnTicks(), "more quiet spawn ticks skipped than there are");
  cats.raikyakuCnt += static_cast<int>(n);
}

void GameScene::spawnNeko(int k) {
  if (k < 0 || k >= kNekoKinds) {
    engine::logLine("game", "spawnNeko: no cat kind " + std::to_string(k));
    return;
  }
  const auto kind = static_cast<size_t>(k);
  if (cats.nekoOn[kind] == 0) {
    cats.nekoOn[kind] = 1;
    setNekoOn(k);
    // The new-cat window announces the kind; spawning waits for it through newNekoWinOpen.
    // A kind found while the window shows waits in the queue for its turn.
    if (flags.newNekoWinOpen) {
      cats.newNekoQueue[kind] = true;
    } else {
      flags.newNekoWinOpen = true;
      openNewNekoWin(k);
    }
  }

  std::unique_ptr<engine::Armature> cat = engine::Armature::create("Zumiro_" + std::to_string(k));
  cat->play("Normal_Right_" + std::to_string(k));
  cat->setPosition(geometry.getPos(-1, 12));
  // Slots cycle 0..9; the slot is the visitor's tag.
  NEKO_ASSERT(cats.nekoSlotNo >= 0 && cats.nekoSlotNo < kNekoSlots, "the slots cycle 0..9");
  const int slot = (cats.nekoSlotNo >= 0 && cats.nekoSlotNo < kNekoSlots) ? cats.nekoSlotNo : 0;
  engine::Armature* neko = addChild(std::move(cat), z::kVisitor, slot);
  cats.nekoSikakeExp[static_cast<size_t>(slot)] = 0;
  ledger.visitorScares[static_cast<size_t>(slot)] = {};
  cats.nekoSlotNo = slot <= 8 ? slot + 1 : 0;
  moveNeko(neko, k);
}

int GameScene::getRaikyakuSpd() const { return 250 - cats.raikyakuSpdUp - moneyExp.hyobanLevel; }

}  // namespace neko
