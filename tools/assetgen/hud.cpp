// The bottom bar's controls: menu and full-stomach buttons, the EXP bar, the food icon, and
// the fullness meters shown over the gimmicks.
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

void makeHud(Ctx& ctx) {
  // Two 96 x 64 buttons at the bar's left leave the captions 228 points from x = 237.
  writeButton(ctx, "back/ButtonMenu.png", "back/ButtonMenu_Push.png", 96, 64, "メニュー",
              pal::kOrange, drawMenuLines, 16);
  writeButton(ctx, "back/ButtonManpuku.png", "back/ButtonManpuku_Push.png", 96, 64, "まんぷく",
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
