#pragma once
// The opening scene: plays the logo animation once, then hands over to the game scene.
#include <memory>

#include "engine/core/node.h"

namespace engine {
class Armature;
class Scene;
}  // namespace engine

namespace neko {

class LogoScene : public engine::Layer {
 public:
  // An engine scene holding one LogoScene layer (nullptr on failure).
  static std::unique_ptr<engine::Scene> createScene();
  static std::unique_ptr<LogoScene> create();
  // False only if the base layer fails.
  bool init();

  engine::Armature* logoArmature = nullptr;

 private:
  // Replaces the running scene with a new game scene, once: a later movement event (of
  // the same frame) must not build a second one.
  void handOver();
  bool handedOver_ = false;
};

}  // namespace neko
