#pragma once
// The first-run tour under test: the first start on a fresh store, 1/60-s frames, and
// helpers to put the tour at a step with its page on show, to tap like a player and to play
// the whole tour by the pages and the arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/progress/tutorial_demo.h"
#include "game/scene/window_parts.h"
#include "loop_fixture.h"

namespace tutorial_test {

using engine::TouchPhase;
using loop_test::kFrame;

// A page takes taps this long after it starts opening (0.1-s pop-in, 0.5-s wait).
inline constexpr double kOpening = 0.6;

class TourRun : public loop_test::LoopRun {
 protected:
  // The first start: a fresh store, run to the game scene and past the date wait. The end
  // of the frame in which the scene started is kept in entered_.
  neko::GameScene* playFresh() {
    launch();
    for (int i = 0; i < 600 && neko::runningGameScene() == nullptr; ++i) frame();
    game_ = neko::runningGameScene();
    if (game_ == nullptr) return nullptr;
    entered_ = gameTime();
    for (int i = 0; i < 10 && game_->flags.busyFlg; ++i) frame();
    return game_;
  }

  // Quits (the store is kept on disk) and starts again on the same data directory.
  neko::GameScene* restartSameData() {
    engine::Director::getInstance().reset();
    neko::CommonItem::sharedCommonItem().resetFlags();
    return playFresh();
  }

  // Frames until `seconds` from now have passed.
  void runFor(double seconds) { frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-6))); }

  // The middle of the page: a board touch (the page is a picture, not a button).
  engine::Vec2 pagePoint() const {
    return {game_->geometry.visibleSize.width / 2, game_->geometry.winCenterY};
  }
  void tapPage() { tap(pagePoint()); }

  // Puts the tour at `step` with page `page` opening now.
  void openAt(int step, int page) {
    game_->tour.tutorialStep = step;
    game_->tour.tutorialPage = page;
    game_->tour.openTutorialWin();
  }
  // ... and waits until the page takes taps.
  void showAt(int step, int page) {
    openAt(step, page);
    runFor(kOpening);
    ASSERT_TRUE(game_->tour.tutorialWaitFlg) << "step " << step;
  }

  bool pageShown() const { return game_->tour.tutorialWin->isVisible(); }
  std::string pageImage() const { return game_->tour.tutorialWin->getImageFile(); }
  static std::string page(int n) { return "back/Tutorial/Tutorial" + std::to_string(n) + ".png"; }

  // The shown button with this handler, or nullptr.
  engine::MenuItemImage* button(const std::string& handler) const {
    return neko::buttonByHandler(*game_, handler, true);
  }
  // Taps the button where it stands on screen; false when it is not shown.
  bool tapButton(const std::string& handler) {
    engine::MenuItemImage* b = button(handler);
    if (b == nullptr) return false;
    tap(centre(b));
    return true;
  }

  // Where the arrow points: 20 beyond its tip (the arrow over the menu button stands on the
  // bar's top edge, 15 above the button).
  engine::Vec2 arrowTarget() const {
    const engine::Armature* a = game_->tour.tutorialYajirusi;
    const float half = a->getContentSize().height / 2 + 20;
    const bool up = a->getCurrentMovementID() == "Yajirusi_Up";
    return {a->getPositionX(), a->getPositionY() + (up ? half : -half)};
  }

  // One move of a player who reads nothing and taps at every chance: the headless demo's
  // scripted player (the button of the window on show, else a press where the arrow points,
  // let go on the next move, else the page). Called once a frame.
  void fastTap() { player_.move(*game_); }

  // Plays the tour as fastTap does until `done` holds or the time runs out. After every
  // frame `watch` sees the scene. Returns false on a timeout.
  bool playUntil(const std::function<bool()>& done, double timeout = 120,
                 const std::function<void()>& watch = {}) {
    for (int f = 0; f < static_cast<int>(timeout / kFrame); ++f) {
      if (done()) return true;
      fastTap();
      if (done()) return true;
      frame();
      if (watch) watch();
    }
    return done();
  }

  double entered_ = 0;
  neko::TutorialDemoPlayer player_;
};

}  // namespace tutorial_test
