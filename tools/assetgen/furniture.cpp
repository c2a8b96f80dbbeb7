// Decorations and signboards on the board, and the reception desk beside the stop where
// visitors pay.
#include <string>

#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/furniture_art.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

void makeReception(Ctx& ctx) {
  // 80 x 60, anchored at its bottom left on the reception cell: two cells wide, the
  // counter standing on the lower half.
  Canvas c(80, 60);
  Color ink = pal::kInk;
  c.fill(ellipse(40, 56, 36, 4), withAlpha(ink, 0.35f));
  // The clerk, a black cat, behind the counter.
  drawCat(c, 1, CatView::Front, Box{22, 0, 58, 36});
  c.outlined(rect(2, 24, 76, 7, 2), rgb(0xd8b07a), ink, 1.2f);
  c.outlined(rect(5, 30, 70, 26, 2), vgradient(30, rgb(0xa8743f), 56, rgb(0x7a5028)), ink, 1.2f);
  for (int i = 1; i < 4; ++i)
    c.fill(rect(5, 30 + 6.5f * static_cast<float>(i), 70, 0.8f), withAlpha(ink, 0.35f));
  c.outlined(rect(24, 34, 32, 16, 2), rgb(0xf6edd2), ink, 1.0f);
  ctx.fonts.draw(c, "受付", 40, 42, bodyText(11, rgb(0x8a1a1a)));
  // A bell on the counter.
  c.outlined(ellipse(67, 22, 5, 4), rgb(0xf2cf6b), ink, 1.0f);
  c.fill(rect(62, 22, 10, 2, 1), rgb(0xb8892a));
  ctx.pack.png("Neko/Uketuke.png", c);
}

}  // namespace

void makeFurniture(Ctx& ctx) {
  for (int i = 0; i < 6; ++i) {
    ctx.pack.png("Sousyoku/Sousyoku0" + std::to_string(i) + ".png", boardDecoration(i));
  }
  // "Kanban00" stands until a signboard is bought; "Kanban01".."03" are signboards 0..2.
  for (int n = 0; n <= 3; ++n) {
    Canvas c(80, 60);
    drawSignboard(c, ctx.fonts, n, 0, 0);
    ctx.pack.png("Sousyoku/Kanban0" + std::to_string(n) + ".png", c);
  }
  makeReception(ctx);
}

}  // namespace assetgen
