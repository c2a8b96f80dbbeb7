#pragma once
// The drawing hook of the loop. A platform that draws gives the director one; without it a
// frame ends after the scene replacement step.
namespace engine {

class Scene;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the running scene at the end of a frame.
  virtual void draw(Scene& scene) = 0;
};

}  // namespace engine
