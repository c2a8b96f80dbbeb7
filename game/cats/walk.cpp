// The walk: one moveNeko call per cell. Each call looks at the cell the visitor stands on,
// runs the step's action sequence (plain cell, reception stop, scare, scare with a dash, or
// the exit) and ends it with the call for the next cell.
#include <algorithm>
#include <string>

#include "engine/core/action.h"
#include "engine/core/armature.h"
#include "engine/core/assert.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "game/data/assets.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/game_scene.h"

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

// The poses of the walk's movement names, in the order of Cats::WalkNames.
constexpr const char* kPoses[] = {"Normal", "Bibiri", "Bikkuri"};

}  // namespace

const std::string& GameScene::walkMovementName(int pose, int dir, int kind) {
  NEKO_ASSERT(pose >= kPoseNormal && pose <= kPoseBikkuri, "a walk pose is one of the three");
  // Direction codes 0..3, anything else (no text) last.
  const int d = dir >= kDirUp && dir <= kDirLeft ? dir : 4;
  auto build = [](int p, int dc, int k) {
    return std::string(kPoses[p]) + dirText(dc) + std::to_string(k);
  };
  if (cats.walkNames.empty()) {
    // Every kind's names at once, on the first walk: later cells build none.
    for (int k = 0; k < kNekoKinds; ++k) {
      Cats::WalkNames& names = cats.walkNames[k];
      for (int p = 0; p < 3; ++p) {
        for (int dc = 0; dc <= 4; ++dc) names[static_cast<size_t>(p * 5 + dc)] = build(p, dc, k);
      }
    }
  }
  auto it = cats.walkNames.find(kind);
  if (it == cats.walkNames.end())
    it = cats.walkNames.emplace(kind, Cats::WalkNames{}).first;  // a kind outside
  std::string& name = it->second[static_cast<size_t>(pose * 5 + d)];
  if (name.empty()) name = build(pose, dir, kind);
  return name;
}

