#include "engine/core/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/services/log.h"

namespace engine {

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) {
    if (font != nullptr) TTF_CloseFont(static_cast<TTF_Font*>(font));
  }
  if (ready_) TTF_Quit();
}

void* FontCache::open(const std::string& fontPath, int pixelSize) {
  const auto key = std::make_pair(fontPath, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!initTried_) {
    initTried_ = true;
    ready_ = TTF_Init() == 0;
    if (!ready_) logLine("Font", std::string("the font library did not start: ") + TTF_GetError());
  }
  TTF_Font* font = ready_ ? TTF_OpenFont(fontPath.c_str(), pixelSize) : nullptr;
  if (font == nullptr && ready_) {
    logLine("Font", "cannot open font " + fontPath + ": " + TTF_GetError());
  }
  fonts_.emplace(key, font);  // a failure is kept too, so it is logged once
  return font;
}

void FontCache::logOnce(const std::string& key, const std::string& text) {
  if (logged_.insert(key).second) logLine("Font", text);
}

Size FontCache::measurePixels(const std::string& fontPath, int pixelSize, const std::string& text) {
  auto* font = static_cast<TTF_Font*>(open(fontPath, pixelSize));
  if (font == nullptr) return {};
  int widest = 0;
  int lines = 0;
  int lineHeight = 0;
  size_t begin = 0;
  std::string line;
  while (true) {
    const size_t end = text.find('\n', begin);
    line.assign(text, begin, end == std::string::npos ? std::string::npos : end - begin);
    int w = 0;
    int h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) {
      logLine("Font", std::string("cannot measure text: ") + TTF_GetError());
      w = 0;
    }
    widest = std::max(widest, w);
    if (lines == 0) lineHeight = line.empty() ? TTF_FontHeight(font) : h;
    ++lines;
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  const int height = lines == 1 ? lineHeight : lines * TTF_FontLineSkip(font);
  return {static_cast<float>(widest), static_cast<float>(height)};
}

}  // namespace engine
