#include "engine/services/random.h"

namespace engine {

Random::Random() {
  std::random_device rd;
  std::seed_seq seq{rd(), rd(), rd(), rd()};
  gen_.seed(seq);
}

void Random::seed(uint64_t s) {
  std::seed_seq seq{static_cast<uint32_t>(s), static_cast<uint32_t>(s >> 32)};
  gen_.seed(seq);
}

// mt19937 yields exactly 32 uniform bits per draw.
uint32_t Random::next() { return static_cast<uint32_t>(gen_()); }

}  // namespace engine
