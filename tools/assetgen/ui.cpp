/*
 * Paints the shared window panels and buttons, supplies their text styles and runs drawing jobs on
 * threads. drawWindow and drawButton size everything from the Canvas they are given and build the
 * picture in layers, so the order of their calls decides what covers what. Titles and labels go
 * through ctx.fonts.drawFit, which shrinks them to the room left. writeButton uses drawButton
 * twice to pack a button's normal and pressed pictures.
 */
#include "tools/assetgen/ui.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

// Starts one thread per job with no upper limit and returns when all have finished, so jobs may
// refer to the caller's locals. They run at the same time and must lock whatever they share. An
// exception leaving a job would end the program.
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
  // Small titles get a thinner outline, as 2 points would crowd their strokes.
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

// Lays rows of concentric rings over another paint, like overlapping fish scales. Rows are half a
// size apart and every other one is shifted sideways by half. With size 28, y = 20 falls in row 2,
// whose centres lie at y = 28, and the rings have radii of about 4.67 and 9.33, with the rim at
// 14.
Paint waves(Paint under, Color line, float size) {
  return [under = std::move(under), line, size](float x, float y) {
    const float half = size / 2;
    // Rounding up picks centres level with or below the point, so just the upper half of each
    // circle shows.
    float row = std::ceil(y / half);
    float off = (static_cast<int>(row) % 2 == 0) ? 0.0f : half;
    float cx = off + std::round((x - off) / size) * size;
    float cy = row * half;
    float d = std::hypot(x - cx, y - cy);
    Color base = under(x, y);
    // The gaps between neighbouring circles keep the plain paint.
    if (d >= half) return base;
    float ringStep = half / 3;
    float r = std::fmod(d, ringStep);
    // Distance to the nearest ring, whether that ring lies inside or outside the point.
    float near = std::min(r, ringStep - r);
    if (d < ringStep * 0.5f) near = ringStep;  // no dot at the centre
    // Coverage is 0.99 on a ring and fades to 0 at 0.45 points from it, which softens the line's
    // edge. The line's own alpha is applied here, because the mix below gives it the alpha of the
    // base.
    float cover = std::clamp((0.45f - near) * 2.2f, 0.0f, 1.0f) * line.a;
    return mix(base, withAlpha(line, base.a), cover);
  };
}

void drawWindow(Ctx& ctx, Canvas& c, const std::string& title, float titleHeight,
                WindowStyle style) {
  float w = static_cast<float>(c.widthPoints());
  float h = static_cast<float>(c.heightPoints());
  // Soft drop shadow inside the picture's edge, then the gold-rimmed panel printed with the
  // house's wave pattern, faint enough to keep every label clear.
  c.fill(rect(3, 5, w - 6, h - 6, 18), withAlpha(pal::kInk, 0.45f));
  // The panel ends at w - 4 and h - 5 but the shadow at w - 3 and h - 1, so the shadow shows
  // mostly along the bottom.
  Shape panel = rect(2, 2, w - 6, h - 7, 16);
  Color rim = pal::kGold;
  if (style == WindowStyle::Paper) {
    rim = rgb(0x8a5f33);
    c.outlined(
        panel,
        waves(vgradient(0, rgb(0xfbf3dc), h, rgb(0xefe0bd)), withAlpha(rgb(0xd9c49a), 0.45f), 28),
        rim, 3.5f);
  } else {
    c.outlined(
        panel,
        waves(vgradient(0, pal::kPanel0, h, pal::kPanel1), withAlpha(rgb(0x7d68b5), 0.16f), 28),
        pal::kGold, 3.5f);
  }
  // The rim's highlight and the inner line.
  c.outlined(rect(3.2f, 3.2f, w - 8.4f, h - 9.4f, 15), Color{0, 0, 0, 0},
             withAlpha(pal::kWhite, 0.25f), 0.8f);
  Color inner = style == WindowStyle::Paper ? withAlpha(rim, 0.5f) : withAlpha(pal::kGold, 0.45f);
  c.outlined(rect(9, 9, w - 20, h - 21, 11), Color{0, 0, 0, 0}, inner, 1.0f);
  // A gold diamond with two dots in each corner of the inner line.
  for (int corner = 0; corner < 4; ++corner) {
    // The low bit of corner picks right over left and the high bit bottom over top; sx and sy then
    // point the two dots inwards along the edges.
    float cx = corner % 2 ? w - 15 : 13, cy = corner / 2 ? h - 19 : 13;
    float sx = corner % 2 ? -1.0f : 1.0f, sy = corner / 2 ? -1.0f : 1.0f;
    Color gold = style == WindowStyle::Paper ? rim : pal::kGold;
    c.outlined(polygon({{cx, cy - 4}, {cx + 4, cy}, {cx, cy + 4}, {cx - 4, cy}}), gold,
               darker(gold, 0.5f), 0.8f);
    c.fill(circle(cx + 8 * sx, cy, 1.3f), gold);
    c.fill(circle(cx, cy + 8 * sy, 1.3f), gold);
  }
  if (!title.empty()) {
    // The title band has a cat's ears: the house's mark on every window.
    float bx0 = 14, bx1 = w - 16, by0 = 18, by1 = titleHeight - 4;
    Color band = pal::kTitle;
    // The cap stops the ears drifting apart on wide windows: at w = 420, 0.36 * 390 is 140.4, so
    // 130 is used and they stand at 79 and 339.
    float earOff = std::min(0.36f * (bx1 - bx0), 130.0f);
    for (float ex : {w / 2 - 1 - earOff, w / 2 - 1 + earOff}) {
      float lean = ex < w / 2 ? -1.0f : 1.0f;
      // The tip leans outwards by 4. Ears are drawn before the band, which then covers their lower
      // edge.
      Shape ear = polygon({{ex - 14, by0 + 4}, {ex + 4 * lean, 1.5f}, {ex + 14, by0 + 4}});
      c.outlined(ear, vgradient(1.5f, lighter(band, 0.25f), by0 + 4, band), darker(band, 0.5f),
                 1.5f);
      c.fill(polygon({{ex - 7, by0 + 2}, {ex + 2.5f * lean, 7.5f}, {ex + 7, by0 + 2}}),
             rgb(0xf0a3c0));
    }
    Shape bandShape = rect(bx0, by0, bx1 - bx0, by1 - by0, 10);
    c.outlined(bandShape, vgradient(by0, lighter(band, 0.22f), by1, darker(band, 0.08f)),
               darker(band, 0.45f), 1.5f);
    c.fill(rect(bx0 + 8, by0 + 3, bx1 - bx0 - 16, (by1 - by0) * 0.3f, 6),
           withAlpha(pal::kWhite, 0.14f));
    // This is the band's exact centre: with titleHeight 54 the band runs from 18 to 50 and the
    // text sits at 34.
    ctx.fonts.drawFit(c, title, (w - 2) / 2, 14 + (titleHeight - 14) / 2, titleText(24), w - 80);
  }
}

