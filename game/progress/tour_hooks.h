#pragma once
// What a subsystem's handlers may ask of the first-run tour. The tour implements it; the
// scene hands a subsystem its `tour` as this and, where it reads the tour's step, as a
// const Tour&.
namespace neko {

class TourHooks {
 public:
  // The tour's reaction to a plain tap: a board touch or a button handed over by its handler.
  virtual void mainTutorial() = 0;
  // The step that waited for a control is done: the tour moves to the next step and its page
  // opens `seconds` from now; until that page has opened the tour takes no tap.
  virtual void tutorialNextPageIn(double seconds) = 0;
  // The full-stomach button is held and its meters show: when the tour waits for this touch
  // it moves on, once, and the touch's end is its next tap.
  virtual void tutorialFullStomachHeld() = 0;
  // The next page opens, or the page on show closes (the tour takes no tap until a page
  // has opened).
  virtual void openTutorialWin() = 0;
  virtual void closeTutorialWin() = 0;
  // The arrow goes.
  virtual void hideTutoYajirusi() = 0;
  // The purchase the tour asked for is made (its step 15, from the buy window).
  virtual void tutorialBuyStep() = 0;

 protected:
  ~TourHooks() = default;
};

}  // namespace neko
