#include "engine/core/sprite.h"

#include <SDL_image.h>

#include "engine/core/image_source.h"
#include "engine/services/log.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
  auto s = std::make_unique<Sprite>();
  s->setTexture(file);
  return s;
}

std::unique_ptr<Sprite> Sprite::create() { return std::make_unique<Sprite>(); }

std::unique_ptr<Sprite> Sprite::createWithImageData(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    logLine("Sprite", "no image bytes given");
    return nullptr;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    logLine("Sprite", "image bytes too large");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    logLine("Sprite", std::string("cannot read image bytes: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (surface == nullptr) {
    logLine("Sprite", std::string("the bytes are not an image: ") + IMG_GetError());
    return nullptr;
  }
  const int w = surface->w;
  const int h = surface->h;
  SDL_FreeSurface(surface);
  auto s = std::make_unique<Sprite>();
  s->data_ = std::make_shared<const std::vector<uint8_t>>(bytes);
  const float scale = contentScale();
  s->setContentSize({static_cast<float>(w) / scale, static_cast<float>(h) / scale});
  return s;
}

Sprite::Sprite() { setDefaultAnchor({0.5f, 0.5f}); }

void Sprite::setTexture(const std::string& file) {
  file_ = file;
  data_.reset();
  setContentSize(imagePointSize(file));
}

}  // namespace engine
