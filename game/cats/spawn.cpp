// Visitor spawning: the spawn tick, the interval, the creation of a visitor and the moment a
// cat kind is discovered.
#include "game/cats/cats.h"

#include <cstdint>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/assert.h"
#include "engine/services/log.h"
#include "game/cats/cat_windows.h"
#include "game/progress/ledger.h"
#include "game/progress/money_exp.h"
#include "game/scene/draw_order.h"
#include "game/scene/geometry.h"
#include "game/scene/scene_flags.h"

namespace neko {

// The tour brings its own visitors; a window, a request or a flyer holds the others back.
bool Cats::spawnHeld() const {
  return c_.flags.tutorialFlg || c_.flags.tapBlocked(kWaitAllButTapLock);
}

void Cats::makeNekoUser(bool force) {
  if (spawnHeld()) return;
  if (raikyakuCnt < raikyakuSpd && !force) {
    raikyakuCnt += 1;
    return;
  }
  raikyakuCnt = 0;
  spawnNeko(getNekoKind());
}

uint64_t Cats::quietSpawnTicks() const {
  if (spawnHeld()) return engine::act::kQuietForever;
  return raikyakuCnt < raikyakuSpd ? static_cast<uint64_t>(raikyakuSpd - raikyakuCnt) : 0;
}

void Cats::skipQuietSpawnTicks(uint64_t n) {
  if (spawnHeld()) return;
  NEKO_ASSERT(n <= quietSpawnTicks(), "more quiet spawn ticks skipped than there are");
  raikyakuCnt += static_cast<int>(n);
}

void Cats::spawnNeko(int k) {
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
    if (c_.flags.newNekoWinOpen) {
      c_.windows.newNekoQueue[kind] = true;
    } else {
      c_.flags.newNekoWinOpen = true;
      c_.windows.openNewNekoWin(k);
    }
  }

  std::unique_ptr<engine::Armature> cat = engine::Armature::create("Zumiro_" + std::to_string(k));
  cat->play("Normal_Right_" + std::to_string(k));
  cat->setPosition(c_.geometry.getPos(-1, 12));
  // Slots cycle 0..9; the slot is the visitor's tag.
  NEKO_ASSERT(nekoSlotNo >= 0 && nekoSlotNo < kNekoSlots, "the slots cycle 0..9");
  const int slot = (nekoSlotNo >= 0 && nekoSlotNo < kNekoSlots) ? nekoSlotNo : 0;
  engine::Armature* neko = c_.scene.addChild(std::move(cat), z::kVisitor, slot);
  nekoSikakeExp[static_cast<size_t>(slot)] = 0;
  c_.ledger.visitorScares[static_cast<size_t>(slot)] = {};
  nekoSlotNo = slot <= 8 ? slot + 1 : 0;
  moveNeko(neko, k);
}

int Cats::getRaikyakuSpd() const { return 250 - raikyakuSpdUp - c_.moneyExp.hyobanLevel; }

}  // namespace neko
