// Any bytes as a picture, as the banner's image arrives from the server: decoded into an image
// (whatever size its header claims) and made into a sprite.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/services/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  engine::Image image;
  if (image.loadFromMemory(bytes)) {
    // A decoded picture holds exactly its pixels.
    if (image.pixels().size() != static_cast<size_t>(image.width()) * image.height() * 4)
      __builtin_trap();
  }
  auto sprite = engine::Sprite::createWithImageData(bytes);
  return 0;
}
