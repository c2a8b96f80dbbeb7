#pragma once
// What the house items own: the gimmicks in their six slots (owned, fullness, what a scare
// costs, prices, places), the decorations and signboards (owned, cells, prices), the prices
// of the shop's other items, and the reception. Owned flags and fullness are saved
// (save_keys.h); the pictures on the board belong to the scene's node tree.
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"
#include "engine/core/types.h"
#include "game/data/cell.h"
#include "game/data/limits.h"

namespace neko {

struct SceneGeometry;

class Items {
 public:
  // What the items read and write outside their own members.
  struct Context {
    engine::Node& scene;  // the node tree: the gimmicks' figures, decorations, signboard, desk
    const SceneGeometry& geometry;  // the grid the items stand on
    const int& stageNo;             // the house on show: its save keys and pictures
  };

  explicit Items(Context context) : c_(context) {}
  Items(const Items&) = delete;
  Items& operator=(const Items&) = delete;

  // ----- gimmicks and their hunger (items/sikake.cpp) -----
  // A slot outside 0..5 is logged, reads 0 and writes or makes nothing.
  // The figures' and meters' places of house 0 (the other houses keep (0, 0)).
  void setSikakePos();
  // The saved owned flag of slot i of this house ("S<stage>SIKAKE<i>"), and writing it as 1.
  int getSikakeInfo(int i) const;
  void setSikakeInfo(int i);
  // The saved fullness of slot i ("S<stage>KUHUKU<i>", 100 when unsaved), read into 0..100;
  // and saving one, brought into 0..100 and cut to a whole number.
  float getKuhukuInfo(int i) const;
  void setKuhukuInfo(int i, float full);
  // The gimmick's figure at (x, y) (tag 1000 + i), hungry while its fullness is below 1.
  void makeSikake(int i, float x, float y);

  // ----- decorations and signboards (items/sousyoku.cpp) -----
  // Saved owned flags of this house (an index outside the kinds reads 0 and writes nothing),
  // their pictures on the board (the signboard is the best owned one, tag 5000) and the
  // signboard's cell per house.
  int getSousyokuInfo(int i) const;
  void setSousyokuInfo(int i);
  int getKanbanInfo(int j) const;
  void setKanbanInfo(int j);
  void makeSousyoku(int i, int column, int row);
  void makeKanban(int column, int row);
  void setKanbanPos();

  // ----- the reception (items/reception.cpp) -----
  void setUketukePos();
  // The reception's desk at this house's cell ("uketukeSprite").
  void makeUketuke();

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  // Gimmicks.
  std::array<int, kSikakeSlots> sikakeFlg{};            // 1 = owned; "S<stage>SIKAKE<i>"
  std::array<float, kSikakeSlots> sikakeFull{};         // fullness 0..100; "S<stage>KUHUKU<i>"
  std::array<float, kSikakeSlots> sikakeFullCost{};     // the fullness a scare costs
  std::array<float, kSikakeSlots> sikakeHungryDelay{};  // seconds from emptied to hungry
  std::array<int, kSikakeSlots> sikakePrice{};
  std::array<std::array<engine::Vec2, kSikakeSlots>, kStages> sikakePos{};       // figures
  std::array<std::array<engine::Vec2, kSikakeSlots>, kStages> sikakeMeterPos{};  // meters
  std::array<Cell, kSikakeSlots> sikakeCell{};     // the route cell each slot scares on
  std::array<int, kSikakeSlots> sikakeDir{};       // the startled visitor's facing
  std::array<int, kSikakeSlots> sikakeAfterDir{};  // and its facing after

  // Decorations and signboards, owned flags loaded with the shop.
  std::array<int, kSousyokuKinds> sousyokuFlg{};               // 1 = owned; "S<stage>SOUSYOKU<i>"
  std::array<int, kKanbanKinds> kanbanFlg{};                   // 1 = owned; "S<stage>KANBAN<i>"
  std::array<std::vector<Cell>, kSousyokuKinds> sousyokuCell;  // each piece's cell
  std::array<Cell, kStages> kanbanCell{};                      // the signboard's, per house
  std::array<int, kSousyokuKinds> sousyokuPrice{};
  std::array<int, kKanbanKinds> kanbanPrice{};
  std::array<int, 6> sonotaPrice{};  // the shop's other items; item 0 is the food pack

  // The reception.
  std::array<Cell, kStages> uketukeCell{};
  engine::Sprite* uketukeSprite = nullptr;

 private:
  Context c_;
};

}  // namespace neko
