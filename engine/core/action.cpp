/*
 * Carries out the actions that move, scale and fade nodes over time, wait, run closures and remove
 * nodes. start() gives an action its node and an absolute start time, and advanceTo() is then
 * called with later times until it returns true. Timed changes read the node's state when they
 * start and set values in between, while sequence, spawn and repeat pass both calls on to the
 * actions they own. Children are started from exact end times, not from frame times, so no
 * fraction of a frame is lost. After a child that may run game code, a container asks whether it
 * was itself interrupted, and returns at once if so.
 */
#include "engine/core/action.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/action_manager.h"
#include "engine/core/director.h"
#include "engine/core/director_internal.h"
#include "engine/core/node.h"
#include "engine/services/log.h"

namespace engine {

// Overrides call this first, because their begin() and their due times read target_ and start_.
void Action::start(Node* target, double at) {
  target_ = target;
  start_ = at;
}

// Minus infinity keeps an action that does not work out its own due time from having frames jumped
// over.
double Action::nextDue() const { return -std::numeric_limits<double>::infinity(); }

namespace {

// A moment t has come by the time `until` (times this close are the same moment).
bool reached(double t, double until) { return t <= until + kTimeEpsilon; }

// A callback run by the action being advanced stopped it or took its node out of the scene.
bool interrupted() { return Director::getInstance().actions().currentInterrupted(); }

// A NaN would make every comparison with the end time false, and a negative length would read as
// endless (-1) to a container, so both become 0, as does infinity.
double checkedDuration(double d, const char* what) {
  if (std::isfinite(d) && d >= 0) return d;
  logLine("Action",
          std::string(what) + ": duration " + std::to_string(d) + " is not a time; taking 0");
  return 0;
}

// An action that changes its target over a fixed time. apply(1) leaves the exact end value.
class IntervalAction : public Action {
 public:
  IntervalAction(double duration, const char* what) : duration_(checkedDuration(duration, what)) {}

  void start(Node* target, double at) override {
    Action::start(target, at);
    done_ = false;
    // The state to start from is read here and not at construction: in a sequence, earlier steps
    // have changed the node by now.
    if (target_ != nullptr) begin();
  }

  // Started at 10 with a length of 2, a call with 10.5 applies 0.25, and one with 12.3 applies 1
  // and returns true. endTime() still says 12, so the 0.3 left over goes to whatever follows.
  bool advanceTo(double until) override {
    if (done_) return true;
    // The end is tested before the division below: with a length of 0 and until equal to start_,
    // that would be 0 / 0.
    if (reached(start_ + duration_, until)) {
      done_ = true;
      if (target_ != nullptr) apply(1.0);
      return true;
    }
    if (target_ != nullptr && changesTarget_)
      apply(std::clamp((until - start_) / duration_, 0.0, 1.0));
    return false;
  }

  double endTime() const override { return start_ + duration_; }
  double duration() const override { return duration_; }
  // Lets a container leave out the interruption check after this step.
  bool mayRunCode() const override { return false; }
  double nextDue() const override {
    return done_ ? -std::numeric_limits<double>::infinity() : start_ + duration_;
  }

 protected:
  virtual void begin() {}
  virtual void apply(double f) = 0;
  // False for a wait, which changes nothing on its way (only its end counts).
  bool changesTarget_ = true;

 private:
  double duration_;
  bool done_ = false;
};

// Works in double and rounds once to float. At the end `to` itself is returned, so no rounding
// from the sum reaches the final value.
float lerp(float from, float to, double f) {
  if (f >= 1.0) return to;
  return static_cast<float>(from + (static_cast<double>(to) - from) * f);
}

// Sets an absolute position on each advance, so a position set by others during the move is
// overwritten. A relative move fixes its end when it starts: by (5, 0) from (10, 0) ends at (15,
// 0), and when repeated, the next round ends at (20, 0).
class MoveAction : public IntervalAction {
 public:
  MoveAction(double duration, Vec2 v, bool relative)
      : IntervalAction(duration, relative ? "moveBy" : "moveTo"), v_(v), relative_(relative) {}

