#pragma once
// Sharing: the menu's tweet of the house picture, the new-cat window's tweet of a screenshot,
// and the maker's home page from the menu's other-apps button (which acknowledges a new app
// and hides its badge). Its buttons are made by the menu and the new-cat window, bound to this
// Sharing, which the scene holds for as long as the node tree; the screen capture's callback
// is owned by the scene, so a capture that ends after the scene is gone is dropped unrun.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"

namespace neko {

class Online;
class TourHooks;
class MenuWindow;
struct SceneFlags;
struct Sound;

class Sharing {
 public:
  // What sharing reads and writes outside its own members.
  struct Context {
    engine::Node& scene;  // the delayed composer's action; the capture's owner
    SceneFlags& flags;    // tapLock and busyFlg written; the waits and the tour read
    const Sound& sound;
    Online& online;                // the store links; the new app acknowledged
    const MenuWindow& menuWindow;  // the new-app badge
    TourHooks& tour;               // a tap during the tour goes to it
  };

  explicit Sharing(Context context) : c_(context) {}
  Sharing(const Sharing&) = delete;
  Sharing& operator=(const Sharing&) = delete;

  void tapTwitter(engine::Node* sender);
  void tapNewNekoTwitter(engine::Node* sender);
  // The screen capture of the new-cat tweet has ended (on the main thread).
  void afterCaptured(bool succeed, const std::string& outputFile);
  void tapOtherApp(engine::Node* sender);
  // The text of the menu's tweet (also the food tweet's).
  std::string menuTweetText() const;

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  std::string newNekoTweetText;  // the new-cat tweet's text, kept for the capture

 private:
  // A menu button's tap: during the tour it goes to the tour, a wait refuses it; otherwise
  // the tap lock is taken and the tap goes on (true).
  bool takeMenuTap();

  Context c_;
};

}  // namespace neko
