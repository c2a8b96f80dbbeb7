#pragma once
// Image files: decoded by the platform's picture decoder (see context.h), written as PNG.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/result.h"

namespace engine {

// How large a picture may be for one use. The size a file's header claims is checked against
// it before any pixel memory is spent, so a few hostile bytes cannot claim gigabytes. The
// default fits every picture the game ships (the largest is some 2.3 megapixels) with room;
// pictures from outside take a tighter limit of their own (the banner's, say).
struct PictureLimit {
  int maxSide = 8192;
  long long maxPixels = 16ll * 1024 * 1024;
  bool allows(int width, int height) const {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           static_cast<long long>(width) * height <= maxPixels;
  }
};

// Width and height as a PNG or JPEG header gives them, without decoding a pixel; false for
// any other bytes or a header that cannot be read.
bool pictureHeaderSize(const uint8_t* bytes, size_t size, int& width, int& height);

// An RGBA image in memory.
class Image {
 public:
  bool load(const std::string& file, PictureLimit limit = {});  // asset path or absolute path
  // Decodes PNG or JPEG bytes whose header fits `limit`; anything else is refused (logged)
  // and the image is left as it was.
  bool loadFromMemory(const std::vector<uint8_t>& bytes, PictureLimit limit = {});
  // Writes the picture as PNG (see writeWholeFile: only a new file or over a regular file).
  // A failure is logged and says why.
  Status saveToPNG(const std::string& path, bool withAlpha) const;
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const { return rgba_; }
  void assign(int w, int h, std::vector<uint8_t> rgba);

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<uint8_t> rgba_;
};

// Pixel size of an image file without decoding it (0, 0 when unreadable). Cached.
// pixelsPerPoint: what a PNG declares in its pHYs chunk, counting 72 points an inch (144 dpi
// is 2 pixels a point); 0 when it declares nothing (or nothing sensible: not square, not in
// pixels per metre, beyond 1/16 to 16).
struct ImageSize {
  int width = 0;
  int height = 0;
  float pixelsPerPoint = 0;
};
ImageSize imageFileSize(const std::string& file);

}  // namespace engine
