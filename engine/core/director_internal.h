#pragma once
// The director's workings that the engine's own parts call (nodes, actions, armatures, the
// loop's callers); the game never does.
#include <cstdint>
#include <memory>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

class Armature;

struct DirectorInternal {
  // The moment on the game clock that callbacks see (an action's exact moment).
  static void setNow(double t) { d().now_ = t; }
  // A removed node, freed at the end of the frame (or of the callback stretch).
  static void releaseLater(std::unique_ptr<Node> node) { d().releaseLater(std::move(node)); }
  static void registerPlayingArmature(Armature* a) { d().registerPlayingArmature(a); }
  static void unregisterArmature(Armature* a) { d().unregisterArmature(a); }
  // A playing armature's next movement event moved (a new movement began).
  static void armatureTimingChanged(Armature* a) { d().armatureTimingChanged(a); }
  // A node id never handed out before in this process.
  static uint64_t newNodeId() { return d().nextNodeId_++; }
  // Per-frame calls of a running node that has an update or callbacks scheduled.
  static void scheduleNode(Node* node) { d().scheduleNode(node); }
  static void unscheduleNode(Node* node) { d().unscheduleNode(node); }
  // Whether the services exist (they are made on first use).
  static bool hasServices() { return d().impl_ != nullptr; }

 private:
  static Director& d() { return Director::getInstance(); }
};

}  // namespace engine
