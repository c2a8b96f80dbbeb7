// The first-run tour: twenty picture pages, the "next" triangle and the pointing arrow.
#include <string>
#include <vector>

#include "tools/assetgen/armature_doc.h"
#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/gimmick_art.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

struct Page {
  // Each entry is one drawn row; nothing wraps, so line breaks are chosen here by hand.
  std::vector<std::string> lines;
  Painter picture;  // drawn at the page's left, may be empty
};

// k is captured by value because the painter runs later, on a page's thread, after this call has
// returned.
Painter cat(int k) {
  return [k](Canvas& c, Box b) { drawCat(c, k, CatView::Front, b); };
}
Painter gimmick(int i, Mood m) {
  return [i, m](Canvas& c, Box b) { drawGimmick(c, i, m, b); };
}

// The pages in the order the tour opens them (what each step shows or asks for).
std::vector<Page> pages() {
  // A page's position is also its file number and its place in the title: the first becomes
  // Tutorial0.png, titled 1 / 20. Inserting or moving a page therefore renumbers the pictures
  // after it.
  return {
      {{"ようこそ、ねこやしきへ！", "ここは ねこたちが", "遊びにくる おばけやしきです。"}, cat(0)},
      {{"お客さんのねこは 入口から入り、", "受付で 入場料を はらって", "おくへ 進んでいきます。"},
       cat(4)},
      {{"さっそく お客さんが", "来たようです。", "見てみましょう！"}, cat(1)},
      {{"はじめて来た ねこは", "ずかんに のります。", "いろいろな ねこを 集めよう！"},
       drawBookIcon},
      {{"ねこが やしきを 出るとき", "経験値が たまります。", "たまると 評判レベルが 上がるよ。"},
       drawExpIcon},
      {{"メニューボタンを", "おしてみましょう。"}, drawMenuLines},
      {{"メニューから ショップや", "ねこずかんに 行けます。", "まずは ずかんを 見てみよう。"},
       drawBookIcon},
      {{"つぎは ショップを", "のぞいてみましょう。"}, drawShopIcon},
      {{"ショップでは しかけ・かざり", "かんばん などが 買えます。"}, drawShopIcon},
      {{"しかけを 置くと ねこを", "おどろかせて 経験値が", "たくさん もらえます。"},
       gimmick(0, Mood::Scare)},
      {{"200円 プレゼント！", "しかけ「ちょうちん」を", "買ってみましょう。"}, drawCoin},
      {{"しかけを 置きました！", "ねこが 通ると", "おどろかせます。"}, gimmick(0, Mood::Rest)},
      {{"ねこが おどろきました！", "おどろかせた分だけ", "経験値が ふえます。"}, cat(0)},
      {{"しかけは おどろかせるたびに", "おなかが へっていきます。"}, gimmick(0, Mood::Hungry)},
      {{"まんぷくボタンを おすと", "しかけの おなかぐあいが", "見られます。"}, drawBowl},
      {{"おなかが すいた しかけは", "ねこを おどろかせません。"}, gimmick(0, Mood::Hungry)},
      {{"エサを あげると", "また はりきります。", "エサを 5こ プレゼント！"}, drawFish},
      {{"しかけを タッチして", "エサを あげてみましょう。"}, gimmick(0, Mood::Rest)},
      {{"エサは ショップの", "「そのほか」で 買えます。"}, drawFish},
      {{"これで せつめいは おしまい！", "りっぱな おばけやしきに", "してくださいね。"}, cat(13)},
  };
}

// Each page is drawn by its own job on its own Canvas; the jobs share only ctx and the finished
// page list. Capturing all by reference works because runAll joins the threads before this
// function returns. n is captured by value, since the loop goes on changing it.
void makePages(Ctx& ctx) {
  // 420 x 300 at the window centre; the triangle stands 40 in from the right and bottom.
  std::vector<Page> all = pages();
  std::vector<std::function<void()>> jobs;
  for (size_t n = 0; n < all.size(); ++n)
    jobs.push_back([&ctx, &all, n] {
      Canvas c(420, 300);
      drawWindow(ctx, c,
                 "あそびかた  " + std::to_string(n + 1) + " / " + std::to_string(all.size()));
      const Page& p = all[n];
      // Half of the 420-point width, for a page without a picture.
      float textX = 210;
      if (p.picture) {
        c.outlined(circle(82, 166, 52), withAlpha(pal::kWhite, 0.1f), withAlpha(pal::kGold, 0.4f),
                   1.5f);
        // An 80-point square centred on the disc at (82, 166).
        p.picture(c, Box{42, 126, 122, 206});
        textX = 264;
      }
      // One size for all lines of a page: the largest at which every line fits.
      float maxWidth = p.picture ? 250 : 370;
      // The size carries over from line to line and only goes down, from 19 to no less than 12, so
      // the widest line decides it for the page.
      TextStyle st = bodyText(19);
      for (const std::string& line : p.lines)
        while (st.size > 12 && ctx.fonts.measure(line, st.size).x > maxWidth) st.size -= 1;
      float step = 34;
      // Centres the block on y = 166, level with the picture: three lines stand at 132, 166 and
      // 200, two at 149 and 183.
      float y0 = 166 - step * (static_cast<float>(p.lines.size()) - 1) / 2;
      for (size_t i = 0; i < p.lines.size(); ++i)
        ctx.fonts.draw(c, p.lines[i], textX, y0 + step * static_cast<float>(i), st);
      ctx.pack.png("back/Tutorial/Tutorial" + std::to_string(n) + ".png", c);
    });
  runAll(jobs);
}