 protected:
  void begin() override {
    from_ = target_->getPosition();
    to_ = relative_ ? Vec2(from_.x + v_.x, from_.y + v_.y) : v_;
  }
  void apply(double f) override {
    target_->setPosition(lerp(from_.x, to_.x, f), lerp(from_.y, to_.y, f));
  }

 private:
  Vec2 v_;
  bool relative_;
  Vec2 from_;
  Vec2 to_;
};

// Goes from the scale found at the start to a fixed one. Repeated on its own, it changes nothing
// from the second round on, since both ends are then equal.
class ScaleAction : public IntervalAction {
 public:
  ScaleAction(double duration, float sx, float sy)
      : IntervalAction(duration, "scaleTo"), toX_(sx), toY_(sy) {}

 protected:
  void begin() override {
    fromX_ = target_->getScaleX();
    fromY_ = target_->getScaleY();
  }
  void apply(double f) override { target_->setScale(lerp(fromX_, toX_, f), lerp(fromY_, toY_, f)); }

 private:
  float toX_;
  float toY_;
  float fromX_ = 1;
  float fromY_ = 1;
};

class FadeOutAction : public IntervalAction {
 public:
  explicit FadeOutAction(double duration) : IntervalAction(duration, "fadeOut") {}

 protected:
  void begin() override { from_ = target_->getOpacity(); }
  void apply(double f) override {
    // Fades from the opacity found at the start, not from 255: from 200, a quarter of the way
    // gives 200 * 0.75 = 150.
    const double o = f >= 1.0 ? 0.0 : std::round(from_ * (1.0 - f));
    target_->setOpacity(static_cast<uint8_t>(std::clamp(o, 0.0, 255.0)));
  }

 private:
  uint8_t from_ = 255;
};

class DelayAction : public IntervalAction {
 public:
  explicit DelayAction(double duration) : IntervalAction(duration, "delay") {
    changesTarget_ = false;
  }

 protected:
  void apply(double) override {}
};

// Runs once, at its start moment, which it makes the director's now() first.
using InstantAction = act::detail::CallBase;

}  // namespace

namespace act::detail {

void CallBase::start(Node* target, double at) {
  Action::start(target, at);
  // Cleared on each start, so that a repeat can run the closure again in its next round.
  done_ = false;
}

double CallBase::nextDue() const {
  return done_ ? -std::numeric_limits<double>::infinity() : start_;
}

// For a call due at 1.00 in a frame that reaches 1.016, now() is set back to 1.00, so an action
// started by the closure still has 0.016 of this frame to run. done_ is set before run(), so the
// closure is already counted as run whatever it does.
bool CallBase::advanceTo(double until) {
  if (done_) return true;
  if (!reached(start_, until)) return false;
  done_ = true;
  DirectorInternal::setNow(start_);
  run();
  return true;
}

}  // namespace act::detail

namespace {

class CallAction : public InstantAction {
 public:
  explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}

 protected:
  void run() override {
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

class RemoveSelfAction : public InstantAction {
 protected:
  void run() override {
    if (target_ != nullptr) target_->removeFromParent();
  }
};

bool runsGameCode(const Action& a) { return a.mayRunCode(); }

// The steps of a sequence or the parts of a spawn, in pooled memory.
template <class T>
using PooledVector = std::vector<T, action_pool::Allocator<T>>;

// Moves the pointers out of the given array, which is left holding nulls. The containers can then
// use their children without null checks. v may be null when count is 0.
PooledVector<ActionPtr> withoutNulls(ActionPtr* v, size_t count, const char* what) {
  PooledVector<ActionPtr> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (v[i]) out.push_back(std::move(v[i]));
  }
  if (out.size() < count) {
    logLine("Action", std::string(what) + ": left out " + std::to_string(count - out.size()) +
                          " missing steps");
  }
  return out;
}

class SequenceAction : public Action {
 public:
  SequenceAction(ActionPtr* steps, size_t count) : steps_(withoutNulls(steps, count, "sequence")) {}

