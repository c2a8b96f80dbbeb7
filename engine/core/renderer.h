#pragma once
// The drawing hook of the loop. A platform that draws gives the director one; without it a
// frame ends after the scene replacement step.
namespace engine {

class Image;
class Scene;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the running scene at the end of a frame.
  virtual void draw(Scene& scene) = 0;
  // The pixels of the frame drawn last, for screen captures; false when it cannot read them.
  virtual bool readPixels(Image& out) {
    (void)out;
    return false;
  }
};

}  // namespace engine
