#pragma once
// What a subsystem may ask of the level-up: open its window now, or open the one that waited
// for a window to close. The scene hands a subsystem this, not the level-up itself.
namespace neko {

class LevelUpHooks {
 public:
  // Shows the level-up window for the level just reached.
  virtual void openLevelUp() = 0;
  // A window closed: opens the level-up that waited for it, if one did.
  virtual void openPendingLevelUp() = 0;

 protected:
  ~LevelUpHooks() = default;
};

}  // namespace neko