void makeTriangle(Ctx& ctx) {
  Canvas c(24, 20);
  c.outlined(triangle({2, 3}, {22, 3}, {12, 18}), vgradient(3, rgb(0xfff07a), 18, rgb(0xf5a623)),
             pal::kInk, 1.5f);
  ctx.pack.png("back/Tutorial/Sankaku/sankaku.png", c);
  ArmatureBuilder a("Sankaku", 24, 20);
  // The bone finds its picture by this path, so it has to match the one packed above.
  a.bone("tri", "back/Tutorial/Sankaku/sankaku.png", 0);
  // The y offset goes from 0 to -4 and back, ending where it began so that a repeat shows no jump.
  a.movement("Sankaku", 0.8, true)
      .track("tri", {key(0, {{"x", 0}, {"y", 0}, {"opacity", 255}}), key(0.4, {{"y", -4}}),
                     key(0.8, {{"y", 0}})});
  ctx.pack.json("back/Tutorial/Sankaku/Sankaku.ExportJson", armatureFile({a}));
}

void makeArrow(Ctx& ctx) {
  // 44 x 56, its tip at the edge nearest the control it points at.
  for (bool up : {false, true}) {
    Canvas c(44, 56);
    // The downward arrow: a shaft 16 wide from y = 2 to 28, then a head whose tip is at (22, 54).
    std::vector<Vec2> pts = {{14, 2}, {30, 2}, {30, 28}, {42, 28}, {22, 54}, {2, 28}, {14, 28}};
    // Mirroring in the 56-point height turns it upwards: the tip moves from y = 54 to 2, and the
    // shaft's end from 2 to 54.
    if (up)
      for (Vec2& p : pts) p.y = 56 - p.y;
    c.outlined(polygon(pts), vgradient(0, rgb(0xff8a5a), 56, rgb(0xe0343a)), pal::kWhite, 3);
    // The transparent fill leaves the arrow beneath as drawn and adds just a dark line around its
    // white edge, so it stands out on light and dark backgrounds.
    c.outlined(grow(polygon(pts), 1.5f), Color{0, 0, 0, 0}, pal::kInk, 1.5f);
    ctx.pack.png(up ? "back/Tutorial/Yajirusi/up.png" : "back/Tutorial/Yajirusi/down.png", c);
  }
  // Both pictures live in one armature as bones at the same place, so each movement has to hide
  // the other arrow with opacity 0, or both would show at once.
  ArmatureBuilder a("Yajirusi", 44, 56);
  a.bone("down", "back/Tutorial/Yajirusi/down.png", 0)
      .bone("up", "back/Tutorial/Yajirusi/up.png", 0);
  // Each arrow nods towards what it points at.
  a.movement("Yajirusi_Down", 0.8, true)
      .track("down", {key(0, {{"x", 0}, {"y", 0}, {"opacity", 255}}), key(0.4, {{"y", -7}}),
                      key(0.8, {{"y", 0}})})
      .track("up", {key(0, {{"opacity", 0}})});
  // The signs are opposite to the canvas: here positive y is up, so this arrow nods by 7 and the
  // downward one by -7.
  a.movement("Yajirusi_Up", 0.8, true)
      .track("up", {key(0, {{"x", 0}, {"y", 0}, {"opacity", 255}}), key(0.4, {{"y", 7}}),
                    key(0.8, {{"y", 0}})})
      .track("down", {key(0, {{"opacity", 0}})});
  ctx.pack.json("back/Tutorial/Yajirusi/Yajirusi.ExportJson", armatureFile({a}));
}

}  // namespace

// makePages returns with its threads joined, so the two steps after it draw and pack on the
// calling thread alone.
void makeTutorial(Ctx& ctx) {
  makePages(ctx);
  makeTriangle(ctx);
  makeArrow(ctx);
}

}  // namespace assetgen
