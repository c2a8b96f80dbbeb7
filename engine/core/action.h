#pragma once
// Actions run on a continuous clock. Every action knows the moment it started; time carries
// over between the steps of a sequence and the rounds of a repeat, a closure runs at the
// exact moment its sequence reaches it, and an action started from inside a closure begins
// at that moment (the rest of the frame counts toward it). A finished action leaves its exact
// end value.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/action_pool.h"
#include "engine/core/types.h"

namespace engine {

class Node;

// Times closer than this are the same moment (far below a frame).
inline constexpr double kTimeEpsilon = 1e-7;

class Action {
 public:
  virtual ~Action() = default;
  // Actions live in the action pool (action_pool.h), not straight on the heap.
  static void* operator new(std::size_t bytes) { return action_pool::allocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept {
    action_pool::release(p, bytes);
  }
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
  // Whether advancing it may run game code (a callback, a removal), which may stop the
  // action holding it. Plain timed changes never do.
  virtual bool mayRunCode() const { return true; }
  // The first moment at which advancing does more than carry the target along its way (a
  // step ends, code runs). Advanced to any earlier moment, the action only sets what that
  // moment gives, so the frames before it can be jumped over. Minus infinity: at once.
  virtual double nextDue() const;
  // Whether nextDue() may change without the action being advanced (it asks the game):
  // such an action is asked each time, the others once after each advance.
  virtual bool dueDependsOnState() const { return false; }
  Node* target() const { return target_; }
  double startTime() const { return start_; }

 protected:
  Node* target_ = nullptr;
  double start_ = 0;
};

using ActionPtr = std::unique_ptr<Action>;

namespace act {

namespace detail {

// A closure run once, at the moment the action is reached (see act::call).
class CallBase : public Action {
 public:
  void start(Node* target, double at) override;
  bool advanceTo(double until) override;
  double endTime() const override { return start_; }
  double duration() const override { return 0; }
  double nextDue() const override;

 protected:
  virtual void run() = 0;

 private:
  bool done_ = false;
};

// The closure is kept in the action itself, whatever it captures.
template <class F>
class Call final : public CallBase {
 public:
  explicit Call(F fn) : fn_(std::move(fn)) {}

 protected:
  void run() override { fn_(); }

 private:
  F fn_;
};

ActionPtr sequenceOf(ActionPtr* steps, std::size_t count);
ActionPtr spawnOf(ActionPtr* parts, std::size_t count);

}  // namespace detail

ActionPtr moveTo(double duration, Vec2 target);
ActionPtr moveBy(double duration, Vec2 delta);
ActionPtr scaleTo(double duration, float scale);
ActionPtr scaleTo(double duration, float scaleX, float scaleY);
ActionPtr fadeOut(double duration);
ActionPtr delay(double duration);
// Runs fn at the moment the action is reached (an empty function does nothing).
ActionPtr call(std::function<void()> fn);
// clang-format 14 joins a requires clause to the declaration after it.
// clang-format off
template <class F>
  requires(std::invocable<std::decay_t<F>&> &&
           !std::is_same_v<std::decay_t<F>, std::function<void()>> &&
           !std::is_null_pointer_v<std::decay_t<F>>)
ActionPtr call(F&& fn) {
  return std::make_unique<detail::Call<std::decay_t<F>>>(std::forward<F>(fn));
}
// clang-format on
// Removes the target from its parent.
ActionPtr removeSelf();
ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr spawn(std::vector<ActionPtr> parts);
ActionPtr repeatForever(ActionPtr action);
// Runs fn every `interval` seconds, forever: the same moments as
// repeatForever(sequence(delay(interval), call(fn))). For a tick that mostly finds nothing to
// do: `quietRounds` tells how many of the coming rounds would only count (kQuietForever: all
// of them, while nothing changes), and `skipRounds(n)` does what n such rounds do. The
// director jumps over the frames of quiet rounds, and the rounds it then catches up on are
// done at once.
inline constexpr uint64_t kQuietForever = UINT64_MAX;
ActionPtr every(double interval, std::function<void()> fn, std::function<uint64_t()> quietRounds,
                std::function<void(uint64_t)> skipRounds);

template <class... A>
ActionPtr sequence(ActionPtr first, A... rest) {
  ActionPtr steps[] = {std::move(first), std::move(rest)...};
  return detail::sequenceOf(steps, 1 + sizeof...(rest));
}

template <class... A>
ActionPtr spawn(ActionPtr first, A... rest) {
  ActionPtr parts[] = {std::move(first), std::move(rest)...};
  return detail::spawnOf(parts, 1 + sizeof...(rest));
}

}  // namespace act
}  // namespace engine
