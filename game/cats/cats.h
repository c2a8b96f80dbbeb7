#pragma once
// The visitors: the catalogue of the twenty kinds as this save knows it, the spawn tick that
// brings a visitor in, and the walk that takes it along the route, one cell per call, past
// the reception and the gimmicks to the exit. Visitors are nodes of the scene's node tree
// (tag = slot 0..9); their action chains call back into this Cats, which the scene holds for
// as long as the tree. A kind met for the first time is announced by the cat windows.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"
#include "game/data/limits.h"

namespace neko {

class CatWindows;
class Items;
class MoneyExp;
struct HouseLayout;
struct Ledger;
struct SceneFlags;
struct SceneGeometry;
struct Sound;
class Tour;

class Cats {
 public:
  // What the visitors read and write outside their own members.
  struct Context {
    engine::Node& scene;  // the node tree: the visitors, the gimmicks' figures, the fee's number
    SceneFlags& flags;    // newNekoWinOpen set on a find; the waits read
    const SceneGeometry& geometry;
    const HouseLayout& house;  // the route, its turns and dash cells, the reception stop
    const int& stageNo;        // the house on show, for the gimmicks' movements
    const Sound& sound;
    Items& items;        // the gimmicks' cells and facings; a scare lowers their fullness (saved)
    MoneyExp& moneyExp;  // the level, the scares' EXP, the fee; the fee paid, the EXP gained
    Ledger& ledger;      // the fees and the visits' EXP, counted for balance tools
    Tour& tour;  // the tour's step, moved on by its second visitor's scare, and its next page
    CatWindows& windows;  // announces a kind met (built after the cats)
  };

  explicit Cats(Context context) : c_(std::move(context)) {}
  Cats(const Cats&) = delete;
  Cats& operator=(const Cats&) = delete;

  // ----- the catalogue (cats/catalogue.cpp) -----
  // Names, stars, divisors and EXP of the twenty kinds, and the saved flags of the kinds met.
  void setNekoInfo();
  int getNekoOn(int k);   // the saved flag of kind k ("NEKOON" + k), 0 when missing
  void setNekoOn(int k);  // saves kind k as met
  // The divisors for the level reached; the second halves them for the rare-cat boost.
  void setNekoRareHosei();
  void setNekoRareHosei2();
  // A visitor's kind: the kinds drawn from the rarest down, each by its divisor.
  int getNekoKind();
  // The star string of a rarity 1..5 ("★★☆☆☆"), empty for any other.
  std::string getRareStr(int rare) const;
  // The visitors follow a level reached: the spawn interval and the divisors.
  void followLevel();

  // ----- spawning (cats/spawn.cpp) -----
  // The spawn tick: every raikyakuSpd + 1 ticks (or at once when forced) a visitor comes,
  // unless the tour runs or a guard holds.
  void makeNekoUser(bool force);
  // How many of the coming spawn ticks would only count (or do nothing, while a guard holds:
  // all of them).
  uint64_t quietSpawnTicks() const;
  // Does what n quiet spawn ticks do.
  void skipQuietSpawnTicks(uint64_t n);
  // A visitor of kind k (0..19) comes in: a kind not met yet is discovered first (the new-cat
  // window, or its queue while the window shows), then the cat walks in from the entrance
  // in the next visitor slot. Another k is logged and spawns nothing.
  void spawnNeko(int k);
  int getRaikyakuSpd() const;  // spawn ticks between visitors at the level and boost

  // ----- the walk (cats/walk.cpp) -----
  // One cell of a visitor's walk: a plain cell, the reception stop, a scare (and dash), or
  // the exit. Each step ends by calling the next.
  void moveNeko(engine::Armature* neko, int kind);
  // The walk's movement names, pose + direction text + kind ("Bibiri_Up_3"), each built once
  // and kept: a walked cell builds no text. A direction code outside 0..3 has no text.
  static constexpr int kPoseNormal = 0;
  static constexpr int kPoseBibiri = 1;
  static constexpr int kPoseBikkuri = 2;
  const std::string& walkMovementName(int pose, int dir, int kind);

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  // The catalogue.
  std::array<std::string, kNekoKinds> nekoName;  // each kind's name
  std::array<int, kNekoKinds> nekoRare{};        // its rarity, 1..5 stars
  std::array<int, kNekoKinds> nekoRate{};        // its weight in the draw (rarity boosts apply)
  std::array<int, kNekoKinds> nekoOn{};          // 1 = met; "NEKOON" + kind
  std::array<float, kNekoKinds> nekoExp{};       // the EXP a visit of the kind brings

  // Spawning.
  int raikyakuCnt = 0;                            // spawn ticks since the last visitor
  int raikyakuSpd = 0;                            // ticks between visitors
  int raikyakuSpdUp = 0;                          // the speed-up boost's share off that (0 or 50)
  int nekoSlotNo = 0;                             // the next visitor slot (node tag 0..9)
  std::array<float, kNekoSlots> nekoSikakeExp{};  // each visitor's scare EXP so far

 private:
  bool spawnHeld() const;
  struct WalkStep;  // what the cell a visitor stands on asks of it (cats/walk.cpp)
  bool planWalkStep(const engine::Armature& neko, WalkStep& step) const;
  void gimmickScares(int slot);
  void walkScared(engine::Armature* neko, int kind, const WalkStep& step, size_t visitorSlot);
  void leaveHouse(engine::Armature* neko, int kind, size_t visitorSlot);
  void stopAtReception(engine::Armature* neko, int kind, const WalkStep& step);

  Context c_;
  // The walk's movement names, pose + direction text + kind, each built once.
  using WalkNames = std::array<std::string, 15>;
  std::map<int, WalkNames> walkNames_;
  std::array<std::string, kSikakeSlots> sikakeSoundPath_;  // a scare's sound, built once
};

}  // namespace neko
