// The shop: its window and four tabs, the item cards of every tab, the sold mark, the buy
// window with a large picture of each item, and the other-items tab with its covers,
// unavailable pictures, boost icons and reward confirmation window.
#include <functional>
#include <string>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/furniture_art.h"
#include "tools/assetgen/gimmick_art.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

// Item cards: two columns at the window's x ± (430/4 − 20) = ± 87.5, rows 115 apart.
constexpr int kCardW = 160, kCardH = 100;
// Large pictures in the buy window, 20 above its centre.
constexpr int kItemW = 200, kItemH = 140;

const Color kTabColors[4] = {pal::kOrange, pal::kGreen, pal::kRed, pal::kBlue};

struct CardText {
  std::string name;
  std::string effect;  // second line, e.g. the EXP it brings
  std::string price;   // bottom line
};

// A card: the icon in a 64 x 64 square at the left, three lines of text at the right, in a
// column [kTextX0, kTextX1] that keeps 5 points clear of the card's rim.
constexpr float kTextX0 = 78, kTextX1 = 152;
constexpr float kTextMid = (kTextX0 + kTextX1) / 2;

void drawCard(Ctx& ctx, Canvas& c, const Painter& icon, const CardText& t, Color accent) {
  c.outlined(rect(1, 1, kCardW - 2, kCardH - 2, 10),
             vgradient(0, rgb(0xfffdf6), kCardH, rgb(0xf0e2c4)), darker(accent, 0.2f), 2.5f);
  c.fill(rect(3.5f, 3.5f, kCardW - 7, 14, 8), withAlpha(accent, 0.25f));
  c.outlined(rect(8, 18, 64, 64, 8), rgb(0x3b2e55), withAlpha(pal::kInk, 0.6f), 1);
  icon(c, Box{11, 21, 69, 79});
  TextStyle name = bodyText(15, rgb(0x2a1a10));
  name.h = HAlign::Center;
  const float column = kTextX1 - kTextX0;
  ctx.fonts.drawFit(c, t.name, kTextMid, 32, name, column);
  ctx.fonts.drawFit(c, t.effect, kTextMid, 54, bodyText(12, darker(accent, 0.35f)), column);
  c.fill(rect(kTextX0, 66, column, 22, 8), withAlpha(accent, 0.2f));
  ctx.fonts.drawFit(c, t.price, kTextMid, 77, bodyText(13, rgb(0x8a1a1a)), column - 6);
}

// A large picture for the buy window: the icon above the name and what it does.
void drawItemPicture(Ctx& ctx, Canvas& c, const Painter& icon, const CardText& t) {
  c.outlined(rect(1, 1, kItemW - 2, kItemH - 2, 12),
             vgradient(0, rgb(0xfffdf6), kItemH, rgb(0xf0e2c4)), rgb(0x8a5f33), 2.5f);
  c.outlined(rect(56, 6, 88, 84, 10), rgb(0x3b2e55), withAlpha(pal::kInk, 0.6f), 1);
  icon(c, Box{58, 8, 142, 88});
  ctx.fonts.drawFit(c, t.name, 100, 104, bodyText(18, rgb(0x2a1a10)), 180);
  std::string line = t.effect.empty() ? t.price : t.effect + "　" + t.price;
  ctx.fonts.drawFit(c, line, 100, 125, bodyText(14, rgb(0x8a1a1a)), 186);
}

Painter gimmickIcon(int i) {
  return [i](Canvas& c, Box b) { drawGimmick(c, i, Mood::Rest, b); };
}

Painter decorationIcon(int i) {
  return [i](Canvas& c, Box b) {
    // Decorations are 40 x 60; fit their height into the box.
    float k = (b.y1 - b.y0) / 60.0f;
    drawDecoration(c, i, (b.x0 + b.x1) / 2 - 20 * k, b.y0, k);
  };
}

Painter signboardIcon(Fonts& fonts, int n) {
  return [&fonts, n](Canvas& c, Box b) {
    float k = (b.x1 - b.x0) / 80.0f;
    drawSignboard(c, fonts, n, b.x0, (b.y0 + b.y1) / 2 - 30 * k, k);
  };
}

