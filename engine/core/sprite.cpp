/*
 * Makes sprites that remember where their picture comes from, a path or encoded bytes, and keep no
 * decoded pixels. Both kinds end by setting the node's content size; bytes are decoded once here,
 * only to check and measure them.
 */
#include "engine/core/sprite.h"

#include "engine/core/image_source.h"
#include "engine/services/image.h"
#include "engine/services/log.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
  auto s = std::make_unique<Sprite>();
  s->setTexture(file);
  return s;
}

std::unique_ptr<Sprite> Sprite::create() { return std::make_unique<Sprite>(); }

std::unique_ptr<Sprite> Sprite::createWithImageData(const std::vector<uint8_t>& bytes,
                                                    PictureLimit limit) {
  if (bytes.empty()) {
    logLine("Sprite", "no image bytes given");
    return nullptr;
  }
  // The bytes may come from the network: the image decoder refuses pictures larger than the
  // use allows before it allocates their pixels.
  Image image;
  if (!image.loadFromMemory(bytes, limit)) {
    logLine("Sprite", "the bytes are not an image that can be shown");
    return nullptr;
  }
  auto s = std::make_unique<Sprite>();
  // A copy, so the sprite does not depend on the caller's buffer.
  s->data_ = std::make_shared<const std::vector<uint8_t>>(bytes);
  const float scale = contentScale();
  // 300 x 200 pixels at a content scale of 2 become 150 x 100 points.
  s->setContentSize(
      {static_cast<float>(image.width()) / scale, static_cast<float>(image.height()) / scale});
  return s;
}

Sprite::Sprite() { setDefaultAnchor({0.5f, 0.5f}); }

void Sprite::setTexture(const std::string& file) {
  file_ = file;
  // Without this, a sprite made from bytes would still offer them beside its new file.
  data_.reset();
  setContentSize(imagePointSize(file));
}

}  // namespace engine
