// The browser build's app icons (the home screen's, the browser's tab, iOS's touch icon):
// the logo's moon and cat on the night sky. The "any" icons are a rounded tile on a clear
// ground; the maskable ones and the touch icon are full-bleed squares whose motif stays
// inside the central circle a launcher's mask always keeps (80 % of the side across).
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

// The motif drawn in a square of side `s` points with its centre at (cx, cy); it reaches no
// further than `reach` points from the centre.
void drawMotif(Canvas& c, float cx, float cy, float reach) {
  const float u = reach / 100.0f;  // the motif is laid out on a circle of radius 100
  // The moon's halo, the moon and its craters, up and to the right of the cat.
  const float mx = cx + 30 * u, my = cy - 34 * u;
  c.fill(circle(mx, my, 62 * u), [=](float x, float y) {
    float t = std::clamp(1.0f - std::hypot(x - mx, y - my) / (62 * u), 0.0f, 1.0f);
    return withAlpha(rgb(0xfff3c4), 0.5f * t * t);
  });
  c.fill(circle(mx, my, 38 * u), vgradient(my - 38 * u, rgb(0xfff8d6), my + 38 * u, rgb(0xf6dc92)));
  c.fill(circle(mx - 12 * u, my - 6 * u, 7 * u), withAlpha(rgb(0xe8d69a), 0.8f));
  c.fill(circle(mx + 13 * u, my + 14 * u, 5 * u), withAlpha(rgb(0xe8d69a), 0.8f));
  // Two stars on the left of the sky.
  c.fill(star(cx - 60 * u, cy - 48 * u, 8 * u, 3.2f * u, 4), rgb(0xfff3c4));
  c.fill(star(cx - 34 * u, cy - 72 * u, 5 * u, 2 * u, 4), withAlpha(rgb(0xfff3c4), 0.8f));
  // The logo's cat, sitting in front of the moon, over a soft shadow.
  c.fill(ellipse(cx - 4 * u, cy + 80 * u, 50 * u, 9 * u), withAlpha(pal::kInk, 0.45f));
  const float side = 150 * u;
  Canvas cat(static_cast<int>(std::ceil(side)), static_cast<int>(std::ceil(side)));
  drawCat(cat, 1, CatView::Front, Box{0, 0, side, side});
  c.drawCanvas(cat, cx - 4 * u - side / 2, cy + 88 * u - side);
}

Paint sky(float top, float bottom) { return vgradient(top, pal::kNight0, bottom, pal::kNight1); }

// A rounded tile of sky with a gold rim, the motif filling most of it.
Canvas tileIcon(int points) {
  const float s = static_cast<float>(points);
  Canvas c(points, points);
  const float inset = s * 0.04f;
  const Shape tile = rect(inset, inset, s - 2 * inset, s - 2 * inset, s * 0.2f);
  c.outlined(tile, sky(inset, s - inset), pal::kGold, s * 0.025f);
  Canvas inner(points, points);
  drawMotif(inner, s / 2, s / 2, s * 0.42f);
  inner.cut(subtract(rect(0, 0, s, s), grow(tile, -s * 0.025f)), 0.0f);
  c.drawCanvas(inner, 0, 0);
  return c;
}

// Full-bleed sky, the motif inside the safe circle (radius 40 % of the side) with a margin.
Canvas fullBleedIcon(int points) {
  const float s = static_cast<float>(points);
  Canvas c(points, points);
  c.fill(rect(-1, -1, s + 2, s + 2), sky(0, s));
  drawMotif(c, s / 2, s / 2, s * 0.36f);
  return c;
}

}  // namespace

void makeAppIcons(Ctx& ctx) {
  // Canvases are in points at two pixels a point: 96 points make the 192-pixel icon.
  ctx.pack.png("AppIcon/icon-192.png", tileIcon(96));
  ctx.pack.png("AppIcon/icon-512.png", tileIcon(256));
  ctx.pack.png("AppIcon/maskable-192.png", fullBleedIcon(96));
  ctx.pack.png("AppIcon/maskable-512.png", fullBleedIcon(256));
  ctx.pack.png("AppIcon/apple-touch-icon.png", fullBleedIcon(90));
}

}  // namespace assetgen
