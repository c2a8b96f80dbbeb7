#pragma once
// What feeding owns: the food held and the two windows of feeding, the food window (the
// gimmick's picture, its fullness meter, feed and do-not-feed) and the no-food window. The
// windows are built hidden with the scene; their nodes belong to the scene's node tree.
#include "engine/core/node_fwd.h"

namespace neko {

struct Feeding {
  int esaCnt = 0;       // food held, 0..99 (a larger count from an old save is kept); "ESA"
  int esaSikakeNo = 0;  // the gimmick the food window was opened for
  engine::Sprite* esaWin = nullptr;        // the food window
  engine::Sprite* esaPict = nullptr;       // the gimmick's picture in it
  engine::Sprite* esaMeter1 = nullptr;     // its fullness meter's frame
  engine::Sprite* esaMeter2 = nullptr;     // the meter's fill, scaled to the fullness
  engine::Menu* esaYesMenu = nullptr;      // feed ("tapEsaYES")
  engine::Menu* esaNoMenu = nullptr;       // do not feed ("tapEsaNO")
  engine::Sprite* noEsaWin = nullptr;      // the no-food window
  engine::Menu* noEsaCloseMenu = nullptr;  // its close button ("tapNoEsaClose")
};

}  // namespace neko
