// The picture decoder: SDL_image's PNG and JPEG loaders, converted to RGBA.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

#include "engine/core/director.h"
#include "engine/core/font_cache.h"
#include "engine/platform/sdl/backends.h"
#include "engine/services/context.h"

namespace engine {

namespace {

bool isPng(const uint8_t* bytes, size_t n) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return n >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

// Converts a decoded surface to tightly packed RGBA bytes (frees the surface).
bool surfaceToRgba(SDL_Surface* s, int& w, int& h, std::vector<uint8_t>& out) {
  if (!s) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  w = rgba->w;
  h = rgba->h;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

// Each format by its own loader: SDL_image's general loader guesses among a dozen decoders
// by content whatever type it is told (its SVG decoder leaks on malformed input).
class SdlPictureDecoder final : public PictureDecoder {
 public:
  bool decode(const uint8_t* bytes, size_t n, int& w, int& h,
              std::vector<uint8_t>& rgba) const override {
    if (n > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(n));
    if (!rw) return false;
    SDL_Surface* s = isPng(bytes, n) ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    return surfaceToRgba(s, w, h, rgba);
  }
};

}  // namespace

std::unique_ptr<PictureDecoder> makeSdlPictureDecoder() {
  return std::make_unique<SdlPictureDecoder>();
}

void installSdlBackends() {
  Director& d = Director::getInstance();
  if (d.pictureDecoder() == nullptr) d.setPictureDecoder(makeSdlPictureDecoder());
  if (!d.hasFontBackend()) d.setFontBackend(&makeSdlFontCache);
}

}  // namespace engine
