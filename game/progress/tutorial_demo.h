#pragma once
// A scripted player for the first-run tour, for the headless demo: it plays the tour the way
// a new player who follows the screen does. Each call makes one move: the button of the
// window on show (the new-cat, encyclopedia, buy or food window), else a press where the
// tour's arrow points (let go on the next move), else a tap on the tour's page. Call it
// between frames, a few times a second; it does nothing once the tour is over.
namespace neko {

class GameScene;

class TutorialDemoPlayer {
 public:
  void move(GameScene& game);

 private:
  bool pressing_ = false;
  float pressX_ = 0;
  float pressY_ = 0;
};

}  // namespace neko
