#pragma once
// The headless platform's drawing: the window's renderer drawing into a picture in memory
// with SDL's software renderer (no display needed). The picture is made on the first frame
// that is drawn, at the view's frame size, so a run that never captures the screen never
// pays for it. The director draws headless frames only when a capture asks for one.
#include <memory>

#include "engine/core/renderer.h"

namespace engine {

class SdlRenderer;

class OffscreenRenderer : public Renderer {
 public:
  OffscreenRenderer();
  ~OffscreenRenderer() override;
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  void draw(Scene& scene) override;
  bool readPixels(Image& out) override;

 private:
  std::unique_ptr<SdlRenderer> renderer_;
  bool failed_ = false;  // the picture could not be made (told once; captures then fail)
};

}  // namespace engine
