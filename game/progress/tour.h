#pragma once
// What the first-run tour owns: its step (tutorial_steps.h names them), the page it shows
// next, whether it waits for the player's tap, and its nodes. The nodes exist only while the
// tour runs (built hidden at creation on a first run) and belong to the scene's node tree.
// Whether the tour runs at all (tutorialFlg) is one of the scene's shared flags.
namespace engine {
class Armature;
class Sprite;
}  // namespace engine

namespace neko {

struct Tour {
  int tutorialStep = 0;                    // 0..29
  int tutorialPage = 0;                    // the next page picture, counted by closeTutorialWin
  bool tutorialWaitFlg = false;            // the tour takes the player's next tap
  engine::Sprite* tutorialMask = nullptr;  // the tour's own dark mask
  engine::Sprite* tutorialWin = nullptr;   // the page
  engine::Armature* tutorialSankaku = nullptr;   // "next" triangle on the page
  engine::Armature* tutorialYajirusi = nullptr;  // the arrow at the control to use next
};

}  // namespace neko
