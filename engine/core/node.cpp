/*
 * Keeps the node tree and carries entering, leaving, per-frame calls and coordinates through it.
 * Each parent holds its children twice: owned_ for ownership and children_ for drawing order,
 * sorted only when someone asks. Attaching to a running parent enters the child at once; removal
 * takes it out of both lists, lets it exit and hands it to the director to be freed later. The
 * running_ flag decides whether scheduled work is registered with the director straight away or
 * waits for onEnter().
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/action.h"
#include "engine/core/action_manager.h"
#include "engine/core/assert.h"
#include "engine/core/director.h"
#include "engine/core/director_internal.h"
#include "engine/core/touch.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// Maps a point of a node's content space into its parent's space.
Vec2 toParent(const Node& n, Vec2 p) {
  const Size s = n.getContentSize();
  const Vec2 a = n.getAnchorPoint();
  const Vec2 pos = n.getPosition();
  // With size 100 x 50, anchor (0.5, 0.5), position (200, 100) and scale 2, the corner (0, 0)
  // lands at (100, 50) and (100, 50) at (300, 150).
  return {pos.x + (p.x - a.x * s.width) * n.getScaleX(),
          pos.y + (p.y - a.y * s.height) * n.getScaleY()};
}

// The inverse of toParent; a zero scale maps every point to the anchor.
Vec2 fromParent(const Node& n, Vec2 p) {
  const Size s = n.getContentSize();
  const Vec2 a = n.getAnchorPoint();
  const Vec2 pos = n.getPosition();
  const float sx = n.getScaleX();
  const float sy = n.getScaleY();
  const float x = sx != 0 ? (p.x - pos.x) / sx : 0;
  const float y = sy != 0 ? (p.y - pos.y) / sy : 0;
  return {x + a.x * s.width, y + a.y * s.height};
}

// A negative scale swaps the corners, so the smaller and larger values are picked here to keep
// width and height from going negative.
Rect boxOf(Vec2 c0, Vec2 c1) {
  const float x0 = std::min(c0.x, c1.x);
  const float y0 = std::min(c0.y, c1.y);
  return {x0, y0, std::max(c0.x, c1.x) - x0, std::max(c0.y, c1.y) - y0};
}

}  // namespace

std::unique_ptr<Node> Node::create() { return std::make_unique<Node>(); }

Node::Node() : id_(DirectorInternal::newNodeId()) {}

Node::~Node() {
  Director& d = Director::getInstance();
  // Asked first because a node may be freed while the director has no services, and then there is
  // nothing to take it out of.
  if (DirectorInternal::hasServices()) {
    if (actionCount_ > 0) d.actions().removeAllFor(this);
    if (hasTouchListener_) d.touches().removeListenersFor(this);
  }
  if (inScheduler_) DirectorInternal::unscheduleNode(this);
  // The children go with owned_; they no longer have a parent to report to.
  for (auto& child : owned_) child->parent_ = nullptr;
}

// The node holds the only lasting reference to a dummy character, so handles expire with the node.
// A removed node still waiting to be freed has not expired yet.
std::weak_ptr<const void> Node::lifetime() const {
  if (!lifetime_) lifetime_ = std::make_shared<const char>('\0');
  return lifetime_;
}

// --- tree -------------------------------------------------------------------

void Node::attachChild(std::unique_ptr<Node> child, int z, int tag) {
  if (!child) {
    logLine("Node", "addChild: no node given");
    return;
  }
  Node* raw = child.get();
  // A node has one owner: one that already has a parent (or is this node) was handed over
  // twice.
  NEKO_ASSERT(raw->parent_ == nullptr && raw != this, "addChild: the node is already in a tree");
  raw->parent_ = this;
  raw->z_ = z;
  if (tag != kNoTag) raw->tag_ = tag;
  raw->arrival_ = nextArrival_++;
  owned_.push_back(std::move(child));
  children_.push_back(raw);
  childrenDirty_ = true;
  // Entered last, when the parent link and both lists are complete, so an onEnter() override can
  // already use its place in the tree.
  if (running_ && !raw->running_) raw->onEnter();
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
  auto it = std::find_if(owned_.begin(), owned_.end(),
                         [child](const std::unique_ptr<Node>& p) { return p.get() == child; });
  // Only direct children are found. For any other node nothing changes, and removeChild() then
  // does nothing.
  if (it == owned_.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  owned_.erase(it);
  children_.erase(std::find(children_.begin(), children_.end(), child));
  // The child exits when it is already out of both lists but still knows its parent, so an
  // onExit() override can reach the parent without being listed there.
  if (out->running_) out->onExit();
  out->parent_ = nullptr;
  return out;
}

void Node::sortChildrenIfNeeded() const {
  if (!childrenDirty_) return;
  // (z, arrival) is unique, so any sort gives the one order. Insertion: the list is sorted but
  // for the few children added or moved since, and nothing is taken from the heap.
  const auto before = [](const Node* a, const Node* b) {
    if (a->z_ != b->z_) return a->z_ < b->z_;
    return a->arrival_ < b->arrival_;
  };
  for (size_t i = 1; i < children_.size(); ++i) {
    Node* n = children_[i];
    size_t j = i;
    // Each node moves left past those that sort after it. With z values 0, 0, 5 and a new child at
    // 0, only the 5 shifts; the newcomer stops behind the older zeros because its arrival number
    // is higher.
    for (; j > 0 && before(n, children_[j - 1]); --j) children_[j] = children_[j - 1];
    children_[j] = n;
  }
  childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : getChildren()) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

void Node::removeFromParent() {
  if (parent_ != nullptr) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
  if (child == nullptr) return;
  std::unique_ptr<Node> gone = detachChild(child);
  if (gone) DirectorInternal::releaseLater(std::move(gone));
}

void Node::removeChildByTag(int tag) {
  if (Node* c = getChildByTag(tag)) {
    removeChild(c);
  } else {
    logLine("Node", "removeChildByTag: no child with tag " + std::to_string(tag));
  }
}

void Node::removeAllChildren() {
  // The lists are emptied before any child exits, so an onExit() that looks at or changes this
  // node's children does not disturb the loop.
  std::vector<std::unique_ptr<Node>> gone = std::move(owned_);
  owned_.clear();
  children_.clear();
  childrenDirty_ = false;
  for (auto& c : gone) {
    if (c->running_) c->onExit();
    c->parent_ = nullptr;
    DirectorInternal::releaseLater(std::move(c));
  }
}

void Node::setLocalZOrder(int z) {
  if (z == z_) return;
  z_ = z;
  // The arrival number stays, so among equal z values the node takes its place by when it was
  // added, not by when its order changed.
  if (parent_ != nullptr) parent_->childrenDirty_ = true;
}

// --- geometry -----------------------------------------------------------------

Rect Node::getBoundingBox() const {
  const Size size = getContentSize();
  return boxOf(toParent(*this, {0, 0}), toParent(*this, {size.width, size.height}));
}

Vec2 Node::convertToScene(Vec2 local) const {
  Vec2 p = local;
  for (const Node* n = this; n != nullptr; n = n->parent_) p = toParent(*n, p);
  return p;
}

Vec2 Node::convertFromScene(Vec2 scenePoint) const {
  // The recursion climbs to the root first and then undoes one node at a time on the way down, the
  // reverse order of convertToScene().
  const Vec2 p = parent_ != nullptr ? parent_->convertFromScene(scenePoint) : scenePoint;
  return fromParent(*this, p);
}

Rect Node::getBoundingBoxInScene() const {
  const Size size = getContentSize();
  // Two opposite corners are enough because nodes only shift and scale, so a box stays parallel to
  // the axes.
  return boxOf(convertToScene({0, 0}), convertToScene({size.width, size.height}));
}

bool Node::isShown() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

// --- actions --------------------------------------------------------------------

void Node::runAction(std::unique_ptr<Action> action) {
  if (!action) {
    logLine("Node", "runAction: no action given");
    return;
  }
  Director::getInstance().actions().add(this, std::move(action));
}

void Node::stopAllActions() {
  // The count is tested first, so a node without actions never goes to the action manager.
  if (actionCount_ > 0) Director::getInstance().actions().removeAllFor(this);
}

size_t Node::getNumberOfRunningActions() const { return actionCount_; }

// --- scheduling -------------------------------------------------------------------

void Node::scheduleUpdate() {
  updateScheduled_ = true;
  // A node that is not running only keeps the flag; onEnter() registers it later through
  // wantsFrames().
  if (running_) DirectorInternal::scheduleNode(this);
}

void Node::schedule(std::function<void(float)> fn) {
  if (!fn) {
    logLine("Node", "schedule: no callback given");
    return;
  }
  callbacks_.push_back(std::move(fn));
  if (running_) DirectorInternal::scheduleNode(this);
}

void Node::unscheduleAllCallbacks() {
  updateScheduled_ = false;
  if (runningCallbacks_ > 0) {
    // The running callback must stay in place; the cancelled ones go when the run ends.
    cancelledCallbacks_ = callbacks_.size();
  } else {
    callbacks_.clear();
  }
  if (inScheduler_) DirectorInternal::unscheduleNode(this);
}

double Node::nextUpdateDue() const { return -std::numeric_limits<double>::infinity(); }

double Node::scheduledDue() const {
  // More callbacks than cancelled ones means at least one is live, and a live one needs every
  // frame. With neither a callback nor an update the answer is plus infinity: never due.
  if (callbacks_.size() > cancelledCallbacks_) return -std::numeric_limits<double>::infinity();
  return updateScheduled_ ? nextUpdateDue() : std::numeric_limits<double>::infinity();
}

void Node::runScheduled(float dt) {
  ++runningCallbacks_;
  if (updateScheduled_) update(dt);
  // The count is taken before the loop, so a callback scheduled during this run waits for the next
  // one.
  const size_t count = callbacks_.size();
  for (size_t i = 0; i < count && i < callbacks_.size(); ++i) {
    if (i < cancelledCallbacks_) continue;
    callbacks_[i](dt);
  }
  // Cancelled callbacks are always the first ones in the queue. If the second of three cancels all
  // and schedules another, the third is skipped, the first three are erased here and the new one
  // stays.
  if (--runningCallbacks_ == 0 && cancelledCallbacks_ > 0) {
    const size_t n = std::min(cancelledCallbacks_, callbacks_.size());
    callbacks_.erase(callbacks_.begin(), callbacks_.begin() + static_cast<std::ptrdiff_t>(n));
    cancelledCallbacks_ = 0;
  }
}

// --- lifecycle ---------------------------------------------------------------------

void Node::onEnter() {
  // Set before the children enter, so a child added by an entering child is entered by
  // attachChild() itself; the running_ test below then keeps it from entering twice.
  running_ = true;
  Director& d = Director::getInstance();
  if (actionCount_ > 0) d.actions().targetEntered(this);
  if (wantsFrames()) DirectorInternal::scheduleNode(this);
  // A copy: an entering child may add or remove nodes of this node.
  const std::vector<Node*> kids = getChildren();
  for (Node* c : kids) {
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
}

// Leaves the update flag and the callbacks in place, so a node that enters again gets its frames
// back in onEnter(). running_ is cleared first, so whatever is scheduled or attached during the
// exit does not start.
void Node::onExit() {
  running_ = false;
  Director& d = Director::getInstance();
  if (actionCount_ > 0) d.actions().targetExited(this);
  if (inScheduler_) DirectorInternal::unscheduleNode(this);
  const std::vector<Node*> kids = getChildren();
  for (Node* c : kids) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
}

// --- scene and layer -----------------------------------------------------------------

std::unique_ptr<Scene> Scene::create() { return std::make_unique<Scene>(); }

Scene::Scene() {
  setDefaultAnchor({0, 0});
  // The visible size is read once, here at construction.
  setContentSize(Director::getInstance().getVisibleSize());
}

std::unique_ptr<Layer> Layer::create() { return std::make_unique<Layer>(); }

Layer::Layer() {
  setDefaultAnchor({0, 0});
  setContentSize(Director::getInstance().getVisibleSize());
}

}  // namespace engine
