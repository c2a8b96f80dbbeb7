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

// The poses of the walk's movement names, in the order of GameScene::WalkNames.
constexpr const char* kPoses[] = {"Normal", "Bibiri", "Bikkuri"};

}  // namespace

const std::string& GameScene::walkMovementName(int pose, int dir, int kind) {
  NEKO_ASSERT(pose >= kPoseNormal && pose <= kPoseBikkuri, "a walk pose is one of the three");
  // Direction codes 0..3, anything else (no text) last.
  const int d = dir >= kDirUp && dir <= kDirLeft ? dir : 4;
  auto build = [](int p, int dc, int k) {
    return std::string(kPoses[p]) + dirText(dc) + std::to_string(k);
  };
  if (walkNames.empty()) {
    // Every kind's names at once, on the first walk: later cells build none.
    for (int k = 0; k < kNekoKinds; ++k) {
      WalkNames& names = walkNames[k];
      for (int p = 0; p < 3; ++p) {
        for (int dc = 0; dc <= 4; ++dc) names[static_cast<size_t>(p * 5 + dc)] = build(p, dc, k);
      }
    }
  }
  auto it = walkNames.find(kind);
  if (it == walkNames.end()) it = walkNames.emplace(kind, WalkNames{}).first;  // a kind outside
  std::string& name = it->second[static_cast<size_t>(pose * 5 + d)];
  if (name.empty()) name = build(pose, dir, kind);
  return name;
}

