// The walk: one moveNeko call per cell. Each call looks at the cell the visitor stands on,
// runs the step's action sequence (plain cell, reception stop, scare, scare with a dash, or
// the exit) and ends it with the call for the next cell.
#include "game/cats/cats.h"

#include <algorithm>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/assert.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "game/data/assets.h"
#include "game/items/items.h"
#include "game/progress/ledger.h"
#include "game/progress/money_exp.h"
#include "game/progress/sound.h"
#include "game/progress/tour.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/geometry.h"
#include "game/scene/house_layout.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

// The first cell of the list equal to `cell` (two ints compared as such: std::array's own
// equality calls memcmp, which a visitor's step pays for over every cell of the route).
template <class List>
auto findCell(List& list, const Cell& cell) {
  return std::find_if(list.begin(), list.end(),
                      [&cell](const Cell& c) { return c[0] == cell[0] && c[1] == cell[1]; });
}

constexpr double kWalkTime = 1.4;  // one cell
constexpr double kDashTime = 2.8;  // four cells at twice the speed
constexpr int kDashCells = 4;
constexpr double kFeeDelay = 0.5;  // the fee is paid this long after reaching the stop
constexpr double kStopTime = 1.5;  // standing at the reception stop
constexpr double kStartleDelay = 0.15;
constexpr double kStartleTime = 1.0;
constexpr double kTourPageAfterScare = 0.8;

// The direction's text in movement names; an unknown code gives no text.
const char* dirText(int dir) {
  switch (dir) {
    case kDirUp: return "_Up_";
    case kDirRight: return "_Right_";
    case kDirDown: return "_Down_";
    case kDirLeft: return "_Left_";
    default: return "";
  }
}

// The poses of the walk's movement names, in the order of WalkNames.
constexpr const char* kPoses[] = {"Normal", "Bibiri", "Bikkuri"};

}  // namespace

const std::string& Cats::walkMovementName(int pose, int dir, int kind) {
  NEKO_ASSERT(pose >= kPoseNormal && pose <= kPoseBikkuri, "a walk pose is one of the three");
  // Direction codes 0..3, anything else (no text) last.
  const int d = dir >= kDirUp && dir <= kDirLeft ? dir : 4;
  auto build = [](int p, int dc, int k) {
    return std::string(kPoses[p]) + dirText(dc) + std::to_string(k);
  };
  if (walkNames_.empty()) {
    // Every kind's names at once, on the first walk: later cells build none.
    for (int k = 0; k < kNekoKinds; ++k) {
      WalkNames& names = walkNames_[k];
      for (int p = 0; p < 3; ++p) {
        for (int dc = 0; dc <= 4; ++dc) names[static_cast<size_t>(p * 5 + dc)] = build(p, dc, k);
      }
    }
  }
  auto it = walkNames_.find(kind);
  if (it == walkNames_.end()) it = walkNames_.emplace(kind, WalkNames{}).first;  // a kind outside
  std::string& name = it->second[static_cast<size_t>(pose * 5 + d)];
  if (name.empty()) name = build(pose, dir, kind);
  return name;
}

namespace act = engine::act;

// What the cell a visitor stands on asks of it (the steps of moveNeko below).
struct Cats::WalkStep {
  int direction = -1;  // the facing a turn cell gives, or -1
  engine::Vec2 target;
  double walkTime = kWalkTime;
  int pose = kPoseBibiri;
  bool scare = false;
  bool dash = false;
  bool exit = false;
  bool receptionStop = false;
  int slot = 0;       // the gimmick that scares
  int changeDir = 0;  // the facing after the reception stop
};

