#pragma once
// Touch input. The platform queues touch events; the director delivers them at the start of
// a frame (or at once, for the driver). Menus claim the touches that begin on their items;
// the rest go to the all-at-once listeners, topmost node first.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class Node;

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
};

}  // namespace engine
