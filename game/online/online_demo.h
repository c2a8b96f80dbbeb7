#pragma once
// A scripted player of the online features, for the headless demo once the tour is over: it
// opens the menu (the banner and the new-app badge show there), takes the speed-up flyer from
// the shop's other items (or closes the failure picture when the server is away), goes back
// to the board, then leaves the game for a quarter of an hour and collects the away bonus.
// Call it between frames, a few times a second; it does nothing once it has played through.
#include <string>

namespace engine {
class Application;
}

namespace neko {

class GameScene;

class OnlineDemoPlayer {
 public:
  void move(GameScene& game, engine::Application& app);
  bool done() const { return step_ == kDone; }
  // One line on what it saw, for the demo's summary.
  std::string summary() const;

 private:
  enum Step {
    kMenu,
    kShop,
    kTab,
    kFlyer,
    kYes,
    kReward,
    kShopClose,
    kMenuClose,
    kAway,
    kBonus,
    kDone
  };
  // Presses the shown button with this handler; if there is one, the next step is `next`,
  // `wait` moves from now.
  void pressThen(GameScene& game, const char* handler, Step next, int wait);

  Step step_ = kMenu;
  int wait_ = 0;  // moves to wait before the next step
  bool bannerSeen_ = false;
  bool badgeSeen_ = false;
  bool flyerTaken_ = false;
  bool flyerFailed_ = false;
  bool flyerCooling_ = false;  // its cooldown from an earlier run still runs
  int bonusPaid_ = -1;         // money of the away bonus, -1 until it shows
};

}  // namespace neko