  void start(Node* target, double at) override {
    Action::start(target, at);
    index_ = 0;
    // An empty sequence is finished as soon as it starts and ends at that same moment, so it takes
    // no time inside another one.
    done_ = steps_.empty();
    end_ = at;
    if (!steps_.empty()) steps_[0]->start(target, at);
  }

  // One call may pass through several steps. With steps of 0.3 and 0.5 started at 10, a call with
  // 10.5 finishes the first at 10.3, starts the second there and advances it to 0.4 of its way.
  bool advanceTo(double until) override {
    while (!done_) {
      Action* step = steps_[index_].get();
      if (!step->advanceTo(until)) return false;
      // Time carries over: the next step starts at the exact end of this one.
      const double end = step->endTime();
      if (++index_ < steps_.size()) {
        steps_[index_]->start(target_, end);
      } else {
        done_ = true;
        end_ = end;
      }
      // Checked only after index_ has moved on and the next step has started, so a sequence that
      // is resumed later does not run the finished step again. After an interrupted last step this
      // returns false, and the next call returns true.
      if (runsGameCode(*step) && interrupted()) return false;
    }
    return true;
  }

  double endTime() const override { return done_ ? end_ : start_ + duration(); }
  double nextDue() const override {
    return done_ ? -std::numeric_limits<double>::infinity() : steps_[index_]->nextDue();
  }
  double duration() const override {
    double sum = 0;
    for (const auto& s : steps_) {
      const double d = s->duration();
      // One endless step makes the whole sequence endless; adding its -1 would only shorten the
      // sum.
      if (d < 0) return -1;
      sum += d;
    }
    return sum;
  }
  void shiftTime(double delta) override {
    start_ += delta;
    end_ += delta;
    // Only the current step has a timeline to move: the earlier ones are over, and the later ones
    // get their start from the end of the step before.
    if (!done_) steps_[index_]->shiftTime(delta);
  }

 private:
  PooledVector<ActionPtr> steps_;
  size_t index_ = 0;
  double end_ = 0;
  bool done_ = false;
};

// Runs its parts side by side from one start moment and is finished when the last of them is. Each
// part is advanced until it finishes and is then left alone until the next start.
class SpawnAction : public Action {
 public:
  SpawnAction(ActionPtr* parts, size_t count)
      : parts_(withoutNulls(parts, count, "spawn")), finished_(parts_.size(), 0) {
    // Asked once here, so that each advance reads a flag instead of calling every part.
    runsCode_.reserve(parts_.size());
    for (const auto& p : parts_) runsCode_.push_back(runsGameCode(*p));
  }

  void start(Node* target, double at) override {
    Action::start(target, at);
    end_ = at;
    done_ = parts_.empty();
    std::fill(finished_.begin(), finished_.end(), 0);
    for (auto& p : parts_) p->start(target, at);
  }

  // The end is the latest end among the parts, whatever order they are listed in: parts of 0.3 and
  // 0.5 started at 10 end at 10.5. A part is marked finished before the interruption check, so a
  // later call goes on with the others only.
  bool advanceTo(double until) override {
    if (done_) return true;
    bool all = true;
    for (size_t i = 0; i < parts_.size(); ++i) {
      if (finished_[i]) continue;
      if (parts_[i]->advanceTo(until)) {
        finished_[i] = 1;
        end_ = std::max(end_, parts_[i]->endTime());
      } else {
        all = false;
      }
      if (runsCode_[i] && interrupted()) return false;
    }
    done_ = all;
    return done_;
  }

  double endTime() const override { return done_ ? end_ : start_ + duration(); }
  double nextDue() const override {
    if (done_) return -std::numeric_limits<double>::infinity();
    // The earliest due time among the unfinished parts decides, since that part needs its frame
    // even if the others could wait.
    double due = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < parts_.size(); ++i) {
      if (!finished_[i]) due = std::min(due, parts_[i]->nextDue());
    }
    return due;
  }
  double duration() const override {
    double longest = 0;
    for (const auto& p : parts_) {
      const double d = p->duration();
      if (d < 0) return -1;
      longest = std::max(longest, d);
    }
    return longest;
  }
  void shiftTime(double delta) override {
    start_ += delta;
    end_ += delta;
    for (size_t i = 0; i < parts_.size(); ++i) {
      // Finished parts keep their old times; what they added to the end is already in end_, which
      // is shifted above.
      if (!finished_[i]) parts_[i]->shiftTime(delta);
    }
  }