// Steps 1 to 6: the cell, the gimmick and dash on it, the place on the route and a turn.
// False for a cell off the route.
bool Cats::planWalkStep(const engine::Armature& neko, WalkStep& step) const {
  // 1. The cell the visitor stands on (it always stands on a cell centre).
  const Cell cell{c_.geometry.getPosX(neko.getPositionX()),
                  c_.geometry.getPosY(neko.getPositionY())};

  // 2. Defaults.
  step.target = c_.geometry.getPos(0, 0);

  // 3. A fed gimmick on this cell (a later slot wins).
  for (int i = 0; i < kSikakeSlots; ++i) {
    const auto s = static_cast<size_t>(i);
    if (c_.items.sikakeCell[s] == cell && c_.items.sikakeFlg[s] == 1 &&
        c_.items.sikakeFull[s] >= 1) {
      step.scare = true;
      step.slot = i;
    }
  }

  // 4. A dash cell.
  step.dash = findCell(c_.house.dushCell, cell) != c_.house.dushCell.end();

  // 5. The place on the route.
  const auto onRoute = findCell(c_.house.rootCell, cell);
  if (onRoute == c_.house.rootCell.end()) {
    // Only a visitor moved off the route by something else than its walk lands here.
    engine::logLine("neko", "a visitor stands off the route at (" + std::to_string(cell[0]) + ", " +
                                std::to_string(cell[1]) + "); it leaves the house");
    return false;
  }
  const auto j = static_cast<size_t>(onRoute - c_.house.rootCell.begin());
  const size_t last = c_.house.rootCell.size() - 1;
  const auto stage = static_cast<size_t>(c_.stageNo);
  const int changeIdx = stage < c_.house.animeChgIdx.size() ? c_.house.animeChgIdx[stage] : 1;
  step.changeDir = stage < c_.house.animeChgDir.size() ? c_.house.animeChgDir[stage] : kDirUp;
  if (j == last) {
    step.exit = true;
  } else if (step.scare && step.dash) {
    // A dash never runs past the last cell of the route.
    const Cell& to = c_.house.rootCell[std::min(j + kDashCells, last)];
    step.target = c_.geometry.getPos(to[0], to[1]);
    step.walkTime = kDashTime;
  } else {
    const Cell& to = c_.house.rootCell[j + 1];
    step.target = c_.geometry.getPos(to[0], to[1]);
    const auto jj = static_cast<int>(j);
    if (jj <= changeIdx) step.pose = kPoseNormal;
    if (jj == changeIdx) step.receptionStop = true;
  }

  // 6. A turn cell.
  const auto turn = findCell(c_.house.turnCell, cell);
  if (turn != c_.house.turnCell.end()) {
    const auto t = static_cast<size_t>(turn - c_.house.turnCell.begin());
    if (t < c_.house.turnDir.size()) step.direction = c_.house.turnDir[t];
  }
  return true;
}

// The gimmick of `slot` plays its scare, loses fullness (saved) and, emptied, goes hungry
// after its delay unless it is fed meanwhile.
void Cats::gimmickScares(int slot) {
  const auto i = static_cast<size_t>(slot);
  const std::string gimmickNo = std::to_string(c_.stageNo) + std::to_string(slot);
  auto* gimmick = dynamic_cast<engine::Armature*>(c_.scene.getChildByTag(kTagSikake + slot));
  if (gimmick == nullptr) return;
  gimmick->play("AnimeS" + gimmickNo);
  std::string& sound = sikakeSoundPath_[i];
  if (sound.empty()) sound = asset::kSoundSikakePrefix + std::to_string(slot) + c_.sound.soundExt;
  if (!c_.flags.dougaPlaying) c_.sound.soundPlay(sound);
  c_.items.sikakeFull[i] -= c_.items.sikakeFullCost[i];
  if (c_.items.sikakeFull[i] < 1) c_.items.sikakeFull[i] = 0;
  c_.items.setKuhukuInfo(slot, c_.items.sikakeFull[i]);
  if (c_.items.sikakeFull[i] >= 1) return;
  c_.scene.runAction(act::sequence(
      act::delay(c_.items.sikakeHungryDelay[i]), act::call([this, slot, gimmickNo] {
        // Feeding during the wait keeps the gimmick from going hungry.
        if (c_.items.sikakeFull[static_cast<size_t>(slot)] >= 1) return;
        if (auto* hungry =
                dynamic_cast<engine::Armature*>(c_.scene.getChildByTag(kTagSikake + slot))) {
          hungry->play("AnimeK" + gimmickNo);
        }
        if (!c_.flags.dougaPlaying) c_.sound.soundPlay(asset::kSoundGu1);
      })));
}

