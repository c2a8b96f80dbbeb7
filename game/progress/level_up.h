#pragma once
// What the level-up window owns: its nodes (the animation, the rows of old and new values,
// the close button), built hidden with the scene and held by its node tree. Whether a
// level-up waits for a window (levelUpPending) is one of the scene's shared flags.
#include <array>
#include "engine/core/node_fwd.h"

namespace neko {

struct LevelUp {
  engine::Armature* levelUpAnime = nullptr;
  std::array<engine::Label*, 6> levelUpLabel{};  // rows of (old, new): level, fee, level
  engine::Menu* levelUpCloseMenu = nullptr;
};

}  // namespace neko
