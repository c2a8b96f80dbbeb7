#pragma once
// The node tree. A parent owns its children; nothing else frees a node.
// Removing a node (even from inside one of its own action callbacks) detaches it at
// once and frees it at the end of the frame, so a running callback never loses its object.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class Action;

enum class NodeType { Node, Sprite, Label, Menu, MenuItem, Armature };

class Node {
 public:
  static std::unique_ptr<Node> create();

  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual NodeType type() const { return NodeType::Node; }
  // Unique for the life of the process; never reused.
  uint64_t id() const { return id_; }

  // --- tree ---------------------------------------------------------------
  // Adds a child and hands its ownership to this node. Returns the raw pointer.
  template <class T>
  T* addChild(std::unique_ptr<T> child, int localZOrder = 0, int tag = kNoTag) {
    T* raw = child.get();
    attachChild(std::unique_ptr<Node>(std::move(child)), localZOrder, tag);
    return raw;
  }
  Node* getChildByTag(int tag) const;
  // Children in drawing order: by local z-order, ties by order of arrival.
  const std::vector<Node*>& getChildren() const;
  Node* getParent() const { return parent_; }
  void removeFromParent();
  void removeChild(Node* child);
  void removeChildByTag(int tag);
  void removeAllChildren();

  static constexpr int kNoTag = -1;
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return z_; }
  // The game-side member that holds this node ("moneyLabel", "zukanWaku[3]"), for the driver.
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& getName() const { return name_; }

  // --- geometry -----------------------------------------------------------
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Vec2 getAnchorPoint() const { return anchor_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setContentSize(Size s) {
    contentSize_ = s;
    sizeStale_ = false;
  }
  Size getContentSize() const {
    if (sizeStale_) refreshContentSize();
    return contentSize_;
  }
  // Bounding box in the parent's space (anchor and scale applied).
  Rect getBoundingBox() const;
  // Bounding box in the running scene's space.
  Rect getBoundingBoxInScene() const;
  // Converts a point of this node's content space to scene space, and back.
  Vec2 convertToScene(Vec2 local) const;
  Vec2 convertFromScene(Vec2 scenePoint) const;

  // --- look ---------------------------------------------------------------
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // This node and all its ancestors are visible.
  bool isShown() const;
  void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }

  // --- actions (a hidden node keeps running its actions) -------------------
  void runAction(std::unique_ptr<Action> action);
  void stopAllActions();
  size_t getNumberOfRunningActions() const;

  // --- scheduling -----------------------------------------------------------
  // Calls update(dt) every frame while the node is running.
  void scheduleUpdate();
  // Calls fn(dt) every frame while the node is running.
  void schedule(std::function<void(float)> fn);
  void unscheduleAllCallbacks();
  virtual void update(float /*dt*/) {}
  // The game time by which update() next does something: until then an update changes only
  // what the update of a later frame sets as well (values worked out from the game time), so
  // a headless run may jump over those frames and run the later one. Minus infinity (the
  // default): every frame counts.
  virtual double nextUpdateDue() const;

  // --- lifecycle ------------------------------------------------------------
  // Called when the node becomes part of the running scene, and when it leaves it.
  // Overrides must call the base version first.
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }

  // --- lifetime -------------------------------------------------------------
  // A handle that expires when this node is freed. A callback kept outside the node tree
  // (an HTTP answer, a screen capture) holds one to die with its owner, as actions do.
  std::weak_ptr<const void> lifetime() const;

 protected:
  // Sets the default anchor of the node kind (sprites, labels, items, armatures: centre).
  void setDefaultAnchor(Vec2 a) { anchor_ = a; }
  // The content size is worked out when it is next asked for (a label's text measured only
  // when someone needs its size, not on every change of its text): refreshContentSize()
  // sets it then.
  void markContentSizeStale() { sizeStale_ = true; }
  virtual void refreshContentSize() const {}
  void storeContentSize(Size s) const {
    contentSize_ = s;
    sizeStale_ = false;
  }

 private:
  friend class Director;
  friend class ActionManager;
  friend class TouchDispatcher;
  void attachChild(std::unique_ptr<Node> child, int z, int tag);
  std::unique_ptr<Node> detachChild(Node* child);
  void sortChildrenIfNeeded() const;
  // Runs this frame's update and scheduled callbacks (called by the director).
  void runScheduled(float dt);
  bool wantsFrames() const { return updateScheduled_ || !callbacks_.empty(); }
  // When this node's per-frame calls are next due (a plain callback: every frame).
  double scheduledDue() const;

  uint64_t id_;
  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  std::vector<std::unique_ptr<Node>> owned_;
  mutable bool childrenDirty_ = false;
  uint64_t arrival_ = 0;
  uint64_t nextArrival_ = 0;
  int z_ = 0;
  int tag_ = kNoTag;
  std::string name_;
  Vec2 position_;
  Vec2 anchor_;
  float scaleX_ = 1;
  float scaleY_ = 1;
  mutable Size contentSize_;
  mutable bool sizeStale_ = false;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool running_ = false;
  bool updateScheduled_ = false;
  // A deque keeps a running callback in place when another one is scheduled meanwhile.
  std::deque<std::function<void(float)>> callbacks_;
  // While callbacks run: how many of the first callbacks were cancelled meanwhile.
  size_t cancelledCallbacks_ = 0;
  int runningCallbacks_ = 0;
  bool inScheduler_ = false;       // registered for per-frame calls with the director
  bool hasTouchListener_ = false;  // the touch dispatcher holds a listener for this node
  uint32_t actionCount_ = 0;       // actions the action manager holds for this node
  mutable std::shared_ptr<const char> lifetime_;  // made on the first lifetime() call
};

// A scene is the root of a node tree the director can run; a layer a full-screen node.
// Both have anchor (0, 0) and the visible size as content size.
class Scene : public Node {
 public:
  static std::unique_ptr<Scene> create();
  Scene();
};

class Layer : public Node {
 public:
  static std::unique_ptr<Layer> create();
  Layer();
  // The device's back key (Escape on a desktop); true when the layer acted on it.
  virtual bool onKeyBack() { return false; }
};

}  // namespace engine
