#pragma once
// The HUD's nodes and the mask the windows stand over. Built by the scene's makeHud; the
// nodes belong to the scene's node tree, which outlives every subsystem that reads them.
#include "engine/core/node_fwd.h"

namespace neko {

struct Hud {
  engine::Sprite* winMask = nullptr;     // the dark mask under an open window
  engine::Sprite* menuBack = nullptr;    // the bottom bar
  engine::Menu* menuBtnMenu = nullptr;   // the bottom bar's buttons
  engine::Sprite* manpukuBtn = nullptr;  // the full-stomach button
  engine::Label* moneyLabel = nullptr;
  engine::Label* levelLabel = nullptr;
  engine::Sprite* expBarFrame = nullptr;
  engine::Sprite* expBar = nullptr;   // scaled to the EXP ratio
  engine::Label* esaLabel = nullptr;  // the food held
  int moneyDisp = 0;                  // the amount the money label shows at the moment
};

}  // namespace neko
