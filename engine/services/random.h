#pragma once
// The game's random source: uniform 32-bit numbers; seeds itself unless seeded.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  Random();  // seeds itself from the system
  void seed(uint64_t s);
  uint32_t next();

 private:
  std::mt19937 gen_;
};

}  // namespace engine
