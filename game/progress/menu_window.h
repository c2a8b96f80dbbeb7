#pragma once
// What the menu window owns: its nodes (the shop, encyclopedia, tweet and other-apps
// buttons, the sound switch, the new-app badge, the close button), built hidden with the
// scene and held by its node tree. The sound switch's value lives in CommonItem.
#include "engine/core/node_fwd.h"

namespace neko {

struct MenuWindow {
  engine::Sprite* menuWin = nullptr;
  engine::Menu* menuShopMenu = nullptr;
  engine::Menu* menuZukanMenu = nullptr;
  engine::Sprite* soundSwitch = nullptr;  // a sprite, reached through the touch handler
  engine::Menu* menuTwitterMenu = nullptr;
  engine::Menu* menuOtherAppMenu = nullptr;
  engine::Sprite* newReleaseBadge = nullptr;  // on the other-apps button: a new app
  engine::Menu* menuCloseMenu = nullptr;
};

}  // namespace neko
