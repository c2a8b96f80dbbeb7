#pragma once
// The view: the platform's frame (in pixels) and the design resolution that maps it to points.
#include <memory>
#include <string>

#include "engine/core/types.h"

namespace engine {

class View {
 public:
  // A view over a frame of the given pixel size.
  static std::unique_ptr<View> create(const std::string& title, Size frameSizePixels);
  View(std::string title, Size frame) : title_(std::move(title)), frame_(frame) {}

  const std::string& getTitle() const { return title_; }
  Size getFrameSize() const { return frame_; }
  void setFrameSize(Size s) { frame_ = s; }
  // The design width always spans the frame's width; the visible height follows the aspect.
  void setDesignResolutionSize(float width, float height);
  Size getDesignResolutionSize() const { return design_; }
  // The design area that is visible: (design width, width * frame h / frame w).
  Size getVisibleSize() const;
  // Converts a frame location (pixels, origin top-left) to scene points (origin bottom-left).
  Vec2 convertToScene(Vec2 framePoint) const;

 private:
  std::string title_;
  Size frame_;
  Size design_;
};

}  // namespace engine