Painter foodPackIcon() {
  return [](Canvas& c, Box b) {
    float w = b.x1 - b.x0, h = b.y1 - b.y0;
    // Two fish on a plate, with a "x10" tag.
    c.outlined(ellipse(b.x0 + w * 0.5f, b.y0 + h * 0.68f, w * 0.44f, h * 0.16f), rgb(0xf6edd2),
               pal::kInk, 1.2f);
    drawFish(c, Box{b.x0 + w * 0.08f, b.y0 + h * 0.28f, b.x0 + w * 0.72f, b.y0 + h * 0.72f});
    drawFish(c, Box{b.x0 + w * 0.3f, b.y0 + h * 0.12f, b.x0 + w * 0.94f, b.y0 + h * 0.56f});
    c.outlined(rect(b.x0 + w * 0.5f, b.y0 + h * 0.74f, w * 0.46f, h * 0.24f, h * 0.08f),
               rgb(0xd8243a), pal::kWhite, 1.2f);
    c.fill(line({b.x0 + w * 0.57f, b.y0 + h * 0.8f}, {b.x0 + w * 0.65f, b.y0 + h * 0.92f}, 1.6f),
           pal::kWhite);
    c.fill(line({b.x0 + w * 0.65f, b.y0 + h * 0.8f}, {b.x0 + w * 0.57f, b.y0 + h * 0.92f}, 1.6f),
           pal::kWhite);
    c.fill(rect(b.x0 + w * 0.7f, b.y0 + h * 0.79f, w * 0.04f, h * 0.14f), pal::kWhite);
    c.fill(ring(b.x0 + w * 0.84f, b.y0 + h * 0.86f, w * 0.045f, w * 0.035f), pal::kWhite);
  };
}

void makeWindowAndTabs(Ctx& ctx) {
  // 430 x 520; the tabs stand on its top edge (their lower 20 points behind it), the
  // close button 120 above its bottom.
  Canvas win(430, 520);
  drawWindow(ctx, win, "");
  ctx.pack.png("back/Menu/Shop/WindowShop.png", win);
  const char* names[4] = {"しかけ", "かざり", "かんばん", "そのほか"};
  const char* files[4] = {"TabShikake", "TabKazari", "TabKanban", "TabSonota"};
  for (int k = 0; k < 4; ++k) {
    Canvas tab(88, 44);
    Color col = kTabColors[k];
    tab.outlined(rect(1, 1, 86, 50, 12), vgradient(0, lighter(col, 0.2f), 44, col), pal::kInk, 2);
    ctx.fonts.drawFit(tab, names[k], 44, 13, titleText(17), 78);
    ctx.pack.png(std::string("back/Menu/Shop/") + files[k] + ".png", tab);
  }
}

// One item of a shop tab: its card on the tab and its picture in the buy window.
void writeItem(Ctx& ctx, const Painter& icon, const CardText& t, Color accent,
               const std::string& cardPath, const std::string& itemPath) {
  Canvas card(kCardW, kCardH);
  drawCard(ctx, card, icon, t, accent);
  ctx.pack.png(cardPath, card);
  Canvas item(kItemW, kItemH);
  drawItemPicture(ctx, item, icon, t);
  ctx.pack.png(itemPath, item);
}

void makeGimmickCards(Ctx& ctx) {
  for (int i = 0; i < 6; ++i) {
    const ShopItem& g = kGimmicks[static_cast<size_t>(i)];
    const std::string n = std::to_string(i);
    writeItem(ctx, gimmickIcon(i), {g.name, "こわさ +" + std::to_string(g.exp), yen(g.price)},
              kTabColors[0], "back/Menu/Shop/Shikake/BuyS0" + n + ".png",
              "back/Menu/Shop/Buy/Item00" + n + ".png");
  }
}

