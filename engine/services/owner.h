#pragma once
// The owner of a callback that a service runs later (an HTTP answer's, a capture's): anything
// that hands out a lifetime token, as a node does. When the owner is gone by the time the
// callback is due, the callback is dropped unrun.
#include <concepts>
#include <cstddef>
#include <memory>

namespace engine {

class CallbackOwner {
 public:
  CallbackOwner() = default;
  CallbackOwner(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): "no owner"
  template <class T>
  requires requires(const T& t) {
    { t.lifetime() } -> std::convertible_to<std::weak_ptr<const void>>;
  }
  CallbackOwner(T* owner) {  // NOLINT(google-explicit-constructor): a node is its owner
    if (owner != nullptr) {
      life_ = owner->lifetime();
      set_ = true;
    }
  }
  // Whether an owner was given, and whether it has gone since.
  bool isSet() const { return set_; }
  bool gone() const { return set_ && life_.expired(); }
  bool operator==(std::nullptr_t) const { return !set_; }

 private:
  std::weak_ptr<const void> life_;
  bool set_ = false;
};

}  // namespace engine
