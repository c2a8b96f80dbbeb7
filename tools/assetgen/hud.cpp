// The bottom bar's controls: menu and full-stomach buttons, the EXP bar, the food icon, the
// fullness meters shown over the gimmicks, and the desktop window's banner under the bar.
#include <algorithm>
#include <cmath>

#include "game/data/assets.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

// The desktop window's own banner for the strip under the bottom bar (where a phone shows
// its advertising banner): 480 x 75, quiet night colours, the house's name between a moon
// over the roofs and a sleeping cat.
void makeDesktopBanner(Ctx& ctx) {
  Canvas c(480, 75);
  const Color ink = pal::kInk;
  c.fill(rect(0, 0, 480, 75), waves(vgradient(0, rgb(0x241a40), 75, rgb(0x120c22)),
                                    withAlpha(rgb(0x3a2c5c), 0.55f), 22));
  c.fill(rect(0, 0, 480, 2), pal::kGold);
  c.fill(rect(0, 2, 480, 1), withAlpha(ink, 0.8f));
  // Stars, from a fixed list (no randomness).
  const float stars[][3] = {{24, 16, 1.2f},  {58, 44, 0.9f},  {150, 14, 1.1f}, {178, 60, 0.8f},
                            {306, 18, 1.0f}, {330, 58, 0.8f}, {372, 30, 1.1f}, {452, 16, 0.9f},
                            {122, 52, 0.7f}, {270, 64, 0.7f}};
  for (const auto& st : stars)
    c.fill(star(st[0], st[1], st[2] * 2.2f, st[2] * 0.8f, 4), withAlpha(rgb(0xfff3c0), 0.8f));
  // A crescent moon over the roofs of the house, its windows lit.
  c.fill(subtract(circle(40, 30, 13), circle(46, 26, 11.5f)), rgb(0xfff0b0));
  c.fill(circle(40, 30, 20), [](float x, float y) {
    const float d = std::sqrt((x - 40) * (x - 40) + (y - 30) * (y - 30)) / 20.0f;
    return withAlpha(rgb(0xfff0b0), 0.18f * std::max(0.0f, 1.0f - d));
  });
  const Color roof = rgb(0x0c0818);
  c.fill(polygon({{60, 75}, {60, 52}, {74, 40}, {88, 52}, {88, 75}}), roof);
  c.fill(polygon({{84, 75}, {84, 46}, {104, 30}, {124, 46}, {124, 75}}), roof);
  c.fill(polygon({{80, 48}, {104, 28}, {128, 48}, {125, 48}, {104, 32}, {83, 48}}), rgb(0x2a2040));
  for (const auto& w :
       {Box{70, 56, 76, 62}, Box{98, 50, 104, 57}, Box{108, 50, 114, 57}, Box{102, 62, 108, 70}})
    c.fill(rect(w.x0, w.y0, w.x1 - w.x0, w.y1 - w.y0, 1), rgb(0xffc45a));
  // The name and a line under it.
  TextStyle title = bodyText(24, pal::kGold);
  title.outline = 1.6f;
  title.outlineColor = ink;
  ctx.fonts.draw(c, "ねこやしき", 240, 30, title);
  ctx.fonts.draw(c, "こよいも おばけが おまちしています", 240, 56, bodyText(11, rgb(0xcfc4ec)));
  // Paw prints walking off to the right, and a cat asleep on a cushion.
  for (int i = 0; i < 3; ++i) {
    const float x = 338 + 20.0f * static_cast<float>(i), y = i % 2 ? 40.0f : 48.0f;
    c.fill(ellipse(x, y, 3, 2.6f), withAlpha(rgb(0xcfc4ec), 0.35f));
    for (int t = -1; t <= 1; ++t)
      c.fill(circle(x + 2.6f * static_cast<float>(t), y - 3.6f + (t == 0 ? -0.8f : 0), 1.1f),
             withAlpha(rgb(0xcfc4ec), 0.35f));
  }
  c.outlined(ellipse(432, 60, 30, 8), vgradient(52, rgb(0xb0384a), 68, rgb(0x7a1e30)), ink, 1.2f);
  const Color fur = rgb(0xe8e0d4);
  c.outlined(unite(ellipse(432, 50, 21, 11), circle(416, 49, 9)),
             vgradient(38, lighter(fur, 0.2f), 60, fur), ink, 1.3f);
  c.outlined(triangle({409, 44}, {411, 35}, {417, 41}), fur, ink, 1.1f);
  c.outlined(triangle({417, 41}, {422, 35}, {424, 43}), fur, ink, 1.1f);
  c.fill(curve({411, 50}, {413, 52}, {415, 50}, 1.0f), ink);  // closed eyes
  c.fill(curve({418, 50}, {420, 52}, {422, 50}, 1.0f), ink);
  c.fill(curve({450, 54}, {458, 44}, {446, 40}, 3.2f), ink);  // the tail curled round
  c.fill(curve({450, 54}, {458, 44}, {446, 40}, 1.8f), fur);
  TextStyle z = bodyText(10, rgb(0xcfc4ec));
  ctx.fonts.draw(c, "z", 404, 30, z);
  z.size = 8;
  ctx.fonts.draw(c, "z", 398, 22, z);
  ctx.pack.png(neko::asset::kDesktopBanner, c);
}

}  // namespace

void makeHud(Ctx& ctx) {
  makeDesktopBanner(ctx);
  // Two 96 x 64 buttons at the bar's left leave the captions 228 points from x = 237.
  writeButton(ctx, "back/ButtonMenu.png", "back/ButtonMenu_Push.png", 96, 64, "メニュー",
              pal::kOrange, drawMenuLines, 16);
  writeButton(ctx, neko::asset::kButtonManpuku, neko::asset::kButtonManpukuPush, 96, 64, "まんぷく",
              rgb(0x2f9c8f), drawBowl, 16);

  // EXP bar: the fill sits 3 points in from the frame's left end, centred in its height.
  Canvas frame(220, 14);
  frame.outlined(rect(0.5f, 0.5f, 219, 13, 6.5f), rgb(0x140c24), pal::kGold, 1.5f);
  ctx.pack.png("back/Bar1.png", frame);
  Canvas fill(214, 8);
  fill.fill(rect(0, 0, 214, 8, 4), vgradient(0, rgb(0xfff07a), 8, rgb(0xf59b23)));
  fill.fill(rect(2, 1, 210, 2.5f, 1.2f), withAlpha(pal::kWhite, 0.45f));
  ctx.pack.png("back/Bar2.png", fill);

  Canvas food(28, 28);
  drawFish(food, Box{1, 1, 27, 27});
  ctx.pack.png("back/Esa1.png", food);

  // Fullness meter over a gimmick: the fill is 1.5 points in from the left, 0.5 lower.
  Canvas meter(50, 8);
  meter.outlined(rect(0, 0, 50, 8, 3), rgb(0x1d1233), pal::kWhite, 1.0f);
  ctx.pack.png("back/Meter1.png", meter);
  Canvas meterFill(47, 5);
  meterFill.fill(rect(0, 0, 47, 5, 2), vgradient(0, rgb(0x9cf07a), 5, rgb(0x3fae3a)));
  ctx.pack.png("back/Meter2.png", meterFill);
}

}  // namespace assetgen