 private:
  // Must stay declared before finished_, whose size the constructor takes from it: members are
  // initialised in the order of declaration.
  PooledVector<ActionPtr> parts_;
  PooledVector<char> finished_;
  PooledVector<char> runsCode_;
  double end_ = 0;
  bool done_ = false;
};

// Needs an inner action that is not null, which repeatForever() sees to.
class RepeatForeverAction : public Action {
 public:
  explicit RepeatForeverAction(ActionPtr inner) : inner_(std::move(inner)) {}

  void start(Node* target, double at) override {
    Action::start(target, at);
    roundStart_ = at;
    inner_->start(target, at);
  }

  // Never returns true. With an inner length of 0.4 started at 10, a call with 11 ends rounds at
  // 10.4 and 10.8 and leaves a third one 0.2 on its way. The inner action is restarted before the
  // interruption check, so it is ready for its next round if the action is resumed.
  bool advanceTo(double until) override {
    for (;;) {
      if (!inner_->advanceTo(until)) return false;
      // The next round starts at the exact end of this one.
      const double end = inner_->endTime();
      // A round that takes no time runs once per frame instead of without end: the next one
      // starts at the end of this frame.
      const bool empty = end <= roundStart_ + kTimeEpsilon;
      roundStart_ = empty ? std::max(end, until) : end;
      inner_->start(target_, roundStart_);
      if (interrupted() || empty) return false;
    }
  }

  double endTime() const override { return std::numeric_limits<double>::infinity(); }
  double duration() const override { return -1; }
  double nextDue() const override { return inner_->nextDue(); }
  void shiftTime(double delta) override {
    start_ += delta;
    // Has to move along with the inner action: otherwise a round that takes no time would seem to
    // have lasted delta seconds, and would not be taken for an empty one.
    roundStart_ += delta;
    inner_->shiftTime(delta);
  }

 private:
  ActionPtr inner_;
  double roundStart_ = 0;
};

// Quiet rounds may differ in rounding from the sum of their lengths: their end is looked for
// this much earlier (far below a frame, far above the rounding of thousands of sums).
constexpr double kQuietRoundsMargin = 1e-5;

// A closure every `interval` seconds. Each round starts where the last one ended and runs the
// closure at its end (start + interval), as a repeated sequence of a delay and a call does.
class EveryAction : public Action {
 public:
  // quiet and skip may both be empty; every round then runs fn.
  EveryAction(double interval, std::function<void()> fn, std::function<uint64_t()> quiet,
              std::function<void(uint64_t)> skip)
      : interval_(checkedDuration(interval, "every")),
        fn_(std::move(fn)),
        quiet_(std::move(quiet)),
        skip_(std::move(skip)) {}

  void start(Node* target, double at) override {
    Action::start(target, at);
    roundStart_ = at;
  }

  // Asks for the quiet rounds again on each pass, as fn_ may have changed the answer. With an
  // interval of 1 from 0, 3 quiet rounds and until at 5.5, the rounds ending at 1, 2 and 3 go to
  // skip_(3) in one call, and the one at 4 runs fn_.
  bool advanceTo(double until) override {
    for (;;) {
      uint64_t quiet = quiet_ ? quiet_() : 0;
      if (quiet > 0 && skip_) {
        // Rounds that only count, done at once.
        uint64_t n = 0;
        while (n < quiet && reached(roundStart_ + interval_, until)) {
          // Added up round by round, not multiplied, so the rounds fall on exactly the moments
          // they would have if run singly.
          roundStart_ = roundStart_ + interval_;
          ++n;
        }
        if (n > 0) skip_(n);
        if (n < quiet) return false;  // the next round is still quiet, and not yet due
      }
      const double at = roundStart_ + interval_;
      if (!reached(at, until)) return false;
      // A round that takes no time runs once per frame: the next starts at the frame's end.
      const bool empty = interval_ <= kTimeEpsilon;
      roundStart_ = empty ? std::max(at, until) : at;
      // roundStart_ has moved on already, so a round whose closure interrupts the action counts as
      // done and is not run twice.
      DirectorInternal::setNow(at);
      if (fn_) fn_();
      if (interrupted() || empty) return false;
    }
  }

