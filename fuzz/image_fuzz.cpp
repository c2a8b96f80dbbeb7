// Any bytes as a picture, as the banner's image arrives from the server: its header read for
// its size, then decoded into an image and made into a sprite, under the general limit and
// the banner's. A picture decodes only within its limit and at exactly its header's size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/platform/sdl/backends.h"
#include "engine/services/image.h"

namespace {

void decodeUnder(const std::vector<uint8_t>& bytes, const engine::PictureLimit& limit) {
  int w = 0, h = 0;
  const bool header = engine::pictureHeaderSize(bytes.data(), bytes.size(), w, h);
  if (header && (w <= 0 || h <= 0)) __builtin_trap();
  engine::Image image;
  if (image.loadFromMemory(bytes, limit)) {
    // Only a header within the limit decodes, to exactly that size and its pixels.
    if (!header || !limit.allows(w, h) || image.width() != w || image.height() != h)
      __builtin_trap();
    if (image.pixels().size() != static_cast<size_t>(image.width()) * image.height() * 4)
      __builtin_trap();
  }
  auto sprite = engine::Sprite::createWithImageData(bytes, limit);
  if (sprite != nullptr && (!header || !limit.allows(w, h))) __builtin_trap();
}

}  // namespace

// The game's own decoder (SDL_image's PNG and JPEG loaders), as the window and the headless
// platform give it: without it nothing would decode past the header.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Director::getInstance();
  engine::installSdlBackends();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  decodeUnder(bytes, engine::PictureLimit{});
  decodeUnder(bytes, engine::PictureLimit{2048, 2048ll * 512});  // the banner's
  return 0;
}
