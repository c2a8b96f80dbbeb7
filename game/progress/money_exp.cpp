// Money, EXP and the reputation level: the saved values, the EXP table, the EXP bonus of the
// owned decorations and signboards, and the one EXP-gain procedure.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/balance.h"
#include "game/data/save_keys.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

// The whole part of an EXP value as the store keeps it (toward zero, within int range).
int wholeExp(float exp) {
  if (!std::isfinite(exp)) return 0;
  return static_cast<int>(std::clamp(exp, static_cast<float>(INT32_MIN), 2147483520.0f));
}

}  // namespace

void GameScene::setMoney() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::kMoney, money);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

void GameScene::addMoney(int amount) {
  // A saved amount above the cap is kept as read; a gain never lowers it.
  const int64_t cap = std::max<int64_t>(kMaxMoney, money);
  const int64_t sum = static_cast<int64_t>(money) + amount;
  money = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, cap));
  setMoney();
}

int GameScene::getPrice(int level) const { return level * balanceTables().feePerLevel; }

void GameScene::setExpTable() { expTable = balanceTables().expTable; }

float GameScene::expNeeded(int level) const {
  const int l = std::clamp(level, 1, kExpTableSize);
  return expTable[static_cast<size_t>(l - 1)];
}

float GameScene::expRatio() const {
  if (hyobanLevel >= kMaxLevel) return 1;
  const float need = expNeeded(hyobanLevel);
  // The bar never reaches outside its frame, whatever EXP holds.
  return need > 0 && std::isfinite(expPoint) ? std::clamp(expPoint / need, 0.0f, 1.0f) : 0;
}

void GameScene::setPlusExpPoint() {
  plusExpPoint = 0;
  for (size_t i = 0; i < items.sousyokuFlg.size(); ++i) {
    if (items.sousyokuFlg[i] == 1) plusExpPoint += sousyokuExp[i];
  }
  // Only the best signboard counts.
  if (items.kanbanFlg[2] == 1) {
    plusExpPoint += kanbanExp[2];
  } else if (items.kanbanFlg[1] == 1) {
    plusExpPoint += kanbanExp[1];
  } else if (items.kanbanFlg[0] == 1) {
    plusExpPoint += kanbanExp[0];
  } else {
    plusExpPoint += 10;
  }
}

void GameScene::addExpPoint(float amount) {
  if (hyobanLevel >= kMaxLevel) return;  // the top level takes no more EXP
  if (!std::isfinite(amount)) {
    engine::logLine("game", "addExpPoint: ignoring a gain that is not a number");
    return;
  }
  if (hyobanLevel < 1) hyobanLevel = 1;  // the table starts at level 1
  engine::KeyValueStore& store = engine::Director::getInstance().store();

  expPoint += amount;
  if (hud.expBar != nullptr) {
    const engine::Size size = hud.expBar->getContentSize();
    makeNumAnimation(wholeExp(amount), 0, hud.expBar->getPositionX() + size.width / 2,
                     hud.expBar->getPositionY() + size.height / 2, 1);
  }

  if (expNeeded(hyobanLevel) <= expPoint) {
    oldHyobanLevel = hyobanLevel;
    do {
      expPoint -= expNeeded(hyobanLevel);
      hyobanLevel += 1;
    } while (hyobanLevel < kMaxLevel && expNeeded(hyobanLevel) <= expPoint);

    if (hud.levelLabel != nullptr) hud.levelLabel->setString(std::to_string(hyobanLevel));
    store.setIntegerForKey(key::kHyoban, hyobanLevel);
    (void)store.flush();  // a failure is logged; the store keeps the values

    entryPrice = getPrice(hyobanLevel);
    cats.raikyakuSpd = getRaikyakuSpd();
    setNekoRareHosei();

    if (flags.windowOpen || flags.newNekoWinOpen) {
      flags.levelUpPending = true;
    } else {
      openLevelUp();
      if (hud.manpukuBtn != nullptr) hud.manpukuBtn->setTexture(asset::kButtonManpuku);
    }
  }

  if (hyobanLevel >= kMaxLevel) {
    store.setIntegerForKey(key::kExp, static_cast<int>(expTable.back()));
  } else {
    store.setIntegerForKey(key::kExp, wholeExp(expPoint));
  }
  (void)store.flush();  // a failure is logged; the store keeps the values
  if (hud.expBar != nullptr) hud.expBar->setScale(expRatio(), 1);
}

}  // namespace neko