  double endTime() const override { return std::numeric_limits<double>::infinity(); }
  double duration() const override { return -1; }
  bool dueDependsOnState() const override { return static_cast<bool>(quiet_); }
  // The first round that matters comes after the quiet ones: with an interval of 1, a round begun
  // at 10 and 3 quiet rounds, that is 11 + 3 = 14, less the margin. Being early costs at most an
  // extra look, while being late would delay fn_. Endless quiet is handled before the sum, which
  // would turn it into a huge but finite time.
  double nextDue() const override {
    const double due = roundStart_ + interval_;
    const uint64_t quiet = quiet_ ? quiet_() : 0;
    if (quiet == 0 || interval_ <= kTimeEpsilon) return due;
    if (quiet == act::kQuietForever) return std::numeric_limits<double>::infinity();
    return due + static_cast<double>(quiet) * interval_ - kQuietRoundsMargin;
  }
  void shiftTime(double delta) override {
    start_ += delta;
    roundStart_ += delta;
  }

 private:
  double interval_;
  std::function<void()> fn_;
  std::function<uint64_t()> quiet_;
  std::function<void(uint64_t)> skip_;
  double roundStart_ = 0;
};

}  // namespace

namespace act {

ActionPtr every(double interval, std::function<void()> fn, std::function<uint64_t()> quietRounds,
                std::function<void(uint64_t)> skipRounds) {
  return std::make_unique<EveryAction>(interval, std::move(fn), std::move(quietRounds),
                                       std::move(skipRounds));
}

ActionPtr moveTo(double duration, Vec2 target) {
  return std::make_unique<MoveAction>(duration, target, false);
}
ActionPtr moveBy(double duration, Vec2 delta) {
  return std::make_unique<MoveAction>(duration, delta, true);
}
ActionPtr scaleTo(double duration, float scale) {
  return std::make_unique<ScaleAction>(duration, scale, scale);
}
ActionPtr scaleTo(double duration, float scaleX, float scaleY) {
  return std::make_unique<ScaleAction>(duration, scaleX, scaleY);
}
ActionPtr fadeOut(double duration) { return std::make_unique<FadeOutAction>(duration); }
ActionPtr delay(double duration) { return std::make_unique<DelayAction>(duration); }
ActionPtr call(std::function<void()> fn) { return std::make_unique<CallAction>(std::move(fn)); }
ActionPtr removeSelf() { return std::make_unique<RemoveSelfAction>(); }
// The vector is only emptied of its pointers: the action keeps them in its own pooled storage.
ActionPtr sequence(std::vector<ActionPtr> steps) {
  return std::make_unique<SequenceAction>(steps.data(), steps.size());
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
  return std::make_unique<SpawnAction>(parts.data(), parts.size());
}
// Takes over the actions but not the array, which stays the caller's and need only last for this
// call.
ActionPtr detail::sequenceOf(ActionPtr* steps, size_t count) {
  return std::make_unique<SequenceAction>(steps, count);
}
ActionPtr detail::spawnOf(ActionPtr* parts, size_t count) {
  return std::make_unique<SpawnAction>(parts, count);
}
// A null action gives an empty sequence, which finishes at once, so steps after it in a sequence
// still run. After a real repeat they are never reached.
ActionPtr repeatForever(ActionPtr action) {
  if (!action) {
    logLine("Action", "repeatForever: no action given; nothing to repeat");
    return std::make_unique<SequenceAction>(nullptr, 0);
  }
  return std::make_unique<RepeatForeverAction>(std::move(action));
}

}  // namespace act
}  // namespace engine
