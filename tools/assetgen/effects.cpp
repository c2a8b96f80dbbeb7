// Animations that are not cats or gimmicks: the logo, the confetti pieces, the level-up
// window, the rays behind a new cat and the communication indicator.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/armature_doc.h"
#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

void makeLogo(Ctx& ctx) {
  // Shown at scale 1.5 in the middle of the screen; plays once for two seconds, and the
  // game moves on at its end. Drawn twice as fine (canvases of twice the points), so that at
  // scale 1.5 it still has more pixels than a window at twice the design size shows.
  constexpr int k = 2;
  constexpr float f = k;
  Canvas moon(120 * k, 120 * k);
  moon.fill(circle(60 * f, 60 * f, 59 * f), [](float x, float y) {
    float t = std::clamp(1.0f - std::hypot(x - 60 * f, y - 60 * f) / (59 * f), 0.0f, 1.0f);
    return withAlpha(rgb(0xfff3c4), 0.55f * t * t);
  });
  moon.fill(circle(60 * f, 60 * f, 36 * f),
            vgradient(24 * f, rgb(0xfff8d6), 96 * f, rgb(0xf6dc92)));
  moon.fill(circle(50 * f, 52 * f, 6 * f), withAlpha(rgb(0xe8d69a), 0.8f));
  moon.fill(circle(70 * f, 70 * f, 4 * f), withAlpha(rgb(0xe8d69a), 0.8f));
  ctx.pack.finePng("Rogo/moon.png", moon, k);
  Canvas cat(90 * k, 90 * k);
  drawCat(cat, 1, CatView::Front, Box{5 * f, 5 * f, 85 * f, 85 * f});
  ctx.pack.finePng("Rogo/cat.png", cat, k);
  Canvas title(300 * k, 70 * k);
  TextStyle t = titleText(46 * f);
  t.color = rgb(0xffe066);
  t.outline = 3 * f;
  ctx.fonts.draw(title, "ねこやしき", 150 * f, 36 * f, t);
  ctx.pack.finePng("Rogo/title.png", title, k);
  Canvas sub(260 * k, 30 * k);
  TextStyle st = titleText(18 * f);
  st.outline *= f;
  ctx.fonts.draw(sub, "ねこの おばけやしき", 130 * f, 15 * f, st);
  ctx.pack.finePng("Rogo/sub.png", sub, k);

  ArmatureBuilder a("Rogo", 300, 200);
  a.bone("moon", "Rogo/moon.png", 0)
      .bone("cat", "Rogo/cat.png", 1)
      .bone("title", "Rogo/title.png", 2)
      .bone("sub", "Rogo/sub.png", 2);
  a.movement("Rogo", 2.0, false)
      .track("moon",
             {key(0, {{"x", 0}, {"y", 40}, {"scaleX", 0.8}, {"scaleY", 0.8}, {"opacity", 0}}),
              key(0.4, {{"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
              key(1.7, {{"opacity", 255}}), key(2.0, {{"opacity", 0}})})
      .track("cat", {key(0, {{"x", 0}, {"y", 38}, {"scaleX", 0}, {"scaleY", 0}, {"opacity", 255}}),
                     key(0.3, {{"scaleX", 0}, {"scaleY", 0}}),
                     key(0.55, {{"scaleX", 1.2}, {"scaleY", 1.2}}),
                     key(0.7, {{"scaleX", 1}, {"scaleY", 1}}), key(1.7, {{"opacity", 255}}),
                     key(2.0, {{"opacity", 0}})})
      .track("title", {key(0, {{"x", 0}, {"y", -40}, {"opacity", 0}}), key(0.5, {{"opacity", 0}}),
                       key(0.9, {{"opacity", 255}}), key(1.7, {{"opacity", 255}}),
                       key(2.0, {{"opacity", 0}})})
      .track("sub", {key(0, {{"x", 0}, {"y", -82}, {"opacity", 0}}), key(0.7, {{"opacity", 0}}),
                     key(1.1, {{"opacity", 255}}), key(1.7, {{"opacity", 255}}),
                     key(2.0, {{"opacity", 0}})});
  ctx.pack.json("Rogo/Rogo.ExportJson", armatureFile({a}));
}

void makeConfetti(Ctx& ctx) {
  // Armature name, movement name (the orange piece spells them differently), colour.
  struct Piece {
    const char* armature;
    const char* movement;
    uint32_t color;
  };
  const Piece pieces[6] = {{"Blue", "Blue", 0x4a8cf0},     {"Green", "Green", 0x4ac46a},
                           {"Orenge", "Orange", 0xf5942a}, {"Pink", "Pink", 0xf57aa8},
                           {"Purple", "Purple", 0xa46ae0}, {"Yellow", "Yellow", 0xf5d23a}};
  for (const Piece& p : pieces) {
    std::string dir = std::string("Conplete/") + p.armature + "/";
    Canvas c(10, 14);
    Color col = rgb(p.color);
    c.fill(rect(0.5f, 0.5f, 9, 13, 1), col);
    c.fill(rect(1.5f, 1.5f, 3, 11, 1), lighter(col, 0.35f));
    ctx.pack.png(dir + "piece.png", c);
    ArmatureBuilder a(p.armature, 10, 14);
    a.bone("piece", dir + "piece.png", 0);
    // Fluttering: spinning while it flips over, forever (the game removes it at the bottom).
    a.movement(p.movement, 0.9, true)
        .track("piece", {key(0, {{"x", 0},
                                 {"y", 0},
                                 {"rotation", 0},
                                 {"scaleX", 1},
                                 {"scaleY", 1},
                                 {"opacity", 255}}),
                         key(0.225, {{"rotation", 90}, {"scaleX", 0.1}}),
                         key(0.45, {{"rotation", 180}, {"scaleX", -1}}),
                         key(0.675, {{"rotation", 270}, {"scaleX", 0.1}}),
                         key(0.9, {{"rotation", 360}, {"scaleX", 1}})});
    ctx.pack.json(dir + p.armature + ".ExportJson", armatureFile({a}));
  }
}

void makeLevelUp(Ctx& ctx) {
  // 440 x 500. The game puts its labels at 210, 285 and 360 below the top edge, 20 left
  // and 130 right of the centre, and its close button 75 above the bottom edge.
  Canvas win(440, 500);
  drawWindow(ctx, win, "", 56);
  const char* captions[3] = {"評判レベル", "入場料(円)", "来客ランク"};
  for (int r = 0; r < 3; ++r) {
    float y = 210.0f + 75.0f * static_cast<float>(r);
    win.outlined(rect(18, y - 26, 404, 52, 12), withAlpha(rgb(0x140c24), 0.55f),
                 withAlpha(pal::kGold, 0.45f), 1.2f);
    ctx.fonts.drawFit(win, captions[r], 88, y, titleText(18), 124);
    // An arrow between the old value (x 200) and the new one (x 350).
    win.fill(polygon({{262, y - 5},
                      {280, y - 5},
                      {280, y - 11},
                      {292, y},
                      {280, y + 11},
                      {280, y + 5},
                      {262, y + 5}}),
             rgb(0xffe066));
  }
  ctx.fonts.draw(win, "おめでとう！ 評判が上がりました", 220, 150, bodyText(18, rgb(0xe8e0ff)));
  ctx.pack.png("back/LevelUP/window.png", win);

  Canvas title(320, 80);
  title.outlined(rect(10, 12, 300, 56, 18), vgradient(12, rgb(0xff8a5a), 68, rgb(0xd8343a)),
                 pal::kInk, 2.5f);
  for (float x : {22.0f, 298.0f})
    title.outlined(star(x, 16, 14, 6, 5), rgb(0xffe066), pal::kInk, 1.5f);
  TextStyle t = titleText(34);
  t.color = rgb(0xffe066);
  t.outline = 2.5f;
  ctx.fonts.draw(title, "レベルアップ！", 160, 40, t);
  ctx.pack.png("back/LevelUP/title.png", title);

  // Rays turning behind the banner, inside the window's top.
  Canvas shine(170, 170);
  for (int i = 0; i < 12; ++i) {
    Shape ray = rotate(triangle({85, 85}, {76, 0}, {94, 0}), 85, 85, 30.0f * static_cast<float>(i));
    shine.fill(intersect(ray, circle(85, 85, 84)), withAlpha(rgb(0xfff3a0), 0.3f));
  }
  ctx.pack.png("back/LevelUP/shine.png", shine);

  ArmatureBuilder a("LevelUP", 440, 500);
  a.bone("window", "back/LevelUP/window.png", 0)
      .bone("shine", "back/LevelUP/shine.png", 1)
      .bone("title", "back/LevelUP/title.png", 2);
  // Once, then it holds: the window stands, the banner has popped in.
  a.movement("LevelUP", 1.2, false)
      .track("window", {key(0, {{"x", 0}, {"y", 0}, {"opacity", 255}})})
      .track("shine", {key(0, {{"x", 0},
                               {"y", 196},
                               {"rotation", 0},
                               {"scaleX", 0.5},
                               {"scaleY", 0.5},
                               {"opacity", 0}}),
                       key(0.4, {{"scaleX", 1.1}, {"scaleY", 1.1}, {"opacity", 255}}),
                       key(1.2, {{"rotation", 60}, {"scaleX", 1}, {"scaleY", 1}})})
      .track("title",
             {key(0, {{"x", 0}, {"y", 196}, {"scaleX", 0}, {"scaleY", 0}, {"opacity", 255}}),
              key(0.15, {{"scaleX", 0}, {"scaleY", 0}}),
              key(0.4, {{"scaleX", 1.25}, {"scaleY", 1.25}}),
              key(0.55, {{"scaleX", 0.95}, {"scaleY", 0.95}}),
              key(0.7, {{"scaleX", 1}, {"scaleY", 1}})});
  ctx.pack.json("back/LevelUP/LevelUP.ExportJson", armatureFile({a}));
}

void makeNewCatRays(Ctx& ctx) {
  // Shown at scale 2 behind the new-cat window, turning for ever; they show through the
  // window's round porthole behind the cat. Their reach (90 points, 180 on screen) stays
  // inside the window's 400 x 440 whatever their turn, so nothing spills past its rim.
  // Drawn twice as fine (a 480-point canvas for the 240-point picture): at scale 2 every
  // pixel still lands on one of the window's.
  Canvas rays(480, 480);
  // An opaque night-blue disc under the light: the board never shows through the porthole.
  rays.fill(circle(240, 240, 180), vgradient(60, rgb(0x3a2a6a), 420, rgb(0x1c1438)));
  rays.fill(circle(240, 240, 180), [](float x, float y) {
    const float d = std::sqrt((x - 240) * (x - 240) + (y - 240) * (y - 240)) / 180.0f;
    return withAlpha(rgb(0xfff0b0), 0.55f * std::max(0.0f, 1.0f - d));
  });
  for (int i = 0; i < 16; ++i) {
    Shape ray =
        rotate(triangle({240, 240}, {222, 60}, {258, 60}), 240, 240, 22.5f * static_cast<float>(i));
    rays.fill(intersect(ray, circle(240, 240, 180)),
              withAlpha(i % 2 ? rgb(0xfff3a0) : rgb(0xffc8ec), 0.6f));
  }
  ctx.pack.finePng("back/Zukan/ZBack/rays.png", rays, 2);
  ArmatureBuilder a("ZBack", 240, 240);
  a.bone("rays", "back/Zukan/ZBack/rays.png", 0);
  a.movement("ZBack", 8.0, true)
      .track("rays", {key(0, {{"x", 0}, {"y", 0}, {"rotation", 0}, {"opacity", 255}}),
                      key(8.0, {{"rotation", 360}})});
  ctx.pack.json("back/Zukan/ZBack/ZBack.ExportJson", armatureFile({a}));
}

void makeCommunication(Ctx& ctx) {
  // "Connecting…" in the middle of the screen while the server's date is awaited.
  Canvas panel(220, 80);
  panel.outlined(rect(2, 2, 216, 76, 18), withAlpha(rgb(0x140c24), 0.85f), pal::kGold, 2);
  ctx.fonts.draw(panel, "通信中", 92, 40, titleText(24));
  ctx.pack.png("back/Data/panel.png", panel);
  Canvas dot(10, 10);
  dot.outlined(circle(5, 5, 4.2f), rgb(0xffe066), pal::kInk, 1);
  ctx.pack.png("back/Data/dot.png", dot);
  ArmatureBuilder a("Data", 220, 80);
  a.bone("panel", "back/Data/panel.png", 0);
  for (int i = 0; i < 3; ++i) a.bone("dot" + std::to_string(i), "back/Data/dot.png", 1);
  Movement& m = a.movement("Data", 1.2, true);
  m.track("panel", {key(0, {{"x", 0}, {"y", 0}, {"opacity", 255}})});
  for (int i = 0; i < 3; ++i) {
    double t0 = 0.2 * i;
    double x = 42 + 14 * i;
    m.track("dot" + std::to_string(i),
            {key(0, {{"x", x}, {"y", 0}, {"opacity", 60}}), key(t0 + 0.01, {{"opacity", 60}}),
             key(t0 + 0.2, {{"y", 5}, {"opacity", 255}}),
             key(t0 + 0.4, {{"y", 0}, {"opacity", 60}}), key(1.2, {{"opacity", 60}})});
  }
  ctx.pack.json("back/Data/Data.ExportJson", armatureFile({a}));
}

}  // namespace

void makeEffects(Ctx& ctx) {
  makeLogo(ctx);
  makeConfetti(ctx);
  makeLevelUp(ctx);
  makeNewCatRays(ctx);
  makeCommunication(ctx);
}

}  // namespace assetgen
