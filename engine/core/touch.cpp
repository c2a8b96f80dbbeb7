#include "engine/core/touch.h"

#include <algorithm>

#include "engine/core/callback_scope.h"
#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// Position of a child in its parent's drawing order.
size_t siblingIndex(const Node* child) {
  const auto& kids = child->getParent()->getChildren();
  return static_cast<size_t>(std::find(kids.begin(), kids.end(), child) - kids.begin());
}

// Whether a is drawn after (on top of) b. A node's children with a negative z-order are
// drawn before it, the others after it.
bool drawnAbove(const Node* a, const Node* b) {
  if (a == b) return false;
  const Node* pathA[128];
  const Node* pathB[128];
  size_t na = 0;
  size_t nb = 0;
  for (const Node* n = a; n != nullptr && na < 128; n = n->getParent()) pathA[na++] = n;
  for (const Node* n = b; n != nullptr && nb < 128; n = n->getParent()) pathB[nb++] = n;
  // Walk down from the roots while the paths agree.
  size_t ia = na;
  size_t ib = nb;
  if (pathA[ia - 1] != pathB[ib - 1]) return false;  // different trees: no order
  while (ia > 0 && ib > 0 && pathA[ia - 1] == pathB[ib - 1]) {
    --ia;
    --ib;
  }
  if (ia == 0) {
    // a is an ancestor of b: b's branch decides by the sign of its z-order.
    return pathB[ib - 1]->getLocalZOrder() < 0;
  }
  if (ib == 0) return pathA[ia - 1]->getLocalZOrder() >= 0;
  return siblingIndex(pathA[ia - 1]) > siblingIndex(pathB[ib - 1]);
}

template <class T>
void sortTopmostFirst(std::vector<T*>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const T* x, const T* y) { return drawnAbove(x, y); });
}

bool onItem(const MenuItemImage* item, Vec2 p) {
  const Rect box = item->getBoundingBoxInScene();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

}  // namespace

void TouchDispatcher::addListener(TouchListener listener, Node* node) {
  if (node == nullptr) {
    logLine("Touch", "addListener: no node given");
    return;
  }
  auto e = std::make_unique<Entry>();
  e->serial = nextSerial_++;
  e->node = node;
  e->listener = std::move(listener);
  listeners_.push_back(std::move(e));
  node->hasTouchListener_ = true;
}

void TouchDispatcher::removeListenersFor(Node* node) {
  for (auto& e : listeners_) {
    if (e->node == node) e->dead = true;
  }
  if (node != nullptr) node->hasTouchListener_ = false;
  if (depth_ == 0) compact();
}

size_t TouchDispatcher::listenerCount() const {
  return static_cast<size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& e) { return !e->dead; }));
}

void TouchDispatcher::addMenu(Menu* menu) {
  if (menu != nullptr && std::find(menus_.begin(), menus_.end(), menu) == menus_.end()) {
    menus_.push_back(menu);
  }
}

void TouchDispatcher::removeMenu(Menu* menu) {
  for (auto& m : menus_) {
    if (m == menu) m = nullptr;
  }
  for (auto it = claims_.begin(); it != claims_.end();) {
    if (it->second.menu == menu) {
      it = claims_.erase(it);
    } else {
      ++it;
    }
  }
  if (depth_ == 0) compact();
}

void TouchDispatcher::forgetItem(const MenuItemImage* item) {
  for (auto it = claims_.begin(); it != claims_.end();) {
    if (it->second.item == item) {
      it = claims_.erase(it);
    } else {
      ++it;
    }
  }
}

void TouchDispatcher::compact() {
  std::erase_if(listeners_, [](const auto& e) { return e->dead; });
  std::erase(menus_, nullptr);
}

void TouchDispatcher::queue(TouchPhase phase, std::vector<Touch> touches) {
  queue_.push_back(Queued{phase, std::move(touches)});
}

