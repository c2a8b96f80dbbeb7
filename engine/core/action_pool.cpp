#include "engine/core/action_pool.h"

#include <array>
#include <new>

namespace engine::action_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Sizes in steps of 16 bytes up to 512; larger blocks come and go on the heap.
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 32;
constexpr std::size_t kChunk = 64;  // blocks taken from the heap at a time

struct FreeBlock {
  FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& freeLists() {
  // Never destroyed: actions may be released while the process ends.
  static auto* lists = new std::array<FreeBlock*, kClasses>{};
  return *lists;
}

std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kStep; }

}  // namespace

void* allocate(std::size_t bytes) {
  const std::size_t c = classOf(bytes);
  if (!kPooled || c >= kClasses) return ::operator new(bytes);
  FreeBlock*& head = freeLists()[c];
  if (head == nullptr) {
    // An empty list takes a chunk of blocks at once: the pool grows in rare steps, and a run
    // that has seen its busiest moment takes nothing more.
    const std::size_t size = (c + 1) * kStep;
    const std::size_t chunkBytes = size * kChunk;
    auto* chunk = static_cast<unsigned char*>(::operator new(chunkBytes));
    for (std::size_t i = kChunk; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(chunk + i * size);
      b->next = head;
      head = b;
    }
  }
  FreeBlock* b = head;
  head = b->next;
  return b;
}

void release(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  const std::size_t c = classOf(bytes);
  if (!kPooled || c >= kClasses) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  FreeBlock*& head = freeLists()[c];
  b->next = head;
  head = b;
}

}  // namespace engine::action_pool
