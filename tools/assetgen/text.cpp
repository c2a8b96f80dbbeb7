/*
 * Draws and measures text with one font file held in memory, opening it once per pixel size and
 * keeping each opened size until destruction. Callers work in points; sizes are multiplied by the
 * canvas scale on the way in and divided by it on the way out. Drawing renders a white mask under
 * the mutex, then releases it and composites the outline and the fill. If the font cannot be
 * opened, measuring and drawing return zero instead of failing, so ok() is the way to learn of it.
 */
#include "tools/assetgen/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace assetgen {

// Every early return leaves ok_ false. The trial size shows that the data really is a usable font,
// and it stays in the cache.
Fonts::Fonts(std::string fontFile) : file_(std::move(fontFile)) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    std::fprintf(stderr, "assetgen: TTF_Init failed: %s\n", TTF_GetError());
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data_.empty()) {
    std::fprintf(stderr, "assetgen: cannot read font %s\n", file_.c_str());
    return;
  }
  TTF_Font* probe = font(18);
  if (!probe) {
    std::fprintf(stderr, "assetgen: cannot open font %s: %s\n", file_.c_str(), TTF_GetError());
    return;
  }
  ok_ = true;
}

Fonts::~Fonts() {
  // Fonts must be closed before SDL_ttf shuts down, and while data_, which they read from, still
  // exists.
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  if (TTF_WasInit() != 0) TTF_Quit();
}

// Takes no lock itself, so measure and draw hold mutex_ around the call. A failed open is not
// cached and is tried again next time.
TTF_Font* Fonts::font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  // The stream reads data_ in place, so data_ must not be changed or resized once a font is open.
  SDL_RWops* rw = SDL_RWFromConstMem(data_.data(), static_cast<int>(data_.size()));
  // The 1 hands the stream to SDL_ttf, which frees it even when opening fails.
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!f) return nullptr;
  TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
  fonts_[pixelSize] = f;
  return f;
}

namespace {

int pixelSizeOf(float points) { return static_cast<int>(std::lround(points * Canvas::kScale)); }

// Renders text to a straight-alpha RGBA8 bitmap (white glyphs); empty on failure.
std::vector<uint8_t> renderMask(TTF_Font* f, const std::string& utf8, int& w, int& h) {
  std::vector<uint8_t> out;
  w = h = 0;
  if (utf8.empty()) return out;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return out;
  // This format puts the bytes in the order R, G, B, A on any platform, so alpha is at offset 3,
  // where dilate looks for it.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!conv) return out;
  w = conv->w;
  h = conv->h;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  SDL_LockSurface(conv);
  for (int y = 0; y < h; ++y) {
    // Rows are copied one at a time because a surface's pitch may be larger than w * 4.
    const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch;
    std::copy(row, row + w * 4, out.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return out;
}

}  // namespace

Vec2 Fonts::measure(const std::string& utf8, float size) {
  std::lock_guard<std::mutex> lock(mutex_);
  TTF_Font* f = font(pixelSizeOf(size));
  int w = 0, h = 0;
  if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return Vec2{0, 0};
  return Vec2{static_cast<float>(w) / Canvas::kScale, static_cast<float>(h) / Canvas::kScale};
}

namespace {

// The mask grown by r pixels in every direction (a round pen), for outlined text.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& mask, int w, int h, int r, int& ow,
                            int& oh) {
  // The r extra pixels on each side make room for the growth, so mask pixel (0, 0) sits at (r, r)
  // in the result.
  ow = w + 2 * r;
  oh = h + 2 * r;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * static_cast<size_t>(oh) * 4, 0);
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      uint8_t best = 0;
      // Each pixel takes the strongest alpha under the pen, so soft edges stay soft; the search
      // can stop at 255, as nothing beats it.
      for (int dy = -r; dy <= r && best < 255; ++dy) {
        int sy = y - r + dy;
        if (sy < 0 || sy >= h) continue;
        for (int dx = -r; dx <= r; ++dx) {
          // The added r rounds the pen outwards. For r = 2 the limit is 6, so offset (2, 1) with 5
          // is inside and (2, 2) with 8 is outside.
          if (dx * dx + dy * dy > r * r + r) continue;
          int sx = x - r + dx;
          if (sx < 0 || sx >= w) continue;
          best = std::max(
              best,
              mask[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) *
                       4 +
                   3]);
        }
      }
      out[(static_cast<size_t>(y) * static_cast<size_t>(ow) + static_cast<size_t>(x)) * 4 + 3] =
          best;
    }
  }
  return out;
}

}  // namespace

