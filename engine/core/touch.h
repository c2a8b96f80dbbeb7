#pragma once
// Touch input. The platform queues touch events; the director delivers them at the start of
// a frame (or at once, for the driver). Menus claim the touches that begin on their items;
// the rest go to the all-at-once listeners, topmost node first.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class Node;
class Menu;
class MenuItemImage;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
  int id = 0;
  Vec2 location;  // scene points, origin bottom-left
  Vec2 getLocation() const { return location; }
};

// The all-touches-at-once kind: each callback gets every touch of the event.
struct TouchListener {
  std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
};

class TouchDispatcher {
 public:
  // The listener lives as long as the node (removed when the node is destroyed) and is
  // asked in the node's drawing order (scene-graph priority).
  void addListener(TouchListener listener, Node* node);
  void removeListenersFor(Node* node);
  // Delivers one event. Points are scene points; ids are the touches' indices.
  void dispatch(TouchPhase phase, const std::vector<Touch>& touches);
  // Keeps an event for the start of the next frame (a window platform's input).
  void queue(TouchPhase phase, std::vector<Touch> touches);
  // Delivers the queued events in order (the director, at the start of a frame).
  void deliverQueued();
  size_t queuedCount() const { return queue_.size(); }

  // Menus register while they are in the running scene.
  void addMenu(Menu* menu);
  void removeMenu(Menu* menu);
  // Drops the claims on an item that leaves the running scene.
  void forgetItem(const MenuItemImage* item);
  size_t listenerCount() const;

 private:
  struct Entry {
    uint64_t serial = 0;
    Node* node = nullptr;
    TouchListener listener;
    bool dead = false;
  };
  struct Claim {
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
  };
  struct Queued {
    TouchPhase phase = TouchPhase::Began;
    std::vector<Touch> touches;
  };
  void deliverToListeners(TouchPhase phase, const std::vector<Touch*>& touches);
  void compact();

  // Entries live on the heap so a running callback stays in place when others are added.
  std::vector<std::unique_ptr<Entry>> listeners_;
  std::vector<Menu*> menus_;
  std::map<int, Claim> claims_;
  std::vector<Queued> queue_;
  std::vector<Queued> delivering_;
  uint64_t nextSerial_ = 1;
  int depth_ = 0;
};

}  // namespace engine
