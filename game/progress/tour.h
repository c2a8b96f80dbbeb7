#pragma once
// What the first-run tour owns: its step (tutorial_steps.h names them), the page it shows
// next, whether it waits for the player's tap, and its nodes. The nodes exist only while the
// tour runs (built hidden at creation on a first run) and belong to the scene's node tree.
// Whether the tour runs at all (tutorialFlg) is one of the scene's shared flags.
#include "engine/core/armature.h"
#include "engine/core/node_ref.h"
#include "engine/core/sprite.h"

namespace neko {

struct Tour {
  int tutorialStep = 0;          // 0..29
  int tutorialPage = 0;          // the next page picture, counted by closeTutorialWin
  bool tutorialWaitFlg = false;  // the tour takes the player's next tap
  engine::NodeRef<engine::Sprite> tutorialMask;        // the tour's own dark mask
  engine::NodeRef<engine::Sprite> tutorialWin;         // the page
  engine::NodeRef<engine::Armature> tutorialSankaku;   // "next" triangle on the page
  engine::NodeRef<engine::Armature> tutorialYajirusi;  // the arrow at the control to use next
};

}  // namespace neko
