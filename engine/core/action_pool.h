#pragma once
// Memory for actions. A visitor's walk makes a few actions per cell and drops them a second
// later, so their blocks are kept on free lists by size and handed out again: once a run has
// reached its busiest moment, starting actions takes nothing from the heap. Main thread only,
// as actions are. Blocks come from operator new, 64 at a time (and are never given back); builds
// with AddressSanitizer use the heap directly, so that its checks still see every block.
#include <cstddef>

namespace engine::action_pool {

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;

// For the containers inside actions (the steps of a sequence).
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(action_pool::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { action_pool::release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::action_pool
