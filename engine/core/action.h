#pragma once
// Actions run on a continuous clock. Every action knows the moment it started; time carries
// over between the steps of a sequence and the rounds of a repeat, a closure runs at the
// exact moment its sequence reaches it, and an action started from inside a closure begins
// at that moment (the rest of the frame counts toward it). A finished action leaves its exact
// end value.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class Node;

// Times closer than this are the same moment (far below a frame).
inline constexpr double kTimeEpsilon = 1e-7;

class Action {
 public:
  virtual ~Action() = default;
  // Starts the action on target at the absolute game time `at`.
  virtual void start(Node* target, double at);
  // Advances the action to the absolute game time `until`. Returns true once finished.
  virtual bool advanceTo(double until) = 0;
  // The absolute time at which the action ended (valid once finished).
  virtual double endTime() const = 0;
  virtual double duration() const = 0;  // < 0: endless
  // Moves the action's whole timeline by delta seconds (used when its target waited outside
  // the running scene and comes back).
  virtual void shiftTime(double delta) { start_ += delta; }
  Node* target() const { return target_; }
  double startTime() const { return start_; }

 protected:
  Node* target_ = nullptr;
  double start_ = 0;
};

using ActionPtr = std::unique_ptr<Action>;

namespace act {

ActionPtr moveTo(double duration, Vec2 target);
ActionPtr moveBy(double duration, Vec2 delta);
ActionPtr scaleTo(double duration, float scale);
ActionPtr scaleTo(double duration, float scaleX, float scaleY);
ActionPtr fadeOut(double duration);
ActionPtr delay(double duration);
// Runs fn at the moment the action is reached.
ActionPtr call(std::function<void()> fn);
// Removes the target from its parent.
ActionPtr removeSelf();
ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr spawn(std::vector<ActionPtr> parts);
ActionPtr repeatForever(ActionPtr action);

template <class... A>
ActionPtr sequence(ActionPtr first, A... rest) {
  std::vector<ActionPtr> v;
  v.reserve(1 + sizeof...(rest));
  v.push_back(std::move(first));
  (v.push_back(std::move(rest)), ...);
  return sequence(std::move(v));
}

template <class... A>
ActionPtr spawn(ActionPtr first, A... rest) {
  std::vector<ActionPtr> v;
  v.reserve(1 + sizeof...(rest));
  v.push_back(std::move(first));
  (v.push_back(std::move(rest)), ...);
  return spawn(std::move(v));
}

}  // namespace act
}  // namespace engine
