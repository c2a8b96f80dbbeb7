#pragma once
// A TrueType text label. Its content size comes from real font metrics, in the headless
// build as in the window.
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

class Label : public Node {
 public:
  // fontSize is in points. dimensions (0, 0) means no box: the label is as large as its text.
  static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                              float fontSize, Size dimensions = {},
                                              TextHAlignment align = TextHAlignment::Left);
  Label();
  NodeType type() const override { return NodeType::Label; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  const std::string& getFontFile() const { return font_; }
  float getFontSize() const { return fontSize_; }
  TextHAlignment getAlignment() const { return align_; }
  // Text colour (same as the node's tint).
  void setTextColor(Color3B c) { setColor(c); }

 private:
  void measure();
  std::string text_;
  std::string font_;
  float fontSize_ = 12;
  Size dimensions_;
  TextHAlignment align_ = TextHAlignment::Left;
};

}  // namespace engine
