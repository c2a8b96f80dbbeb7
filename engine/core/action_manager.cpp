#include "engine/core/action_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/assert.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/services/log.h"

namespace engine {

namespace {
// Actions started within one pass beyond this many wait for the next frame: a chain of
// instant steps that starts itself again would otherwise never let the frame end.
constexpr size_t kMaxNewPerPass = 1'000'000;
}  // namespace

ActionManager::ActionManager() {
  active_.reserve(64);
  waiting_.reserve(16);
  graveyard_.reserve(16);
}

ActionManager::~ActionManager() {
  // Targets that outlive the manager (a reset) must not count actions it took along.
  for (auto* list : {&active_, &waiting_}) {
    for (Entry& e : *list) {
      if (e.action && e.target->actionCount_ > 0) --e.target->actionCount_;
    }
  }
}

void ActionManager::add(Node* target, ActionPtr action) {
  if (target == nullptr || !action) return;
  ++target->actionCount_;
  if (target->isRunning()) {
    action->start(target, Director::getInstance().now());
    // A pass under way advances it (and notes it) before it ends.
    if (!updating_ && dueKnown_) noteDue(action.get());
    active_.push_back(Entry{target, std::move(action), true, 0});
  } else {
    waiting_.push_back(Entry{target, std::move(action), false, 0});
  }
}

void ActionManager::drop(ActionPtr action) {
  // During a pass the action (or the one holding it) may be the one running a callback.
  if (updating_) graveyard_.push_back(std::move(action));
}

void ActionManager::removeAllFor(Node* target) {
  if (target == nullptr || target->actionCount_ == 0) return;
  forgetDue();
  for (auto* list : {&active_, &waiting_}) {
    for (Entry& e : *list) {
      if (e.target == target && e.action) {
        drop(std::move(e.action));
        holes_ = true;
      }
    }
  }
  target->actionCount_ = 0;
  if (!updating_) compactList(waiting_);
}

void ActionManager::targetEntered(Node* target) {
  const double now = Director::getInstance().now();
  bool moved = false;
  for (Entry& e : waiting_) {
    if (e.target != target || !e.action) continue;
    if (e.started) {
      e.action->shiftTime(now - e.pausedAt);
    } else {
      e.action->start(target, now);
    }
    if (!updating_ && dueKnown_) noteDue(e.action.get());
    active_.push_back(Entry{target, std::move(e.action), true, 0});
    moved = true;
    holes_ = true;
  }
  if (moved && !updating_) compactList(waiting_);
}

void ActionManager::targetExited(Node* target) {
  const double now = Director::getInstance().now();
  for (Entry& e : active_) {
    if (e.target != target || !e.action) continue;
    forgetDue();
    waiting_.push_back(Entry{target, std::move(e.action), true, now});
    holes_ = true;
  }
}

void ActionManager::update(double until) { pass(until, 0); }

void ActionManager::updateNew(double until) {
  if (freshFrom_ < active_.size()) pass(until, freshFrom_);
}

void ActionManager::pass(double until, size_t from) {
  // Only the director's frame advances the actions, once at a time.
  NEKO_ASSERT(!updating_, "a frame's actions were asked to advance again from inside them");
  if (updating_) {
    logLine("ActionManager", "a frame's actions were asked to advance again from inside them");
    return;
  }
  updating_ = true;
  if (!keepingDue_) {
    dueKnown_ = false;
  } else if (from == 0) {
    dueKnown_ = true;
    due_ = std::numeric_limits<double>::infinity();
    live_.clear();
  }
  const size_t limit = active_.size() + kMaxNewPerPass;
  size_t i = from;
  for (; i < active_.size() && i < limit; ++i) {
    Action* a = active_[i].action.get();
    if (a == nullptr) continue;
    current_ = i;
    currentAction_ = a;
    const bool finished = a->advanceTo(until);
    // A callback may have stopped the action or taken its node out of the scene.
    if (finished && active_[i].action.get() == a) {
      Node* t = active_[i].target;
      if (t->actionCount_ > 0) --t->actionCount_;
      graveyard_.push_back(std::move(active_[i].action));
      holes_ = true;
    } else if (!finished && active_[i].action.get() == a && dueKnown_) {
      noteDue(a);
    }
  }
  if (i < active_.size()) forgetDue();  // some were not reached
  if (i < active_.size() && !overloadLogged_) {
    overloadLogged_ = true;
    logLine("ActionManager", "too many actions started within one frame; the rest wait");
  }
  currentAction_ = nullptr;
  if (holes_) {  // entries emptied since the last compaction
    compactList(active_);
    compactList(waiting_);
    holes_ = false;
  }
  freshFrom_ = active_.size();
  updating_ = false;
  graveyard_.clear();
}

void ActionManager::noteDue(Action* a) const {
  if (a->dueDependsOnState()) {
    live_.push_back(a);
  } else {
    const double due = a->nextDue();
    due_ = std::isnan(due) ? -std::numeric_limits<double>::infinity() : std::min(due_, due);
  }
}

double ActionManager::nextDue() const {
  if (!dueKnown_) {
    due_ = std::numeric_limits<double>::infinity();
    live_.clear();
    for (const Entry& e : active_) {
      if (e.action) noteDue(e.action.get());
    }
    dueKnown_ = true;
  }
  double due = due_;
  for (const Action* a : live_) {
    const double d = a->nextDue();
    due = std::isnan(d) ? -std::numeric_limits<double>::infinity() : std::min(due, d);
  }
  return due;
}

void ActionManager::compactList(std::vector<Entry>& list) {
  std::erase_if(list, [](const Entry& e) { return !e.action; });
}

size_t ActionManager::runningCount() const {
  return static_cast<size_t>(std::count_if(active_.begin(), active_.end(),
                                           [](const Entry& e) { return e.action != nullptr; }));
}

size_t ActionManager::waitingCount() const {
  return static_cast<size_t>(std::count_if(waiting_.begin(), waiting_.end(),
                                           [](const Entry& e) { return e.action != nullptr; }));
}

}  // namespace engine
