// The flyer a desktop window stands for an interstitial: the house's own advertisement, a
// poster of its six scare gimmicks and the cats they startle, under the moon. 480 points
// wide and 1136 high (the tallest screen), everything that matters within the middle 852.
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/gimmick_art.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 1136;

// Stars scattered with a fixed seed (the pack is the same on every run).
void drawStars(Canvas& c) {
  uint32_t seed = 0x5eed1234u;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 90; ++i) {
    const float x = next() * kWidth;
    const float y = next() * 520.0f;
    const float r = 0.6f + next() * 1.4f;
    c.fill(circle(x, y, r), withAlpha(rgb(0xfff6d8), 0.35f + 0.5f * next()));
  }
}

void drawMoon(Canvas& c, float cx, float cy, float r) {
  c.fill(circle(cx, cy, r * 2.2f), [cx, cy, r](float x, float y) {
    const float t = std::fmax(0.0f, 1.0f - std::hypot(x - cx, y - cy) / (r * 2.2f));
    return withAlpha(rgb(0xfff3c4), 0.45f * t * t);
  });
  c.fill(circle(cx, cy, r), vgradient(cy - r, rgb(0xfff8d6), cy + r, rgb(0xf6dc92)));
  c.fill(circle(cx - r * 0.3f, cy - r * 0.15f, r * 0.16f), withAlpha(rgb(0xe8d69a), 0.8f));
  c.fill(circle(cx + r * 0.25f, cy + r * 0.3f, r * 0.11f), withAlpha(rgb(0xe8d69a), 0.8f));
}

// The roof line of the house across the bottom of the sky.
void drawRoofs(Canvas& c) {
  const Color roof = rgb(0x1d1638);
  c.fill(polygon({{-10, 470}, {90, 380}, {190, 470}}), roof);
  c.fill(polygon({{150, 470}, {300, 340}, {450, 470}}), roof);
  c.fill(polygon({{380, 470}, {460, 400}, {540, 470}}), roof);
  c.fill(rect(-10, 468, kWidth + 20, kHeight - 468), rgb(0x221a40));
  // Lit windows under the roofs.
  for (const float x : {70.0f, 270.0f, 310.0f}) {
    c.outlined(rect(x, 420, 22, 30, 3), vgradient(420, rgb(0xffd77a), 450, rgb(0xf08a24)),
               pal::kInk, 1.5f);
  }
}

}  // namespace

void makeFlyer(Ctx& ctx) {
  Canvas c(kWidth, kHeight);
  c.clear(pal::kNight0);
  c.fill(rect(0, 0, kWidth, kHeight), vgradient(0, pal::kNight0, 560, pal::kNight1));
  drawStars(c);
  drawMoon(c, 420, 170, 34);
  drawRoofs(c);

  // The headline over the sky.
  TextStyle head = titleText(62);
  head.color = rgb(0xffe066);
  head.outline = 4;
  ctx.fonts.draw(c, "ねこやしき", kWidth / 2.0f, 190, head);
  ctx.fonts.draw(c, "ねこの おばけやしき 営業中！", kWidth / 2.0f, 252, titleText(24));

  // The poster: the six gimmicks with their names and the EXP of a scare.
  Canvas poster(440, 470);
  drawWindow(ctx, poster, "こわ〜い しかけ", 56);
  ctx.fonts.draw(poster, "こわ〜い しかけ", 220, 33, titleText(24));
  for (size_t i = 0; i < kGimmicks.size(); ++i) {
    const float cx = 80.0f + 140.0f * static_cast<float>(i % 3);
    const float top = 78.0f + 190.0f * static_cast<float>(i / 3);
    poster.fill(circle(cx, top + 58, 56), withAlpha(rgb(0x7d68b5), 0.25f));
    drawGimmick(poster, static_cast<int>(i), Mood::Scare,
                Box{cx - 55, top + 3, cx + 55, top + 113});
    ctx.fonts.drawFit(poster, kGimmicks[i].name, cx, top + 130, titleText(19), 130);
    ctx.fonts.draw(poster, "EXP +" + std::to_string(kGimmicks[i].exp), cx, top + 156,
                   bodyText(15, rgb(0xffe9a8)));
  }
  c.drawCanvas(poster, 20, 300);

  // The startled visitors along the bottom.
  const int kinds[] = {0, 3, 7, 12};
  for (int i = 0; i < 4; ++i) {
    const float x = 38.0f + 106.0f * static_cast<float>(i);
    const float y = 800.0f + (i % 2 == 0 ? 0.0f : 10.0f);
    c.fill(ellipse(x + 40, y + 86, 34, 7), withAlpha(pal::kInk, 0.5f));
    drawCat(c, kinds[i], CatView::Front, Box{x, y, x + 80, y + 80});
    // The "!" of a scare.
    c.outlined(rect(x + 64, y - 8, 8, 20, 3), rgb(0xffe066), pal::kInk, 1.5f);
    c.outlined(circle(x + 68, y + 20, 4), rgb(0xffe066), pal::kInk, 1.5f);
  }
  ctx.fonts.draw(c, "しかけを おいて ねこを おどろかせよう", kWidth / 2.0f, 916, titleText(21));

  // How it goes away.
  const Shape pill = rect(150, 944, 180, 40, 20);
  c.outlined(pill, vgradient(944, lighter(pal::kOrange, 0.2f), 984, pal::kOrange), pal::kInk, 2.0f);
  ctx.fonts.draw(c, "タップで とじる", kWidth / 2.0f, 964, titleText(18));

  ctx.pack.png("flyer/Interstitial.png", c);
}

}  // namespace assetgen
