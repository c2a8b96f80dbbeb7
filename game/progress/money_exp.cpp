// Money, EXP and the reputation level: the saved values, the EXP table, the EXP bonus of the
// owned decorations and signboards, and the one EXP-gain procedure.
#include "game/progress/money_exp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/cats/cats.h"
#include "game/data/assets.h"
#include "game/data/balance.h"
#include "game/data/describe.h"
#include "game/data/save_keys.h"
#include "game/items/items.h"
#include "game/progress/level_up_hooks.h"
#include "game/scene/hud.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

// The whole part of an EXP value as the store keeps it (toward zero, within int range).
int wholeExp(float exp) {
  if (!std::isfinite(exp)) return 0;
  return static_cast<int>(std::clamp(exp, static_cast<float>(INT32_MIN), 2147483520.0f));
}

}  // namespace

void MoneyExp::setMoney() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::kMoney, money);
  (void)store.flush();  // a failure is logged; the store keeps the values
}

void MoneyExp::addMoney(int amount) {
  // A saved amount above the cap is kept as read; a gain never lowers it.
  const int64_t cap = std::max<int64_t>(kMaxMoney, money);
  const int64_t sum = static_cast<int64_t>(money) + amount;
  money = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, cap));
  setMoney();
}

int MoneyExp::getPrice(int level) const { return level * balanceTables().feePerLevel; }

void MoneyExp::setExpTable() { expTable = balanceTables().expTable; }

float MoneyExp::expNeeded(int level) const {
  const int l = std::clamp(level, 1, kExpTableSize);
  return expTable[static_cast<size_t>(l - 1)];
}

float MoneyExp::expRatio() const {
  if (hyobanLevel >= kMaxLevel) return 1;
  const float need = expNeeded(hyobanLevel);
  // The bar never reaches outside its frame, whatever EXP holds.
  return need > 0 && std::isfinite(expPoint) ? std::clamp(expPoint / need, 0.0f, 1.0f) : 0;
}

void MoneyExp::setPlusExpPoint() {
  plusExpPoint = 0;
  for (size_t i = 0; i < c_.items.sousyokuFlg.size(); ++i) {
    if (c_.items.sousyokuFlg[i] == 1) plusExpPoint += sousyokuExp[i];
  }
  // Only the best signboard counts.
  if (c_.items.kanbanFlg[2] == 1) {
    plusExpPoint += kanbanExp[2];
  } else if (c_.items.kanbanFlg[1] == 1) {
    plusExpPoint += kanbanExp[1];
  } else if (c_.items.kanbanFlg[0] == 1) {
    plusExpPoint += kanbanExp[0];
  } else {
    plusExpPoint += 10;
  }
}

void MoneyExp::addExpPoint(float amount) {
  if (hyobanLevel >= kMaxLevel) return;  // the top level takes no more EXP
  if (!std::isfinite(amount)) {
    engine::logLine("game", "addExpPoint: ignoring a gain that is not a number");
    return;
  }
  if (hyobanLevel < 1) hyobanLevel = 1;  // the table starts at level 1
  engine::KeyValueStore& store = engine::Director::getInstance().store();

  expPoint += amount;
  if (c_.hud.expBar != nullptr) {
    const engine::Size size = c_.hud.expBar->getContentSize();
    makeNumAnimation(c_.scene, wholeExp(amount), 0, c_.hud.expBar->getPositionX() + size.width / 2,
                     c_.hud.expBar->getPositionY() + size.height / 2, 1);
  }

  if (expNeeded(hyobanLevel) <= expPoint) {
    oldHyobanLevel = hyobanLevel;
    do {
      expPoint -= expNeeded(hyobanLevel);
      hyobanLevel += 1;
    } while (hyobanLevel < kMaxLevel && expNeeded(hyobanLevel) <= expPoint);

    if (c_.hud.levelLabel != nullptr) c_.hud.levelLabel->setString(std::to_string(hyobanLevel));
    store.setIntegerForKey(key::kHyoban, hyobanLevel);
    (void)store.flush();  // a failure is logged; the store keeps the values

    entryPrice = getPrice(hyobanLevel);
    c_.cats.followLevel();

    if (c_.flags.windowOpen || c_.flags.newNekoWinOpen) {
      c_.flags.levelUpPending = true;
    } else {
      c_.levelUp.openLevelUp();
      if (c_.hud.manpukuBtn != nullptr) c_.hud.manpukuBtn->setTexture(asset::kButtonManpuku);
    }
  }

  if (hyobanLevel >= kMaxLevel) {
    store.setIntegerForKey(key::kExp, static_cast<int>(expTable.back()));
  } else {
    store.setIntegerForKey(key::kExp, wholeExp(expPoint));
  }
  (void)store.flush();  // a failure is logged; the store keeps the values
  if (c_.hud.expBar != nullptr) c_.hud.expBar->setScale(expRatio(), 1);
}

void MoneyExp::describe(nlohmann::json& out) const {
  NEKO_DESCRIBE(out, money, expPoint, hyobanLevel, expTable, plusExpPoint, oldHyobanLevel,
                entryPrice, sikakeExp, sousyokuExp, kanbanExp);
}

}  // namespace neko