void drawButton(Ctx& ctx, Canvas& c, const std::string& label, Color base, bool pressed,
                const Painter& icon, float labelSize) {
  float w = static_cast<float>(c.widthPoints());
  float h = static_cast<float>(c.heightPoints());
  float r = std::min(14.0f, h / 3);
  // drop + top is 4 in both states, so the dark side stays put and the face keeps its height of h
  // - 5, sliding down 3 points when pressed.
  float drop = pressed ? 1.0f : 4.0f;  // height of the button's side
  float top = pressed ? 3.0f : 0.0f;
  Color face = pressed ? darker(base, 0.18f) : base;
  c.fill(rect(1, top + drop, w - 2, h - top - drop - 1, r), darker(base, 0.45f));
  Shape faceShape = rect(1, top, w - 2, h - top - drop - 1, r);
  c.outlined(faceShape, vgradient(top, lighter(face, 0.25f), h - drop, face), pal::kInk, 2.0f);
  // A gloss band across the upper half.
  c.fill(rect(7, top + 4, w - 14, (h - drop) * 0.32f, r * 0.6f), withAlpha(pal::kWhite, 0.18f));
  // Taken from the face, so icon and label move down with it.
  float cy = top + (h - top - drop - 1) / 2;
  float textLeft = 10;
  // A 60 x 56 button stacks its icon and label (60 < 112); a 160 x 56 one sets them side by side.
  if (icon && !label.empty() && w < 2 * h) {
    // Narrow buttons: the icon above a small label.
    float faceH = h - top - drop - 1;
    float s = faceH * 0.5f;
    icon(c, Box{(w - s) / 2, top + faceH * 0.1f, (w + s) / 2, top + faceH * 0.1f + s});
    ctx.fonts.drawFit(c, label, w / 2, top + faceH * 0.8f, titleText(labelSize), w - 12);
    return;
  }
  if (icon) {
    // On a 160 x 56 button the icon is min(41 or 42, 56) wide at most, limited here by the height,
    // so that it stays inside the face; on narrower ones 35% of the width takes over and leaves
    // room for the label.
    float s = std::min(h - top - drop - 10, w * 0.35f);
    float ix = label.empty() ? (w - s) / 2 : 10;
    icon(c, Box{ix, cy - s / 2, ix + s, cy + s / 2});
    textLeft = ix + s + 4;
  }
  if (!label.empty()) {
    // The label is centred in the space right of the icon, up to 8 points from the edge, instead
    // of on the whole button.
    float cx = icon ? (textLeft + w - 8) / 2 : w / 2;
    float maxW = icon ? (w - 8 - textLeft) : (w - 20);
    ctx.fonts.drawFit(c, label, cx, cy, titleText(labelSize), maxW);
  }
}

void writeButton(Ctx& ctx, const std::string& normalPath, const std::string& pressedPath, int w,
                 int h, const std::string& label, Color base, const Painter& icon,
                 float labelSize) {
  for (bool pressed : {false, true}) {
    // A fresh canvas for each state keeps the normal picture from showing under the pressed one.
    // Both have the same size, so one can replace the other in place.
    Canvas c(w, h);
    drawButton(ctx, c, label, base, pressed, icon, labelSize);
    ctx.pack.png(pressed ? pressedPath : normalPath, c);
  }
}

}  // namespace assetgen