void makeDecorationCards(Ctx& ctx) {
  for (int i = 0; i < 6; ++i) {
    const ShopItem& d = kDecorations[static_cast<size_t>(i)];
    const std::string n = std::to_string(i);
    writeItem(ctx, decorationIcon(i), {d.name, "来客EXP +" + std::to_string(d.exp), yen(d.price)},
              kTabColors[1], "back/Menu/Shop/Sousyoku/Buy0" + n + ".png",
              "back/Menu/Shop/Buy/Item01" + n + ".png");
  }
}

void makeSignboardCards(Ctx& ctx) {
  for (int i = 0; i < 3; ++i) {
    const ShopItem& k = kSignboards[static_cast<size_t>(i)];
    const std::string n = std::to_string(i);
    writeItem(ctx, signboardIcon(ctx.fonts, i + 1),
              {k.name, "来客EXP +" + std::to_string(k.exp), yen(k.price)}, kTabColors[2],
              "back/Menu/Shop/Kanban/Kanban0" + n + ".png",
              "back/Menu/Shop/Buy/Item02" + n + ".png");
  }
}

void makeSoldMark(Ctx& ctx) {
  // A light veil, and the stamp over the icon: the item's name stays readable beside it.
  Canvas sold(kCardW, kCardH);
  sold.fill(rect(1, 1, kCardW - 2, kCardH - 2, 10), withAlpha(rgb(0x2a2040), 0.3f));
  Color red = rgb(0xd8243a);
  Shape stamp = rotate(rect(4, 36, 68, 28, 7), 38, 50, -14);
  sold.fill(grow(stamp, 2), withAlpha(pal::kWhite, 0.92f));
  sold.outlined(stamp, withAlpha(pal::kWhite, 0.92f), red, 2.5f);
  ctx.fonts.drawFit(sold, "購入済み", 38, 50, bodyText(15, red), 60);
  ctx.pack.png("back/Menu/Shop/Sumi.png", sold);
}

void makeBuyWindow(Ctx& ctx) {
  // 400 x 360: the item picture 20 above the centre, the buttons 75 above the bottom.
  Canvas win(400, 360);
  drawWindow(ctx, win, "これを買いますか？");
  ctx.pack.png("back/Menu/Shop/Buy.png", win);
  // The food pack, the one other item bought through the buy window.
  Canvas food(kItemW, kItemH);
  drawItemPicture(ctx, food, foodPackIcon(), CardText{"エサ 10こ", "", yen(kFoodPackPrice)});
  ctx.pack.png("back/Menu/Shop/Buy/Item030.png", food);
  writeButton(ctx, "back/Menu/Shop/ButtonKau.png", "back/Menu/Shop/ButtonKau_Push.png", 120, 50,
              "買う", pal::kGreen, drawCoin, 20);
  writeButton(ctx, "back/Menu/Shop/ButtonKawanai.png", "back/Menu/Shop/ButtonKawanai_Push.png", 120,
              50, "やめる", pal::kSlate);
}