namespace {

namespace act = engine::act;

// What the cell a visitor stands on asks of it (the steps of moveNeko below).
struct WalkStep {
  int direction = -1;  // the facing a turn cell gives, or -1
  engine::Vec2 target;
  double walkTime = kWalkTime;
  int pose = GameScene::kPoseBibiri;
  bool scare = false;
  bool dash = false;
  bool exit = false;
  bool receptionStop = false;
  int slot = 0;       // the gimmick that scares
  int changeDir = 0;  // the facing after the reception stop
};

// Steps 1 to 6: the cell, the gimmick and dash on it, the place on the route and a turn.
// False for a cell off the route.
bool planWalkStep(const GameScene& g, const engine::Armature& neko, WalkStep& step) {
  // 1. The cell the visitor stands on (it always stands on a cell centre).
  const Cell cell{g.geometry.getPosX(neko.getPositionX()), g.geometry.getPosY(neko.getPositionY())};

  // 2. Defaults.
  step.target = g.geometry.getPos(0, 0);

  // 3. A fed gimmick on this cell (a later slot wins).
  for (int i = 0; i < kSikakeSlots; ++i) {
    const auto s = static_cast<size_t>(i);
    if (g.items.sikakeCell[s] == cell && g.items.sikakeFlg[s] == 1 && g.items.sikakeFull[s] >= 1) {
      step.scare = true;
      step.slot = i;
    }
  }

  // 4. A dash cell.
  step.dash = findCell(g.dushCell, cell) != g.dushCell.end();

  // 5. The place on the route.
  const auto onRoute = findCell(g.rootCell, cell);
  if (onRoute == g.rootCell.end()) {
    // Only a visitor moved off the route by something else than its walk lands here.
    engine::logLine("neko", "a visitor stands off the route at (" + std::to_string(cell[0]) + ", " +
                                std::to_string(cell[1]) + "); it leaves the house");
    return false;
  }
  const auto j = static_cast<size_t>(onRoute - g.rootCell.begin());
  const size_t last = g.rootCell.size() - 1;
  const auto stage = static_cast<size_t>(g.stageNo);
  const int changeIdx = stage < g.animeChgIdx.size() ? g.animeChgIdx[stage] : 1;
  step.changeDir = stage < g.animeChgDir.size() ? g.animeChgDir[stage] : kDirUp;
  if (j == last) {
    step.exit = true;
  } else if (step.scare && step.dash) {
    // A dash never runs past the last cell of the route.
    const Cell& to = g.rootCell[std::min(j + kDashCells, last)];
    step.target = g.geometry.getPos(to[0], to[1]);
    step.walkTime = kDashTime;
  } else {
    const Cell& to = g.rootCell[j + 1];
    step.target = g.geometry.getPos(to[0], to[1]);
    const auto jj = static_cast<int>(j);
    if (jj <= changeIdx) step.pose = GameScene::kPoseNormal;
    if (jj == changeIdx) step.receptionStop = true;
  }

  // 6. A turn cell.
  const auto turn = findCell(g.turnCell, cell);
  if (turn != g.turnCell.end()) {
    const auto t = static_cast<size_t>(turn - g.turnCell.begin());
    if (t < g.turnDir.size()) step.direction = g.turnDir[t];
  }
  return true;
}

// The gimmick of `slot` plays its scare, loses fullness (saved) and, emptied, goes hungry
// after its delay unless it is fed meanwhile.
void gimmickScares(GameScene& g, int slot) {
  const auto i = static_cast<size_t>(slot);
  const std::string gimmickNo = std::to_string(g.stageNo) + std::to_string(slot);
  auto* gimmick = dynamic_cast<engine::Armature*>(g.getChildByTag(kTagSikake + slot));
  if (gimmick == nullptr) return;
  gimmick->play("AnimeS" + gimmickNo);
  std::string& sound = g.cats.sikakeSoundPath[i];
  if (sound.empty()) sound = asset::kSoundSikakePrefix + std::to_string(slot) + g.sound.soundExt;
  if (!g.flags.dougaPlaying) g.sound.soundPlay(sound);
  g.items.sikakeFull[i] -= g.items.sikakeFullCost[i];
  if (g.items.sikakeFull[i] < 1) g.items.sikakeFull[i] = 0;
  g.items.setKuhukuInfo(slot, g.items.sikakeFull[i]);
  if (g.items.sikakeFull[i] >= 1) return;
  g.runAction(act::sequence(
      act::delay(g.items.sikakeHungryDelay[i]), act::call([&g, slot, gimmickNo] {
        // Feeding during the wait keeps the gimmick from going hungry.
        if (g.items.sikakeFull[static_cast<size_t>(slot)] >= 1) return;
        if (auto* hungry = dynamic_cast<engine::Armature*>(g.getChildByTag(kTagSikake + slot))) {
          hungry->play("AnimeK" + gimmickNo);
        }
        if (!g.flags.dougaPlaying) g.sound.soundPlay(asset::kSoundGu1);
      })));
}

// 7a. The scare: the gimmick acts, the visitor collects its EXP, is startled, then walks (or
// dashes) on.
void walkScared(GameScene& g, engine::Armature* neko, int kind, const WalkStep& step,
                size_t visitorSlot) {
  const auto i = static_cast<size_t>(step.slot);
  gimmickScares(g, step.slot);
  g.cats.nekoSikakeExp[visitorSlot] += g.moneyExp.sikakeExp[i];
  g.ledger.visitorScares[visitorSlot][i] += g.moneyExp.sikakeExp[i];

  // Names kept by the scene: the closures hold them without copying.
  const std::string* startled =
      &g.walkMovementName(GameScene::kPoseBikkuri, g.items.sikakeDir[i], kind);
  const std::string* after = &g.walkMovementName(step.pose, g.items.sikakeAfterDir[i], kind);
  auto startle = act::call([&g, neko, startled] {
    neko->play(*startled);
    if (!g.flags.dougaPlaying) g.sound.soundPlay(asset::kSoundKya);
  });
  if (step.dash) {
    const std::string k = std::to_string(kind);
    neko->runAction(
        act::sequence(act::delay(kStartleDelay), std::move(startle), act::delay(kStartleTime),
                      act::call([neko, k] { neko->play("Dush_" + k); }),
                      act::moveTo(step.walkTime, step.target), act::call([&g, neko, kind, after] {
                        neko->play(*after);
                        g.moveNeko(neko, kind);
                      })));
    return;
  }
  neko->runAction(act::sequence(
      act::delay(kStartleDelay), std::move(startle), act::delay(kStartleTime),
      act::call([neko, after] { neko->play(*after); }), act::moveTo(step.walkTime, step.target),
      act::call([&g, neko, kind] { g.moveNeko(neko, kind); })));
  // The tour waits for this scare (its step 17), then shows its next page.
  if (g.flags.tutorialFlg && g.tour.tutorialStep == tour::kSecondVisitor) {
    g.tour.tutorialStep += 1;
    g.runAction(act::sequence(act::delay(kTourPageAfterScare), act::call([&g] {
                                g.tour.openTutorialWin();
                                g.tour.tutorialStep += 1;
                              })));
  }
}

// 7b. The leaving: the visit's EXP (below the top level) and the visitor goes.
void leaveHouse(GameScene& g, engine::Armature* neko, int kind, size_t visitorSlot) {
  if (g.moneyExp.hyobanLevel < kMaxLevel) {
    const auto kindNo = static_cast<size_t>(std::clamp(kind, 0, kNekoKinds - 1));
    Ledger& ledger = g.ledger;
    ledger.expCats[static_cast<size_t>(std::clamp(g.cats.nekoRare[kindNo], 1, 5) - 1)] +=
        g.cats.nekoExp[kindNo];
    for (size_t s = 0; s < ledger.expScares.size(); ++s)
      ledger.expScares[s] += ledger.visitorScares[visitorSlot][s];
    ledger.expBonus += g.moneyExp.plusExpPoint;
    g.moneyExp.addExpPoint(g.moneyExp.plusExpPoint + g.cats.nekoSikakeExp[visitorSlot] +
                           g.cats.nekoExp[kindNo]);
  }
  neko->removeFromParent();
}

// 7c. The reception stop: the fee is paid after a moment, and the visitor turns up the
// corridor in the scared pose.
void stopAtReception(GameScene& g, engine::Armature* neko, int kind, const WalkStep& step) {
  g.runAction(act::sequence(
      act::delay(kFeeDelay), act::call([&g] {
        if (g.items.uketukeSprite != nullptr) {
          const engine::Size size = g.items.uketukeSprite->getContentSize();
          g.makeNumAnimation(g.moneyExp.entryPrice, 0,
                             g.items.uketukeSprite->getPositionX() + size.width / 2,
                             g.items.uketukeSprite->getPositionY() + size.height, 0);
        }
        g.ledger.moneyFees += g.moneyExp.entryPrice;
        g.moneyExp.addMoney(g.moneyExp.entryPrice);  // saturates at the money cap and saves
        if (!g.flags.dougaPlaying) g.sound.soundPlay(asset::kSoundMoney);
      })));
  const std::string* scared = &g.walkMovementName(GameScene::kPoseBibiri, step.changeDir, kind);
  neko->runAction(act::sequence(act::delay(kStopTime),
                                act::call([neko, scared] { neko->play(*scared); }),
                                act::moveTo(step.walkTime, step.target),
                                act::call([&g, neko, kind] { g.moveNeko(neko, kind); })));
}

}  // namespace

void GameScene::moveNeko(engine::Armature* neko, int kind) {
  if (neko == nullptr) return;
  WalkStep step;
  if (!planWalkStep(*this, *neko, step)) {
    neko->removeFromParent();
    return;
  }
  const int tag = neko->getTag();
  const auto visitorSlot = static_cast<size_t>(tag >= 0 && tag < kNekoSlots ? tag : 0);

  // 7. Scare, exit or walk.
  if (step.scare) {
    walkScared(*this, neko, kind, step, visitorSlot);
    return;
  }
  if (step.exit) {
    leaveHouse(*this, neko, kind, visitorSlot);
    return;
  }
  if (step.direction >= 0 && !step.receptionStop) {
    neko->play(walkMovementName(step.pose, step.direction, kind));
  }
  if (step.receptionStop) {
    stopAtReception(*this, neko, kind, step);
    return;
  }
  neko->runAction(act::sequence(act::moveTo(step.walkTime, step.target),
                                act::call([this, neko, kind] { moveNeko(neko, kind); })));
}

}  // namespace neko