void TouchDispatcher::deliverQueued() {
  if (queue_.empty()) return;
  delivering_.swap(queue_);  // events queued meanwhile wait for the next frame
  for (const Queued& q : delivering_) dispatch(q.phase, q.touches);
  delivering_.clear();
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch>& touches) {
  if (touches.empty()) return;
  const CallbackScope callbacks;
  ++depth_;
  // Our own copy: the pointers handed to listeners stay valid whatever the callbacks do.
  std::vector<Touch> own = touches;
  std::vector<Touch*> unclaimed;
  unclaimed.reserve(own.size());

  if (phase == TouchPhase::Began) {
    std::vector<Menu*> menus;
    for (Menu* m : menus_) {
      if (m != nullptr && m->isRunning()) menus.push_back(m);
    }
    sortTopmostFirst(menus);
    for (Touch& t : own) {
      if (auto old = claims_.find(t.id); old != claims_.end()) {
        old->second.item->setSelected(false);
        claims_.erase(old);
      }
      MenuItemImage* hit = nullptr;
      Menu* owner = nullptr;
      for (Menu* m : menus) {
        // A menu follows one touch at a time: a second finger cannot tap the same menu twice.
        const bool tracking = std::any_of(claims_.begin(), claims_.end(),
                                          [m](const auto& c) { return c.second.menu == m; });
        if (tracking) continue;
        hit = m->itemAt(t.location);
        if (hit != nullptr) {
          owner = m;
          break;
        }
      }
      if (hit != nullptr) {
        claims_[t.id] = Claim{owner, hit};
        hit->setSelected(true);
      } else {
        unclaimed.push_back(&t);
      }
    }
  } else {
    // Which touches of this event a menu holds, decided before any handler runs.
    std::vector<char> claimed(own.size(), 0);
    for (size_t i = 0; i < own.size(); ++i) claimed[i] = claims_.count(own[i].id) > 0;
    for (size_t i = 0; i < own.size(); ++i) {
      Touch& t = own[i];
      if (!claimed[i]) {
        unclaimed.push_back(&t);
        continue;
      }
      auto it = claims_.find(t.id);
      if (it == claims_.end()) continue;  // its menu left the scene meanwhile
      const Claim c = it->second;
      if (phase == TouchPhase::Moved) {
        c.item->setSelected(c.item->isShown() && onItem(c.item, t.location));
        continue;
      }
      claims_.erase(it);
      c.item->setSelected(false);
      if (phase == TouchPhase::Ended && c.item->isRunning() && c.menu->isEnabled() &&
          c.item->isEnabled() && c.item->isShown() && onItem(c.item, t.location)) {
        c.item->activate();
      }
    }
  }

  // The all-at-once listeners get the touches no menu took (they have no cancel callback).
  if (!unclaimed.empty() && phase != TouchPhase::Cancelled) deliverToListeners(phase, unclaimed);

  if (--depth_ == 0) compact();
}

void TouchDispatcher::deliverToListeners(TouchPhase phase, const std::vector<Touch*>& touches) {
  std::vector<Node*> nodes;
  for (const auto& e : listeners_) {
    if (!e->dead && e->node->isRunning() &&
        std::find(nodes.begin(), nodes.end(), e->node) == nodes.end()) {
      nodes.push_back(e->node);
    }
  }
  sortTopmostFirst(nodes);
  // Serials in the order to ask; listeners added meanwhile wait for the next event.
  std::vector<uint64_t> order;
  for (Node* n : nodes) {
    for (const auto& e : listeners_) {
      if (!e->dead && e->node == n) order.push_back(e->serial);
    }
  }
  for (uint64_t serial : order) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [serial](const auto& e) { return e->serial == serial; });
    if (it == listeners_.end()) continue;
    Entry& e = **it;
    if (e.dead || !e.node->isRunning()) continue;
    const auto& cb = phase == TouchPhase::Began   ? e.listener.onTouchesBegan
                     : phase == TouchPhase::Moved ? e.listener.onTouchesMoved
                                                  : e.listener.onTouchesEnded;
    if (cb) cb(touches);
  }
}

}  // namespace engine
