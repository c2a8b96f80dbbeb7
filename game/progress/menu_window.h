#pragma once
// The menu window opened by the HUD's menu button: the shop, encyclopedia, tweet and
// other-apps buttons, the new-app badge, the sound switch and the close button, built hidden
// with the scene and held by its node tree; and the sound switch itself, whose value lives in
// CommonItem and is saved as "SOUNDFLG".
#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"

namespace neko {

class CatWindows;
class LevelUpHooks;
class Online;
class Sharing;
class Shop;
class Tour;
class TourHooks;
struct Hud;
struct SceneFlags;
struct SceneGeometry;
struct Sound;

class MenuWindow {
 public:
  // What the menu reads and writes outside its own members.
  struct Context {
    engine::Node& scene;  // the node tree: the window and its buttons
    const SceneGeometry& geometry;
    const Hud& hud;     // the mask and the menu button
    SceneFlags& flags;  // windowOpen and tapLock written; the waits read
    const Sound& sound;
    Online& online;    // the banner and its request chain, the new-app flag
    Sharing& sharing;  // the tweet and other-apps buttons
    Shop& shop;        // the shop button opens it
    const Tour& tour;
    TourHooks& tourHooks;
    LevelUpHooks& levelUp;
    CatWindows& catWindows;  // the encyclopedia button opens it
  };

  explicit MenuWindow(Context context) : c_(context) {}
  MenuWindow(const MenuWindow&) = delete;
  MenuWindow& operator=(const MenuWindow&) = delete;

  // Built hidden at creation; building it loads the saved sound switch into CommonItem.
  void makeMenuWin();
  void tapMenu(engine::Node* sender);
  void openMenu();
  // Hides the menu and its contents; the mask and windowOpen stay as they are.
  void closeMenu();
  void tapMenuClose(engine::Node* sender);
  // The menu's windows have closed and the board is back: the mask goes, windowOpen clears,
  // a level-up that waited opens and a fresh banner is asked for.
  void backToBoardFromMenu();
  // The sound switch was tapped: sound off shuts the audio down, on restarts the music and
  // plays the button sound; the switch is saved as "SOUNDFLG".
  void switchSound();

  // Writes the sound switch into the driver's state as "soundFlg".
  void describe(nlohmann::json& out) const;

  engine::Sprite* menuWin = nullptr;
  engine::Menu* menuShopMenu = nullptr;
  engine::Menu* menuZukanMenu = nullptr;
  engine::Sprite* soundSwitch = nullptr;  // a sprite, reached through the touch handler
  engine::Menu* menuTwitterMenu = nullptr;
  engine::Menu* menuOtherAppMenu = nullptr;
  engine::Sprite* newReleaseBadge = nullptr;  // on the other-apps button: a new app
  engine::Menu* menuCloseMenu = nullptr;

 private:
  Context c_;
};

}  // namespace neko
