// Any bytes as an armature description file: read, then every track sampled at a few times.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/armature_data.h"
#include "engine/core/director.h"

// The services log through the engine that holds them: the director, made here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Director::getInstance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto armatures = engine::parseArmatureFile(text, "fuzz");
  if (!armatures) return 0;
  for (const engine::ArmatureData& a : *armatures) {
    for (const engine::MovementData& m : a.movements) {
      a.findMovement(m.name);
      for (const auto& [bone, frames] : m.tracks) {
        for (double t : {-1.0, 0.0, m.duration * 0.5, m.duration, m.duration * 3}) {
          engine::sampleTrack(frames, t);
        }
      }
    }
  }
  return 0;
}
