#pragma once
// TrueType fonts opened once per (file, pixel size) and text measured with them. Owned by
// the director; the platform gives the back end (the headless run measures with the same
// font code as the window). Without one, nothing is measured.
#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "engine/core/types.h"

namespace engine {

class FontCache {
 public:
  FontCache() = default;
  virtual ~FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Pixel size of text in the font at the given pixel size: the widest line by
  // (lines x line skip); a single line is as tall as the font. Lines are cut at '\n'.
  // (0, 0) when the font cannot be opened (logged once per font).
  virtual Size measurePixels(const std::string& fontPath, int pixelSize,
                             const std::string& text) = 0;
  // Fonts opened so far (failures included: each is tried once).
  virtual size_t openFonts() const = 0;
  // The back end's font at a pixel size, opened on first use and kept until the cache goes;
  // null when it cannot be opened (logged once). The window draws with these too.
  virtual void* open(const std::string& fontPath, int pixelSize) = 0;
  // Writes a log line the first time a key is given (a missing font is told once, not on
  // every change of a label's text).
  void logOnce(const std::string& key, const std::string& text);

 private:
  std::set<std::string> logged_;
};

// A cache without a font back end: every text measures (0, 0), no font opens.
std::unique_ptr<FontCache> makeFontCacheWithoutFonts();

}  // namespace engine
