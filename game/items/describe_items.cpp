// The driver's state of the house items: gimmicks, decorations, reception, food.
#include "game/data/describe.h"
#include "game/scene/game_scene.h"

namespace neko {

namespace {

nlohmann::json points(const std::array<std::array<engine::Vec2, kSikakeSlots>, kStages>& table) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& stage : table) {
    nlohmann::json row = nlohmann::json::array();
    for (const engine::Vec2& p : stage) row.push_back({p.x, p.y});
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace

nlohmann::json GameScene::describeItemsState() const {
  nlohmann::json s;
  NEKO_DESCRIBE_IN(s, items, sikakeFlg, sikakeFull, sikakeFullCost, sikakeHungryDelay, sikakePrice);
  s["sikakePos"] = points(items.sikakePos);
  s["sikakeMeterPos"] = points(items.sikakeMeterPos);
  NEKO_DESCRIBE_IN(s, items, sikakeCell, sikakeDir, sikakeAfterDir, sousyokuFlg, kanbanFlg,
                   sousyokuCell, sousyokuPrice, kanbanPrice, sonotaPrice, kanbanCell, uketukeCell);
  feeding.describe(s);
  return s;
}

}  // namespace neko
