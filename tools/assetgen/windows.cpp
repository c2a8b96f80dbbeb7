// Windows outside the shop: the menu and its buttons, the encyclopedia, the new-cat window,
// the food window, the notices, the away-bonus window, the shared close button and the
// picture attached to tweets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/assets.h"
#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/gimmick_art.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/shapes.h"
#include "tools/assetgen/ui.h"

namespace assetgen {

namespace {

// Sizes the layout relies on (points). Buttons sit at "window bottom + 75" in most windows.
constexpr int kCloseW = 120, kCloseH = 50;

void makeCloseButtons(Ctx& ctx) {
  writeButton(ctx, neko::asset::kButtonClose, neko::asset::kButtonClosePush, kCloseW, kCloseH,
              "とじる", pal::kSlate);
  // The communication-failed notice's own close button ("Mask" is its pressed face).
  writeButton(ctx, "back/Close.png", "back/Close_Mask.png", kCloseW, kCloseH, "とじる",
              pal::kSlate);
}

void makeMenu(Ctx& ctx) {
  // 400 x 400: the shop button's top 60 below the window's top, the encyclopedia button
  // under it, the sound row 15 lower, the close button 30 below that row; 37 to spare.
  Canvas win(400, 400);
  drawWindow(ctx, win, "メニュー");
  ctx.pack.png("back/Menu/WindowMenu.png", win);
  writeButton(ctx, "back/Menu/ButtonShop.png", "back/Menu/ButtonShop_Push.png", 240, 64, "ショップ",
              pal::kOrange, drawShopIcon, 24);
  writeButton(ctx, "back/Menu/ButtonZukan.png", "back/Menu/ButtonZukan_Push.png", 240, 64,
              "ねこずかん", rgb(0x8a5cc8), drawBookIcon, 24);
  // The sound switch is a plain sprite: one picture per state.
  for (bool on : {true, false}) {
    Canvas c(80, 80);
    drawButton(
        ctx, c, on ? "サウンド" : "ミュート", on ? pal::kGreen : rgb(0x8a8a96), false,
        [on](Canvas& cc, Box b) { drawSpeaker(cc, b, on); }, 15);
    ctx.pack.png(on ? "back/Menu/ButtonSound_On.png" : "back/Menu/ButtonSound_Off.png", c);
  }
  writeButton(ctx, "back/Menu/ButtonTwitter.png", "back/Menu/ButtonTwitter_Push.png", 80, 80,
              "ツイート", pal::kBlue, drawBirdBubble, 15);
  writeButton(ctx, "back/Menu/ButtonGame.png", "back/Menu/ButtonGame_Push.png", 80, 80, "アプリ",
              rgb(0x2f9c8f), drawGamepad, 15);
  // The new-app badge, centred on the other-apps button's top-left corner.
  Canvas badge(44, 24);
  badge.outlined(rect(1, 1, 42, 22, 11), vgradient(1, rgb(0xff6a5a), 23, rgb(0xd8243a)),
                 pal::kWhite, 2);
  ctx.fonts.draw(badge, "NEW", 22, 12, titleText(13));
  ctx.pack.png("back/Menu/New.png", badge);
}

void makeZukan(Ctx& ctx) {
  // 460 x 636 paper book: entries 180 x 96 in two columns at x ± 95, rows at
  // top − 135, − 250.5, − 366; the close button's centre 142 above the bottom, the page
  // label (black) just above it. Fits a 640-point screen.
  Canvas win(460, 636);
  drawWindow(ctx, win, "ねこずかん", 56, WindowStyle::Paper);
  // A plate behind the page number.
  win.outlined(rect(180, 636 - 212, 100, 34, 10), rgb(0xfffaf0), rgb(0xc8a878), 1.5f);
  ctx.pack.png("back/Zukan/ZBack.png", win);

  Canvas waku(180, 96);
  waku.outlined(rect(1, 1, 178, 94, 10), vgradient(0, rgb(0xfffdf6), 96, rgb(0xf3e7cc)),
                rgb(0xa8743f), 2);
  // The picture square (centre 43 left of the frame's, round the portrait's disc) ends 3 points
  // short of where the name begins (5 left of the centre).
  waku.outlined(rect(12, 13, 70, 70, 8), rgb(0xf0e4c8), withAlpha(rgb(0xa8743f), 0.5f), 1);
  waku.fill(rect(92, 47.5f, 80, 1), withAlpha(rgb(0xa8743f), 0.45f));
  ctx.pack.png("back/Zukan/Waku.png", waku);

  writeButton(ctx, "back/Zukan/ButtonBack.png", "back/Zukan/ButtonBack_Push.png", 80, 50, "",
              pal::kOrange, [](Canvas& c, Box b) { drawArrowIcon(c, b, false); });
  writeButton(ctx, "back/Zukan/ButtonNext.png", "back/Zukan/ButtonNext_Push.png", 80, 50, "",
              pal::kOrange, [](Canvas& c, Box b) { drawArrowIcon(c, b, true); });
}

void makeNewCat(Ctx& ctx) {
  // 400 x 440: the cat (80 points shown at scale 2) 20 above the centre, the name label's
  // bottom 115 above the window's bottom, the two buttons 75 above it.
  Canvas win(400, 440);
  drawWindow(ctx, win, "新しいねこが来た！");
  // A round porthole behind the cat through which the turning rays shine, rimmed in gold.
  win.cut(circle(200, 200, 100), 0.1f);
  win.fill(ring(200, 200, 100.5f, 3), pal::kGold);
  win.fill(ring(200, 200, 103, 1.2f), pal::kInk);
  ctx.pack.png("back/Zukan/ZWindow.png", win);
  writeButton(ctx, "back/Menu/ButtonTwitter2.png", "back/Menu/ButtonTwitter2_Push.png", kCloseW,
              kCloseH, "ツイート", pal::kBlue, drawBirdBubble, 18);
}

void makeFood(Ctx& ctx) {
  // 400 x 380: the gimmick's picture (100 x 100) 50 above the centre, the fullness meter
  // 62 below it, the two buttons 75 above the bottom.
  Canvas win(400, 380);
  drawWindow(ctx, win, "エサをあげますか？");
  ctx.fonts.draw(win, "まんぷく度", 200, 190 + 40, bodyText(14, rgb(0xe8e0ff)));
  ctx.pack.png("back/Esa/EsaWindow.png", win);
  // The meter: fill 6.5 points in from the frame's left end, centred in its height.
  Canvas frame(150, 20);
  frame.outlined(rect(0.5f, 0.5f, 149, 19, 9.5f), rgb(0x140c24), pal::kGold, 1.5f);
  ctx.pack.png("back/Esa/Esa1.png", frame);
  Canvas fill(137, 12);
  fill.fill(rect(0, 0, 137, 12, 6), vgradient(0, rgb(0x9cf07a), 12, rgb(0x3fae3a)));
  fill.fill(rect(3, 1.5f, 131, 3, 1.5f), withAlpha(pal::kWhite, 0.45f));
  ctx.pack.png("back/Esa/Esa2.png", fill);
  writeButton(ctx, "back/Esa/ButtonAgeru.png", "back/Esa/ButtonAgeru_Push.png", kCloseW, kCloseH,
              "あげる", pal::kOrange, drawFish, 20);
  writeButton(ctx, "back/Esa/ButtonAgenai.png", "back/Esa/ButtonAgenai_Push.png", kCloseW, kCloseH,
              "やめる", pal::kSlate);
}

// A 400 x 240 notice: title and up to two lines, the close button 75 above the bottom.
void notice(Ctx& ctx, const std::string& path, const std::string& title,
            const std::vector<std::string>& lines, const Painter& icon) {
  Canvas win(400, 240);
  drawWindow(ctx, win, title);
  float textX = icon ? 230.0f : 200.0f;
  if (icon) icon(win, Box{40, 70, 100, 130});
  ctx.fonts.drawLines(win, lines, textX, lines.size() > 1 ? 88.0f : 100.0f, 26, bodyText(17));
  ctx.pack.png(path, win);
}

void makeNotices(Ctx& ctx) {
  notice(ctx, "back/NoOkane.png", "お金が足りません", {"お客さんを呼んで", "お金をためよう！"},
         drawCoin);
  notice(ctx, "back/NoEsa.png", "エサがありません", {"ショップの「そのほか」で", "エサを買えます"},
         drawFish);
  notice(ctx, "back/DougaSippai.png", "通信に失敗しました", {"時間をおいて", "もう一度ためしてね"},
         [](Canvas& c, Box b) {
           float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
           c.outlined(circle(cx, cy, 26), rgb(0xde4a4f), pal::kInk, 2);
           c.fill(rect(cx - 3, cy - 15, 6, 19, 3), pal::kWhite);
           c.fill(circle(cx, cy + 12, 3.5f), pal::kWhite);
         });
}

void makeAwayBonus(Ctx& ctx) {
  // 400 x 360, centred: the count label ends 105 left of the centre, 95 above it, and
  // reads "n" + "0分" (n ten-minute periods); the money label ends 100 right of the centre,
  // 36 below it; the close button 75 above the bottom.
  Canvas win(400, 360);
  drawWindow(ctx, win, "おかえりなさい！");
  ctx.fonts.draw(win, "0分のあいだに", 97, 180 - 95, bodyText(25, pal::kWhite, HAlign::Left));
  ctx.fonts.draw(win, "お客さんがお金をくれたよ", 200, 132, bodyText(20, rgb(0xe8e0ff)));
  drawCat(win, 0, CatView::Front, Box{60, 150, 100, 190});
  drawCat(win, 4, CatView::Front, Box{300, 150, 340, 190});
  win.outlined(rect(40, 180 + 36 - 22, 320, 44, 12), withAlpha(rgb(0x140c24), 0.6f),
               withAlpha(pal::kGold, 0.5f), 1);
  drawCoin(win, Box{50, 180 + 36 - 15, 80, 180 + 36 + 15});
  ctx.fonts.draw(win, "円", 303, 180 + 36, bodyText(25, rgb(0xffe066), HAlign::Left));
  ctx.pack.png("back/NWindow.png", win);
}

void makeTweetPicture(Ctx& ctx) {
  // Attached to tweets; saved again by the game without alpha, so it is opaque. The house
  // at night: stars and the moon over the title, the six gimmicks against the patterned
  // wall, and visitors on the wooden corridor.
  Canvas c(480, 252);
  c.fill(rect(0, 0, 480, 252), vgradient(0, pal::kNight0, 150, pal::kNight1));
  uint32_t seed = 5;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 45; ++i) {
    float x = rnd() * 480, y = rnd() * 135, r = 0.5f + rnd();
    c.fill(circle(x, y, r), withAlpha(rgb(0xfff6d8), 0.4f + 0.5f * rnd()));
  }
  c.fill(circle(412, 52, 60), [](float x, float y) {
    float t = std::clamp(1.0f - std::hypot(x - 412, y - 52) / 60.0f, 0.0f, 1.0f);
    return withAlpha(rgb(0xfff3c4), 0.45f * t * t);
  });
  c.fill(circle(412, 52, 27), vgradient(25, rgb(0xfff8d6), 79, rgb(0xf6dc92)));
  c.fill(ellipse(404, 46, 7, 5), withAlpha(rgb(0xe6cc84), 0.7f));
  c.fill(ellipse(420, 62, 5, 4), withAlpha(rgb(0xe6cc84), 0.7f));
  // The wall with its wave pattern and a skirting board, then the floor boards.
  c.fill(rect(0, 142, 480, 56), waves(vgradient(142, rgb(0x342752), 198, rgb(0x2c2147)),
                                      withAlpha(rgb(0x6c58a0), 0.3f), 20));
  c.fill(rect(0, 139, 480, 4), rgb(0x5b3b24));
  c.fill(rect(0, 139, 480, 1), rgb(0x8a6038));
  c.fill(rect(0, 198, 480, 54), vgradient(198, rgb(0xc99b60), 252, rgb(0xb07f4a)));
  for (int k = 0; k < 5; ++k)
    c.fill(rect(0, 208 + 10.0f * static_cast<float>(k), 480, 0.8f),
           withAlpha(rgb(0x5a3a1c), 0.55f));
  for (int k = 0; k < 10; ++k) {
    float row = static_cast<float>(k % 5), x = 24 + 52.0f * static_cast<float>(k) + 17 * row;
    c.fill(rect(std::fmod(x, 480.0f), 198 + 10 * row, 0.9f, 10), withAlpha(rgb(0x5a3a1c), 0.6f));
  }
  c.fill(rect(0, 198, 480, 7),
         vgradient(198, withAlpha(pal::kInk, 0.55f), 205, withAlpha(pal::kInk, 0.0f)));
  for (int i = 0; i < 6; ++i)
    drawGimmick(c, i, Mood::Rest,
                Box{35.0f + 75.0f * static_cast<float>(i), 146,
                    77.0f + 75.0f * static_cast<float>(i), 188});
  const int kinds[] = {0, 4, 10, 12, 17, 19};
  for (int i = 0; i < 6; ++i)
    drawCat(c, kinds[i], CatView::Front,
            Box{30.0f + 75.0f * static_cast<float>(i), 196, 82.0f + 75.0f * static_cast<float>(i),
                248});
  TextStyle title = titleText(46);
  title.color = rgb(0xffe066);
  title.outline = 3.5f;
  ctx.fonts.draw(c, "ねこやしき", 220, 54, title);
  ctx.fonts.draw(c, "ねこたちを おどろかせる おばけやしき", 220, 106, titleText(18));
  ctx.pack.png(neko::asset::kTweetPicture, c);
}

}  // namespace

void makeWindows(Ctx& ctx) {
  runAll({[&] { makeCloseButtons(ctx); }, [&] { makeMenu(ctx); }, [&] { makeZukan(ctx); },
          [&] { makeNewCat(ctx); }, [&] { makeFood(ctx); }, [&] { makeNotices(ctx); },
          [&] { makeAwayBonus(ctx); }, [&] { makeTweetPicture(ctx); }});
}

}  // namespace assetgen
