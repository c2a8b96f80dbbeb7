#pragma once
// The running actions of every node, held by the director. Only the actions of nodes in the
// running scene advance; the others wait (an action run on a node outside the scene starts
// when the node enters it, and an action whose node leaves the scene resumes, shifted by the
// time it waited, when the node comes back).
//
// A frame walks the running actions only. Callbacks inside actions may stop actions, run new
// ones (they start at the callback's moment and are advanced in the same frame up to its
// end), remove nodes or replace the scene: an action object is never destroyed while it runs.
#include <cstddef>
#include <vector>

#include "engine/core/action.h"

namespace engine {

class Node;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Takes the action; starts it now (Director::now()) when target is running.
  void add(Node* target, ActionPtr action);
  void removeAllFor(Node* target);
  void targetEntered(Node* target);
  void targetExited(Node* target);

  // Advances every running action to the absolute time `until` (one pass per frame).
  void update(double until);
  // Advances the actions started since the last pass (by callbacks that ran after it).
  void updateNew(double until);
  // The first moment at which a running action does more than carry its node along (see
  // Action::nextDue); infinity when none runs.
  double nextDue() const;
  // Whether the passes keep nextDue()'s answer as they go (while frames are jumped over);
  // otherwise it is worked out when asked, and frame stepping pays nothing for it.
  void setKeepingDue(bool on) { keepingDue_ = on; }

  // Inside a pass: whether the action being advanced was stopped or paused by a callback it
  // ran, so it must not go on.
  bool currentInterrupted() const {
    return updating_ && currentAction_ != nullptr &&
           (current_ >= active_.size() || active_[current_].action.get() != currentAction_);
  }
  bool isUpdating() const { return updating_; }
  // Actions advancing each frame, and actions waiting for their node.
  size_t runningCount() const;
  size_t waitingCount() const;

 private:
  struct Entry {
    Node* target = nullptr;
    ActionPtr action;      // null once finished, stopped or moved to the waiting list
    bool started = false;  // waiting entries: false until the target first enters
    double pausedAt = 0;
  };
  void pass(double until, size_t from);
  // Takes a running action's next due moment into the cache below.
  void noteDue(Action* a) const;
  void forgetDue() { dueKnown_ = false; }
  void drop(ActionPtr action);
  static void compactList(std::vector<Entry>& list);

  std::vector<Entry> active_;
  std::vector<Entry> waiting_;
  std::vector<ActionPtr> graveyard_;  // stopped during a pass; destroyed when it ends
  size_t freshFrom_ = 0;              // active_ entries from here on were added since a pass
  size_t current_ = 0;
  Action* currentAction_ = nullptr;
  bool updating_ = false;
  bool overloadLogged_ = false;
  bool holes_ = false;  // some entry lost its action since the lists were compacted
  // nextDue()'s cache, filled as a pass advances the actions: the earliest due moment of the
  // actions whose moment changes only when they advance, and the actions asked each time.
  // Forgotten when an action leaves the list between passes (a stop, a node's exit).
  bool keepingDue_ = false;
  mutable bool dueKnown_ = false;
  mutable double due_ = 0;
  mutable std::vector<Action*> live_;
};

}  // namespace engine