// 7a. The scare: the gimmick acts, the visitor collects its EXP, is startled, then walks (or
// dashes) on.
void Cats::walkScared(engine::Armature* neko, int kind, const WalkStep& step, size_t visitorSlot) {
  const auto i = static_cast<size_t>(step.slot);
  gimmickScares(step.slot);
  nekoSikakeExp[visitorSlot] += c_.moneyExp.sikakeExp[i];
  c_.ledger.visitorScares[visitorSlot][i] += c_.moneyExp.sikakeExp[i];

  // Names kept by the cats: the closures hold them without copying.
  const std::string* startled = &walkMovementName(kPoseBikkuri, c_.items.sikakeDir[i], kind);
  const std::string* after = &walkMovementName(step.pose, c_.items.sikakeAfterDir[i], kind);
  auto startle = act::call([this, neko, startled] {
    neko->play(*startled);
    if (!c_.flags.dougaPlaying) c_.sound.soundPlay(asset::kSoundKya);
  });
  if (step.dash) {
    const std::string k = std::to_string(kind);
    neko->runAction(
        act::sequence(act::delay(kStartleDelay), std::move(startle), act::delay(kStartleTime),
                      act::call([neko, k] { neko->play("Dush_" + k); }),
                      act::moveTo(step.walkTime, step.target), act::call([this, neko, kind, after] {
                        neko->play(*after);
                        moveNeko(neko, kind);
                      })));
    return;
  }
  neko->runAction(act::sequence(
      act::delay(kStartleDelay), std::move(startle), act::delay(kStartleTime),
      act::call([neko, after] { neko->play(*after); }), act::moveTo(step.walkTime, step.target),
      act::call([this, neko, kind] { moveNeko(neko, kind); })));
  // The tour waits for this scare (its step 17), then shows its next page.
  if (c_.flags.tutorialFlg && c_.tour.tutorialStep == tour::kSecondVisitor) {
    c_.tour.tutorialStep += 1;
    c_.scene.runAction(act::sequence(act::delay(kTourPageAfterScare), act::call([this] {
                                       c_.tour.openTutorialWin();
                                       c_.tour.tutorialStep += 1;
                                     })));
  }
}

// 7b. The leaving: the visit's EXP (below the top level) and the visitor goes.
void Cats::leaveHouse(engine::Armature* neko, int kind, size_t visitorSlot) {
  if (c_.moneyExp.hyobanLevel < kMaxLevel) {
    const auto kindNo = static_cast<size_t>(std::clamp(kind, 0, kNekoKinds - 1));
    Ledger& ledger = c_.ledger;
    ledger.expCats[static_cast<size_t>(std::clamp(nekoRare[kindNo], 1, 5) - 1)] += nekoExp[kindNo];
    for (size_t s = 0; s < ledger.expScares.size(); ++s)
      ledger.expScares[s] += ledger.visitorScares[visitorSlot][s];
    ledger.expBonus += c_.moneyExp.plusExpPoint;
    c_.moneyExp.addExpPoint(c_.moneyExp.plusExpPoint + nekoSikakeExp[visitorSlot] +
                            nekoExp[kindNo]);
  }
  neko->removeFromParent();
}

// 7c. The reception stop: the fee is paid after a moment, and the visitor turns up the
// corridor in the scared pose.
void Cats::stopAtReception(engine::Armature* neko, int kind, const WalkStep& step) {
  c_.scene.runAction(act::sequence(
      act::delay(kFeeDelay), act::call([this] {
        if (c_.items.uketukeSprite != nullptr) {
          const engine::Size size = c_.items.uketukeSprite->getContentSize();
          makeNumAnimation(c_.scene, c_.moneyExp.entryPrice, 0,
                           c_.items.uketukeSprite->getPositionX() + size.width / 2,
                           c_.items.uketukeSprite->getPositionY() + size.height, 0);
        }
        c_.ledger.moneyFees += c_.moneyExp.entryPrice;
        c_.moneyExp.addMoney(c_.moneyExp.entryPrice);  // saturates at the money cap and saves
        if (!c_.flags.dougaPlaying) c_.sound.soundPlay(asset::kSoundMoney);
      })));
  const std::string* scared = &walkMovementName(kPoseBibiri, step.changeDir, kind);
  neko->runAction(act::sequence(act::delay(kStopTime),
                                act::call([neko, scared] { neko->play(*scared); }),
                                act::moveTo(step.walkTime, step.target),
                                act::call([this, neko, kind] { moveNeko(neko, kind); })));
}

void Cats::moveNeko(engine::Armature* neko, int kind) {
  if (neko == nullptr) return;
  WalkStep step;
  if (!planWalkStep(*neko, step)) {
    neko->removeFromParent();
    return;
  }
  const int tag = neko->getTag();
  const auto visitorSlot = static_cast<size_t>(tag >= 0 && tag < kNekoSlots ? tag : 0);

  // 7. Scare, exit or walk.
  if (step.scare) {
    walkScared(neko, kind, step, visitorSlot);
    return;
  }
  if (step.exit) {
    leaveHouse(neko, kind, visitorSlot);
    return;
  }
  if (step.direction >= 0 && !step.receptionStop) {
    neko->play(walkMovementName(step.pose, step.direction, kind));
  }
  if (step.receptionStop) {
    stopAtReception(neko, kind, step);
    return;
  }
  neko->runAction(act::sequence(act::moveTo(step.walkTime, step.target),
                                act::call([this, neko, kind] { moveNeko(neko, kind); })));
}

}  // namespace neko
