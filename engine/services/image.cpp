#include "engine/services/image.h"

namespace engine {

bool Image::load(const std::string&) { return false; }
bool Image::loadFromMemory(const std::vector<uint8_t>&) { return false; }
bool Image::saveToPNG(const std::string&, bool) const { return false; }
void Image::assign(int w, int h, std::vector<uint8_t> rgba) {
  w_ = w;
  h_ = h;
  rgba_ = std::move(rgba);
}

ImageSize imageFileSize(const std::string&) { return {}; }

void captureScreen(std::function<void(bool, const std::string&)> cb, const std::string& fileName) {
  if (cb) cb(false, fileName);
}

}  // namespace engine
