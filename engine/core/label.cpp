#include "engine/core/label.h"

#include <cmath>

#include "engine/core/director.h"
#include "engine/core/font_cache.h"
#include "engine/core/image_source.h"
#include "engine/services/files.h"

namespace engine {

namespace {
// Pixel sizes beyond this are refused (nothing on a phone screen is that large).
constexpr float kMaxPixelSize = 2048;
}  // namespace

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, Size dimensions,
                                            TextHAlignment align) {
  auto label = std::make_unique<Label>();
  label->text_ = text;
  label->font_ = fontFile;
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->align_ = align;
  label->measure();
  return label;
}

Label::Label() { setDefaultAnchor({0.5f, 0.5f}); }

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  measure();
}

void Label::measure() {
  if (dimensions_.width > 0 || dimensions_.height > 0) {
    setContentSize(dimensions_);
    return;
  }
  if (text_.empty()) {
    setContentSize({});
    return;
  }
  const float scale = contentScale();
  const float px = std::round(fontSize_ * scale);
  if (!(px >= 1) || px > kMaxPixelSize) {
    Director::getInstance().fonts().logOnce("size " + std::to_string(fontSize_),
                                            "font size " + std::to_string(fontSize_) +
                                                " cannot be drawn");
    setContentSize({});
    return;
  }
  Director& d = Director::getInstance();
  const std::string full = d.files().fullPathForFilename(font_);
  if (full.empty()) {
    d.fonts().logOnce("missing " + font_, "font not found: " + font_);
    setContentSize({});
    return;
  }
  const Size pixels = d.fonts().measurePixels(full, static_cast<int>(px), text_);
  setContentSize({pixels.width / scale, pixels.height / scale});
}

}  // namespace engine
