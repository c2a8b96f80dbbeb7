#pragma once
// Image files: decoded by the platform's picture decoder (see context.h), written as PNG.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An RGBA image in memory.
class Image {
 public:
  bool load(const std::string& file);  // asset path or absolute path
  bool loadFromMemory(const std::vector<uint8_t>& bytes);
  // Writes the picture as PNG (see writeWholeFile: only a new file or over a regular file).
  // On failure `why`, when given, gets the reason.
  bool saveToPNG(const std::string& path, bool withAlpha, std::string* why = nullptr) const;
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
