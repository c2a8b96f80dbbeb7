#pragma once
// A TrueType text label. Its content size comes from real font metrics, in the headless
// build as in the window. A change of text is measured when the size is next asked for, so
// a text that changes every frame (a rolling amount, a countdown) costs nothing until
// someone looks at its size.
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
  // The font file's full path through the asset search paths ("" when it is not there);
  // found once, looked for again only while it is missing.
  const std::string& getFontPath() const;
  float getFontSize() const { return fontSize_; }
  TextHAlignment getAlignment() const { return align_; }
  // Text colour (same as the node's tint).
  void setTextColor(Color3B c) { setColor(c); }
  // An edge of `width` points in `color` drawn under the text (0: none), so that the text
  // reads over any picture. It lies outside the content size, which stays the text's.
  void setOutline(float width, Color3B color = {24, 12, 36});
  float getOutlineWidth() const { return outlineWidth_; }
  Color3B getOutlineColor() const { return outlineColor_; }

 protected:
  void refreshContentSize() const override;

 private:
  Size measure() const;
  std::string text_;
  std::string font_;
  mutable std::string fontPath_;
  float fontSize_ = 12;
  Size dimensions_;
  TextHAlignment align_ = TextHAlignment::Left;
  float outlineWidth_ = 0;
  Color3B outlineColor_{24, 12, 36};
};

}  // namespace engine