namespace {

// The code points of UTF-8 text (a malformed byte stands for itself).
std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length; a stray continuation byte (0x80 to 0xBF) counts as one.
    const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // Keeps the lead byte's payload bits: for C3 A9, 3 shifted by 6 and joined with 0x29 gives
    // 0xE9. A sequence cut short by the end of the string yields the bits it has.
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (size_t k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

std::vector<uint32_t> Fonts::missingGlyphs() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made under the lock, since draw may be adding to the set from another thread.
  return {missing_.begin(), missing_.end()};
}

float Fonts::draw(Canvas& c, const std::string& utf8, float x, float y, const TextStyle& st) {
  int w = 0, h = 0;
  std::vector<uint8_t> mask;
  {
    // Only the font work needs the lock; compositing runs in parallel.
    std::lock_guard<std::mutex> lock(mutex_);
    TTF_Font* f = font(pixelSizeOf(st.size));
    if (!f) return 0;
    for (uint32_t cp : codePoints(utf8))
      if (cp != '\n' && TTF_GlyphIsProvided32(f, cp) == 0) missing_.insert(cp);
    mask = renderMask(f, utf8, w, h);
  }
  if (mask.empty()) return 0;
  float wPt = static_cast<float>(w) / Canvas::kScale;
  float hPt = static_cast<float>(h) / Canvas::kScale;
  float left = x, top = y;
  if (st.h == HAlign::Center) left -= wPt / 2;
  if (st.h == HAlign::Right) left -= wPt;
  if (st.v == VAlign::Middle) top -= hPt / 2;
  if (st.v == VAlign::Bottom) top -= hPt;
  // Snapped to whole pixels only after anchoring: centred text 40 points wide at x = 100 starts at
  // 80.
  int px = static_cast<int>(std::lround(left * Canvas::kScale));
  int py = static_cast<int>(std::lround(top * Canvas::kScale));
  if (st.outline > 0) {
    // Even a very thin outline gets at least one pixel.
    int r = std::max(1, static_cast<int>(std::lround(st.outline * Canvas::kScale)));
    int ow = 0, oh = 0;
    std::vector<uint8_t> outline = dilate(mask, w, h, r, ow, oh);
    // The outline goes down first so the fill covers its middle, and moves back by r because its
    // bitmap is r larger on each side.
    c.drawCoverage(outline, ow, oh, px - r, py - r, st.outlineColor);
  }
  c.drawCoverage(mask, w, h, px, py, st.color);
  // The outline is not counted in this width.
  return wPt;
}

// Works on its own copy of the style. Shrinking stops once the size is 6 or less, so very long
// text can still exceed maxWidth; 6.5 may end at 5.5. measure and draw each take the lock
// themselves, so it must not be held here.
float Fonts::drawFit(Canvas& c, const std::string& utf8, float x, float y, TextStyle st,
                     float maxWidth) {
  while (st.size > 6 && measure(utf8, st.size).x > maxWidth) st.size -= 1;
  return draw(c, utf8, x, y, st);
}

void Fonts::drawLines(Canvas& c, const std::vector<std::string>& lines, float x, float y,
                      float lineStep, const TextStyle& st) {
  // An empty line draws nothing but keeps its place: with y = 100 and a step of 20, the third line
  // is at 140 either way.
  for (size_t i = 0; i < lines.size(); ++i)
    draw(c, lines[i], x, y + lineStep * static_cast<float>(i), st);
}

}  // namespace assetgen