void makeOtherItems(Ctx& ctx) {
  struct Other {
    Painter icon;
    CardText text;
  };
  const Other items[6] = {
      {foodPackIcon(), {"エサ 10こ", "しかけのごはん", yen(kFoodPackPrice)}},
      {drawSpeedIcon, {"来客アップ", "5分間 はやく来る", "チラシを見る"}},
      {drawRareIcon, {"レアねこアップ", "5分間 レアが来る", "チラシを見る"}},
      {drawExpIcon, {"経験値ゲット", "経験値がもらえる", "チラシを見る"}},
      {drawBirdBubble, {"エサ 10こ", "ツイートでもらえる", "ツイートする"}},
      {drawReviewIcon, {"レビューする", "10,000円もらえる", "ストアへ"}},
  };
  for (int i = 0; i < 6; ++i) {
    Canvas card(kCardW, kCardH);
    drawCard(ctx, card, items[i].icon, items[i].text, kTabColors[3]);
    ctx.pack.png("back/Menu/Shop/Sonota/Sonota0" + std::to_string(i) + ".png", card);
    if (i >= 1 && i <= 4) {
      // Shown instead of the item while the server's date is unknown.
      Canvas ng(kCardW, kCardH);
      drawCard(ctx, ng, items[i].icon, items[i].text, rgb(0x8a8a96));
      ng.fill(rect(1, 1, kCardW - 2, kCardH - 2, 10), withAlpha(rgb(0x4a4a56), 0.7f));
      ng.outlined(rect(20, 36, 120, 28, 8), rgb(0xfffdf6), rgb(0xd8243a), 2);
      ctx.fonts.draw(ng, "通信できません", 80, 50, bodyText(14, rgb(0xd8243a)));
      ctx.pack.png("back/Menu/Shop/Sonota/Sonota0" + std::to_string(i) + "_NG.png", ng);
    }
  }
  // The cover over an item that is cooling down; the red time label lies on its lower right
  // (right edge 25 in from the card's, 18 below its centre).
  // Over the card's title an opaque plate carries "じゅんびちゅう", so that the title does not
  // show through under it.
  Canvas cover(kCardW, kCardH);
  cover.fill(rect(1, 1, kCardW - 2, kCardH - 2, 10), withAlpha(rgb(0x2a2040), 0.55f));
  cover.outlined(rect(5, 17, 150, 34, 9), rgb(0x3a2c5c), withAlpha(pal::kGold, 0.7f), 1.2f);
  cover.outlined(rect(16, 58, 128, 22, 8), withAlpha(pal::kWhite, 0.92f),
                 withAlpha(rgb(0xd8243a), 0.8f), 1.2f);
  float cx = 28, cy = 69;
  cover.outlined(circle(cx, cy, 7), pal::kWhite, pal::kInk, 1.2f);
  cover.fill(line({cx, cy}, {cx, cy - 4.5f}, 1.2f), pal::kInk);
  cover.fill(line({cx, cy}, {cx + 3.5f, cy}, 1.2f), pal::kInk);
  ctx.fonts.draw(cover, "あと", 40, 69, bodyText(12, rgb(0x2a1a10), HAlign::Left));
  ctx.fonts.draw(cover, "じゅんびちゅう", 80, 34, titleText(15));
  ctx.pack.png("back/Menu/Shop/Sonota/Mask.png", cover);

  // Boost indicators above the bottom bar's right end.
  for (int k = 1; k <= 2; ++k) {
    Canvas icon(40, 40);
    if (k == 1) drawSpeedIcon(icon, Box{2, 2, 38, 38});
    else drawRareIcon(icon, Box{2, 2, 38, 38});
    icon.outlined(rect(6, 28, 28, 11, 5), rgb(0xd8243a), pal::kWhite, 1);
    ctx.fonts.draw(icon, "UP", 20, 33.5f, titleText(9));
    ctx.pack.png("back/Menu/Shop/Sonota/Icon_Sonota0" + std::to_string(k) + ".png", icon);
  }

  // The reward confirmation: three white lines at 95, 155 and 215 below the top edge,
  // the buttons 75 above the bottom.
  Canvas win(420, 380);
  drawWindow(ctx, win, "ごほうび");
  win.outlined(rect(30, 66, 360, 172, 12), withAlpha(rgb(0x140c24), 0.45f),
               withAlpha(pal::kGold, 0.35f), 1);
  ctx.pack.png("back/Menu/Shop/Sonota/DougaWindow.png", win);
  writeButton(ctx, "back/Menu/Shop/Sonota/Yes.png", "back/Menu/Shop/Sonota/Yes_Push.png", 120, 50,
              "はい", pal::kOrange);
  writeButton(ctx, "back/Menu/Shop/Sonota/No.png", "back/Menu/Shop/Sonota/No_Push.png", 120, 50,
              "いいえ", pal::kSlate);
}

}  // namespace

void makeShop(Ctx& ctx) {
  runAll({[&] { makeWindowAndTabs(ctx); }, [&] { makeGimmickCards(ctx); },
          [&] { makeDecorationCards(ctx); }, [&] { makeSignboardCards(ctx); },
          [&] { makeSoldMark(ctx); }, [&] { makeBuyWindow(ctx); }, [&] { makeOtherItems(ctx); }});
}

}  // namespace assetgen
