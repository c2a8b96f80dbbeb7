#include "tools/assetgen/ui.h"

#include <thread>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

void runAll(const std::vector<std::function<void()>>& jobs) {
  std::vector<std::thread> threads;
  threads.reserve(jobs.size());
  for (const auto& job : jobs) threads.emplace_back(job);
  for (std::thread& t : threads) t.join();
}

TextStyle titleText(float size, HAlign h) {
  TextStyle st;
  st.size = size;
  st.color = pal::kWhite;
  st.outline = size >= 18 ? 2.0f : 1.0f;
  st.outlineColor = pal::kInk;
  st.h = h;
  return st;
}

TextStyle bodyText(float size, Color color, HAlign h) {
  TextStyle st;
  st.size = size;
  st.color = color;
  st.h = h;
  return st;
}

void drawWindow(Ctx& ctx, Canvas& c, const std::string& title, float titleHeight,
                WindowStyle style) {
  float w = static_cast<float>(c.widthPoints());
  float h = static_cast<float>(c.heightPoints());
  // Soft drop shadow inside the picture's edge, then the gold-rimmed panel.
  c.fill(rect(3, 5, w - 6, h - 6, 18), withAlpha(pal::kInk, 0.45f));
  Shape panel = rect(2, 2, w - 6, h - 7, 16);
  if (style == WindowStyle::Paper)
    c.outlined(panel, vgradient(0, rgb(0xfbf3dc), h, rgb(0xefe0bd)), rgb(0x8a5f33), 3.5f);
  else
    c.outlined(panel, vgradient(0, pal::kPanel0, h, pal::kPanel1), pal::kGold, 3.5f);
  c.outlined(rect(9, 9, w - 20, h - 21, 11), Color{0, 0, 0, 0}, withAlpha(pal::kGold, 0.35f), 1.0f);
  if (!title.empty()) {
    Shape band = rect(14, 14, w - 30, titleHeight - 14, 10);
    c.outlined(band, vgradient(14, lighter(pal::kTitle, 0.15f), titleHeight, pal::kTitle),
               darker(pal::kTitle, 0.4f), 1.5f);
    ctx.fonts.drawFit(c, title, (w - 2) / 2, 14 + (titleHeight - 14) / 2, titleText(24),
                      w - 60);
  }
}

void drawButton(Ctx& ctx, Canvas& c, const std::string& label, Color base, bool pressed,
                const Painter& icon, float labelSize) {
  float w = static_cast<float>(c.widthPoints());
  float h = static_cast<float>(c.heightPoints());
  float r = std::min(14.0f, h / 3);
  float drop = pressed ? 1.0f : 4.0f;  // height of the button's side
  float top = pressed ? 3.0f : 0.0f;
  Color face = pressed ? darker(base, 0.18f) : base;
  c.fill(rect(1, top + drop, w - 2, h - top - drop - 1, r), darker(base, 0.45f));
  Shape faceShape = rect(1, top, w - 2, h - top - drop - 1, r);
  c.outlined(faceShape, vgradient(top, lighter(face, 0.25f), h - drop, face), pal::kInk, 2.0f);
  // A gloss band across the upper half.
  c.fill(rect(7, top + 4, w - 14, (h - drop) * 0.32f, r * 0.6f), withAlpha(pal::kWhite, 0.18f));
  float cy = top + (h - top - drop - 1) / 2;
  float textLeft = 10;
  if (icon && !label.empty() && w < 2 * h) {
    // Narrow buttons: the icon above a small label.
    float faceH = h - top - drop - 1;
    float s = faceH * 0.5f;
    icon(c, Box{(w - s) / 2, top + faceH * 0.1f, (w + s) / 2, top + faceH * 0.1f + s});
    ctx.fonts.drawFit(c, label, w / 2, top + faceH * 0.8f, titleText(labelSize), w - 12);
    return;
  }
  if (icon) {
    float s = std::min(h - top - drop - 10, w * 0.35f);
    float ix = label.empty() ? (w - s) / 2 : 10;
    icon(c, Box{ix, cy - s / 2, ix + s, cy + s / 2});
    textLeft = ix + s + 4;
  }
  if (!label.empty()) {
    float cx = icon ? (textLeft + w - 8) / 2 : w / 2;
    float maxW = icon ? (w - 8 - textLeft) : (w - 20);
    ctx.fonts.drawFit(c, label, cx, cy, titleText(labelSize), maxW);
  }
}

void writeButton(Ctx& ctx, const std::string& normalPath, const std::string& pressedPath, int w,
                 int h, const std::string& label, Color base, const Painter& icon,
                 float labelSize) {
  for (bool pressed : {false, true}) {
    Canvas c(w, h);
    drawButton(ctx, c, label, base, pressed, icon, labelSize);
    ctx.pack.png(pressed ? pressedPath : normalPath, c);
  }
}

}  // namespace assetgen
