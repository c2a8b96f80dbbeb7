#pragma once
// The level-up: its window (the "LevelUP" animation, the rows of old and new values, the
// close button), built hidden with the scene and held by its node tree, the confetti that
// falls when it opens, and the level-up that waits for a window to close (levelUpPending,
// one of the scene's shared flags). The others reach it through LevelUpHooks.
#include <array>

#include "engine/core/node_fwd.h"
#include "game/progress/level_up_hooks.h"

namespace neko {

class MoneyExp;
struct Hud;
struct SceneFlags;
struct SceneGeometry;
struct Sound;

class LevelUp final : public LevelUpHooks {
 public:
  // What the level-up reads and writes outside its own members.
  struct Context {
    engine::Node& scene;  // the node tree: the window and the confetti
    const SceneGeometry& geometry;
    const Hud& hud;            // the windows' mask
    SceneFlags& flags;         // windowOpen and levelUpPending written; the waits read
    const MoneyExp& moneyExp;  // the old and new level and their fees
    const Sound& sound;
  };

  explicit LevelUp(Context context) : c_(context) {}
  LevelUp(const LevelUp&) = delete;
  LevelUp& operator=(const LevelUp&) = delete;

  // The level-up window, built hidden at creation.
  void makeLevelUpWin();
  // Shows the window for the level just reached, with its confetti and sound.
  void openLevelUp() override;
  // A window closed: opens the level-up that waited for it, if one did.
  void openPendingLevelUp() override;
  void tapLevelUpClose(engine::Node* sender);
  // One piece of confetti falling from above the screen after a random wait.
  void createKamihubuki();

  engine::Armature* levelUpAnime = nullptr;
  std::array<engine::Label*, 6> levelUpLabel{};  // rows of (old, new): level, fee, level
  engine::Menu* levelUpCloseMenu = nullptr;

 private:
  Context c_;
};

}  // namespace neko