void GameScene::moveNeko(engine::Armature* neko, int kind) {
  if (neko == nullptr) return;
  namespace act = engine::act;
  const std::string k = std::to_string(kind);

  // 1. The cell the visitor stands on (it always stands on a cell centre).
  const Cell cell{getPosX(neko->getPositionX()), getPosY(neko->getPositionY())};

  // 2. Defaults.
  int direction = -1;
  engine::Vec2 target = getPos(0, 0);
  double walkTime = kWalkTime;
  int pose = kPoseBibiri;
  bool scare = false;
  bool dash = false;
  bool exit = false;
  bool receptionStop = false;
  int slot = 0;

  // 3. A fed gimmick on this cell (a later slot wins).
  for (int i = 0; i < kSikakeSlots; ++i) {
    const auto s = static_cast<size_t>(i);
    if (sikakeCell[s] == cell && sikakeFlg[s] == 1 && sikakeFull[s] >= 1) {
      scare = true;
      slot = i;
    }
  }

  // 4. A dash cell.
  dash = findCell(dushCell, cell) != dushCell.end();

  // 5. The place on the route.
  const auto onRoute = findCell(rootCell, cell);
  if (onRoute == rootCell.end()) {
    // Only a visitor moved off the route by something else than its walk lands here.
    engine::logLine("neko", "a visitor stands off the route at (" + std::to_string(cell[0]) + ", " +
                                std::to_string(cell[1]) + "); it leaves the house");
    neko->removeFromParent();
    return;
  }
  const auto j = static_cast<size_t>(onRoute - rootCell.begin());
  const size_t last = rootCell.size() - 1;
  const auto changeIdx = static_cast<size_t>(stageNo) < animeChgIdx.size()
                             ? animeChgIdx[static_cast<size_t>(stageNo)]
                             : 1;
  const auto changeDir = static_cast<size_t>(stageNo) < animeChgDir.size()
                             ? animeChgDir[static_cast<size_t>(stageNo)]
                             : kDirUp;
  if (j == last) {
    exit = true;
  } else if (scare && dash) {
    // A dash never runs past the last cell of the route.
    const Cell& to = rootCell[std::min(j + kDashCells, last)];
    target = getPos(to[0], to[1]);
    walkTime = kDashTime;
  } else {
    const Cell& to = rootCell[j + 1];
    target = getPos(to[0], to[1]);
    const auto jj = static_cast<int>(j);
    if (jj <= changeIdx) pose = kPoseNormal;
    if (jj == changeIdx) receptionStop = true;
  }

  // 6. A turn cell.
  const auto turn = findCell(turnCell, cell);
  if (turn != turnCell.end()) {
    const auto t = static_cast<size_t>(turn - turnCell.begin());
    if (t < turnDir.size()) direction = turnDir[t];
  }

  const int tag = neko->getTag();
  const auto visitorSlot = static_cast<size_t>(tag >= 0 && tag < kNekoSlots ? tag : 0);

  // 7. Scare, exit or walk.
  if (scare) {
    const auto i = static_cast<size_t>(slot);
    const std::string gimmickNo = std::to_string(stageNo) + std::to_string(slot);
    if (auto* gimmick = dynamic_cast<engine::Armature*>(getChildByTag(kTagSikake + slot))) {
      gimmick->play("AnimeS" + gimmickNo);
      std::string& sound = sikakeSoundPath[i];
      if (sound.empty()) sound = asset::kSoundSikakePrefix + std::to_string(slot) + soundExt;
      if (!dougaPlaying) soundPlay(sound);
      sikakeFull[i] -= sikakeFullCost[i];
      if (sikakeFull[i] < 1) sikakeFull[i] = 0;
      setKuhukuInfo(slot, sikakeFull[i]);
      if (sikakeFull[i] < 1) {
        runAction(act::sequence(
            act::delay(sikakeHungryDelay[i]), act::call([this, slot, gimmickNo] {
              // Feeding during the wait keeps the gimmick from going hungry.
              if (sikakeFull[static_cast<size_t>(slot)] >= 1) return;
              if (auto* g = dynamic_cast<engine::Armature*>(getChildByTag(kTagSikake + slot))) {
                g->play("AnimeK" + gimmickNo);
              }
              if (!dougaPlaying) soundPlay(asset::kSoundGu1);
            })));
      }
    }
    nekoSikakeExp[visitorSlot] += sikakeExp[i];
    ledger.visitorScares[visitorSlot][i] += sikakeExp[i];

    // Names kept by the scene: the closures hold them without copying.
    const std::string* startled = &walkMovementName(kPoseBikkuri, sikakeDir[i], kind);
    const std::string* after = &walkMovementName(pose, sikakeAfterDir[i], kind);
    auto startle = act::call([this, neko, startled] {
      neko->play(*startled);
      if (!dougaPlaying) soundPlay(asset::kSoundKya);
    });
    if (dash) {
      neko->runAction(
          act::sequence(act::delay(kStartleDelay), std::move(startle), act::delay(kStartleTime),
                        act::call([neko, k] { neko->play("Dush_" + k); }),
                        act::moveTo(walkTime, target), act::call([this, neko, kind, after] {
                          neko->play(*after);
                          moveNeko(neko, kind);
                        })));
    } else {
      neko->runAction(act::sequence(
          act::delay(kStartleDelay), std::move(startle), act::delay(kStartleTime),
          act::call([neko, after] { neko->play(*after); }), act::moveTo(walkTime, target),
          act::call([this, neko, kind] { moveNeko(neko, kind); })));
      // The tour waits for this scare (its step 17), then shows its next page.
      if (tutorialFlg && tutorialStep == tour::kSecondVisitor) {
        tutorialStep += 1;
        runAction(act::sequence(act::delay(kTourPageAfterScare), act::call([this] {
                                  openTutorialWin();
                                  tutorialStep += 1;
                                })));
      }
    }
    return;
  }

  if (exit) {
    if (hyobanLevel < kMaxLevel) {
      const auto kindNo = static_cast<size_t>(std::clamp(kind, 0, kNekoKinds - 1));
      ledger.expCats[static_cast<size_t>(std::clamp(nekoRare[kindNo], 1, 5) - 1)] +=
          nekoExp[kindNo];
      for (size_t g = 0; g < ledger.expScares.size(); ++g)
        ledger.expScares[g] += ledger.visitorScares[visitorSlot][g];
      ledger.expBonus += plusExpPoint;
      addExpPoint(plusExpPoint + nekoSikakeExp[visitorSlot] + nekoExp[kindNo]);
    }
    neko->removeFromParent();
    return;
  }

  if (direction >= 0 && !receptionStop) neko->play(walkMovementName(pose, direction, kind));

  if (receptionStop) {
    runAction(act::sequence(act::delay(kFeeDelay), act::call([this] {
                              if (uketukeSprite != nullptr) {
                                const engine::Size size = uketukeSprite->getContentSize();
                                makeNumAnimation(entryPrice, 0,
                                                 uketukeSprite->getPositionX() + size.width / 2,
                                                 uketukeSprite->getPositionY() + size.height, 0);
                              }
                              ledger.moneyFees += entryPrice;
                              addMoney(entryPrice);  // saturates at the money cap and saves
                              if (!dougaPlaying) soundPlay(asset::kSoundMoney);
                            })));
    const std::string* scared = &walkMovementName(kPoseBibiri, changeDir, kind);
    neko->runAction(act::sequence(
        act::delay(kStopTime), act::call([neko, scared] { neko->play(*scared); }),
        act::moveTo(walkTime, target), act::call([this, neko, kind] { moveNeko(neko, kind); })));
    return;
  }

  neko->runAction(act::sequence(act::moveTo(walkTime, target),
                                act::call([this, neko, kind] { moveNeko(neko, kind); })));
}

}  // namespace neko
