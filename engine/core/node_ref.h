#pragma once
// A weak handle to a node of the tree, for a member that points at a node something else may
// free (a node removed by another handler, or gone with its parent). It reads as no node once
// the node is freed, so nobody nulls it by hand; remove() takes the node out of the tree and
// forgets it in one step. Taking a node's handle makes its lifetime token (one allocation, at
// the node's first handle), which a node being built may do; reading a handle allocates
// nothing.
#include <cstddef>
#include <memory>

#include "engine/core/assert.h"
#include "engine/core/node.h"

namespace engine {

template <class T>
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(std::nullptr_t) {}         // NOLINT(google-explicit-constructor): "no node", as a pointer
  NodeRef(T* node) { reset(node); }  // NOLINT(google-explicit-constructor): as addChild answers
  NodeRef& operator=(T* node) {
    reset(node);
    return *this;
  }

  // The node, or nullptr once it is freed (or when none was given).
  T* get() const { return life_.expired() ? nullptr : node_; }
  operator T*() const { return get(); }  // NOLINT(google-explicit-constructor): reads as a pointer
  T* operator->() const {
    T* node = get();
    NEKO_ASSERT(node != nullptr, "a node reached through a handle that holds none");
    return node;
  }

  // Takes the node out of its parent (the tree frees it when the frame settles) and forgets it.
  void remove() {
    if (T* node = get()) node->removeFromParent();
    reset(nullptr);
  }

 private:
  void reset(T* node) {
    node_ = node;
    life_ = node != nullptr ? node->lifetime() : std::weak_ptr<const void>{};
  }

  T* node_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
