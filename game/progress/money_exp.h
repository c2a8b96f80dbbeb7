#pragma once
// Money, EXP and the reputation level: the saved values, the EXP table, the EXP bonus of the
// owned decorations and signboards, and the one EXP-gain procedure. Built by the scene with
// what it touches; a level reached tells the others through its Context.
#include <array>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"
#include "game/data/limits.h"

namespace neko {

struct Hud;
class Items;
struct SceneFlags;
class LevelUpHooks;

class MoneyExp {
 public:
  struct Context {
    engine::Node& scene;  // the node tree: the gain's floating number goes here
    const Hud& hud;       // the level label, the EXP bar and the full-stomach button
    SceneFlags& flags;    // a window on show makes a new level wait (levelUpPending)
    const Items& items;   // the owned decorations and signboards, for the EXP bonus
    LevelUpHooks& levelUp;
    std::function<void()> levelReached;  // the visitors follow the new level
  };

  explicit MoneyExp(Context context) : c_(std::move(context)) {}
  MoneyExp(const MoneyExp&) = delete;
  MoneyExp& operator=(const MoneyExp&) = delete;

  static constexpr int kMaxMoney = 999999999;  // every money gain stops here

  // Saves money as "MONEY".
  void setMoney();
  // Adds a gain to money, capped at 999,999,999 (never above it through a gain, never
  // overflowing), then saves it with setMoney.
  void addMoney(int amount);
  // The entry fee at `level`.
  int getPrice(int level) const;
  void setExpTable();
  // The EXP needed to leave `level` (expTable[level - 1]); the level is brought into 1..98
  // first, so this never reads outside the table. Level 99 has no entry: callers test it.
  float expNeeded(int level) const;
  // The EXP bar's fill: expPoint / expNeeded(hyobanLevel), or 1 at level 99.
  float expRatio() const;
  // The EXP bonus of the owned decorations and the best owned signboard.
  void setPlusExpPoint();
  // The one EXP gain: the floating number, the levels passed (saved, the fee, the visitors,
  // the level-up now or after the window on show), the saved EXP and the bar.
  void addExpPoint(float amount);

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  int money = 0;
  float expPoint = 0;
  int hyobanLevel = 0;
  std::array<float, kExpTableSize> expTable{};
  float plusExpPoint = 0;  // EXP added to every visitor's
  int oldHyobanLevel = 0;  // the level before the last level-up
  int entryPrice = 0;      // the fee a visitor pays at the reception
  std::array<float, kSikakeSlots> sikakeExp{};
  std::array<float, kSousyokuKinds> sousyokuExp{};
  std::array<float, kKanbanKinds> kanbanExp{};

 private:
  Context c_;
};

}  // namespace neko
