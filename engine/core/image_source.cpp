#include "engine/core/image_source.h"

#include <cmath>

#include "engine/core/director.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "engine/services/log.h"

namespace engine {

float contentScale() {
  const float s = Director::getInstance().getContentScaleFactor();
  return std::isfinite(s) && s > 0 ? s : 1.0f;
}

float pixelsPerPoint(const ImageSize& size) {
  const float s = contentScale();
  return std::isfinite(size.pixelsPerPoint) && size.pixelsPerPoint > s ? size.pixelsPerPoint : s;
}

Size imagePointSize(const std::string& file) {
  if (file.empty()) return {};
  const std::string full = Director::getInstance().files().fullPathForFilename(file);
  if (full.empty()) {
    logLine("Image", "image not found: " + file);
    return {};
  }
  // Given the asset name: it finds the file the same way (search paths may be relative).
  const ImageSize px = imageFileSize(file);  // logs when the file is no readable image
  if (px.width <= 0 || px.height <= 0) return {};
  const float s = pixelsPerPoint(px);
  return {static_cast<float>(px.width) / s, static_cast<float>(px.height) / s};
}

}  // namespace engine
