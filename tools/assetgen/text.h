#pragma once
// Text on pictures, rendered with SDL2_ttf from the game's font. Sizes are in points, as
// the game's labels use them; glyphs are rendered at the canvas's pixel scale.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

struct _TTF_Font;

namespace assetgen {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 18;
  Color color{1, 1, 1, 1};
  float outline = 0;  // outline width in points, 0 for none
  Color outlineColor{0, 0, 0, 1};
  HAlign h = HAlign::Center;
  VAlign v = VAlign::Middle;
};

class Fonts {
 public:
  explicit Fonts(std::string fontFile);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  bool ok() const { return ok_; }
  const std::string& file() const { return file_; }

  // Width and height in points of the text at a size.
  Vec2 measure(const std::string& utf8, float size);
  // Draws the text anchored at (x, y); returns its width in points.
  float draw(Canvas& c, const std::string& utf8, float x, float y, const TextStyle& st);
  // Like draw, but shrinks the size (by whole points) until the text fits maxWidth.
  float drawFit(Canvas& c, const std::string& utf8, float x, float y, TextStyle st, float maxWidth);
  // Lines centred on x, the first line's centre at y, lineStep points apart.
  void drawLines(Canvas& c, const std::vector<std::string>& lines, float x, float y, float lineStep,
                 const TextStyle& st);
  // Characters that were drawn but that the font has no glyph for (each once, in code point
  // order): a picture would show a box in their place.
  std::vector<uint32_t> missingGlyphs();

 private:
  _TTF_Font* font(int pixelSize);
  std::string file_;
  std::vector<char> data_;  // the font file, read once: glyphs load from memory
  bool ok_ = false;
  std::map<int, _TTF_Font*> fonts_;
  std::mutex mutex_;  // FreeType is not safe to use from several threads at once
  std::set<uint32_t> missing_;
};

}  // namespace assetgen
