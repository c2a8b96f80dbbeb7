// Visitor cats: three views per kind, their armatures (walk, scared walk, startled, dash),
// the marks they show, and the encyclopedia's pictures and star-class backdrops.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/data/assets.h"
#include "tools/assetgen/armature_doc.h"
#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

constexpr int kCatSize = 40;  // points: one grid cell

const char* const kDirections[4] = {"Up_", "Right_", "Down_", "Left_"};

// A radial glow: `c` at the centre fading to nothing at radius r.
Paint radial(float cx, float cy, float r, Color c) {
  return [=](float x, float y) {
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
    const float t = std::max(0.0f, 1.0f - d);
    return withAlpha(c, c.a * t * t);
  };
}

void makeMarks(Ctx& ctx) {
  // The startled cat's mark: a bold red "!" on a yellow burst, big enough to read at a
  // glance on a phone.
  Canvas bang(32, 36);
  bang.fill(circle(16, 18, 16), radial(16, 18, 16, rgb(0xfff3a0, 0.8f)));
  bang.outlined(star(16, 18, 15.5f, 10.5f, 10, 18), vgradient(3, rgb(0xfff27a), 33, rgb(0xffb020)),
                pal::kInk, 1.6f);
  bang.outlined(polygon({{12.6f, 6.5f}, {19.4f, 6.5f}, {17.8f, 21.5f}, {14.2f, 21.5f}}),
                rgb(0xe0243a), pal::kInk, 1.3f);
  bang.outlined(circle(16, 27, 3), rgb(0xe0243a), pal::kInk, 1.3f);
  bang.fill(ellipse(14.6f, 10, 1, 2.2f), withAlpha(pal::kWhite, 0.7f));
  ctx.pack.png("Neko/Effect/Bikkuri.png", bang);
  // A little star that bursts out of a startled cat.
  Canvas kira(12, 12);
  kira.outlined(star(6, 6, 5.6f, 2.4f, 4), rgb(0xfff7b0), rgb(0xe8a020), 0.9f);
  ctx.pack.png("Neko/Effect/Kira.png", kira);
  // Fur standing on end: a spiky ring round the cat, drawn behind it.
  Canvas fur(48, 48);
  fur.fill(subtract(star(24, 24, 22, 16.5f, 16), circle(24, 24, 12)),
           withAlpha(rgb(0xfff6d0), 0.38f));
  fur.fill(subtract(star(24, 24, 20, 15.5f, 16, 11), circle(24, 24, 12)),
           withAlpha(rgb(0xffe07a), 0.3f));
  ctx.pack.png("Neko/Effect/Bristle.png", fur);
  // A drop of cold sweat beside a scared cat.
  Canvas sweat(10, 14);
  sweat.outlined(unite(circle(5, 9, 4), triangle({1.4f, 7.6f}, {8.6f, 7.6f}, {5, 0.5f})),
                 vgradient(0, rgb(0xd8f1ff), 14, rgb(0x6cc2f0)), rgb(0x2b6c9a), 1.0f);
  sweat.fill(ellipse(3.8f, 9, 1, 1.6f), withAlpha(pal::kWhite, 0.8f));
  ctx.pack.png("Neko/Effect/Ase.png", sweat);
  // Speed lines trailing a dashing cat.
  Canvas dash(24, 24);
  for (int i = 0; i < 4; ++i) {
    float y = 4.0f + 5.0f * static_cast<float>(i);
    float x0 = (i % 2) ? 1.0f : 6.0f;
    dash.fill(line({x0, y}, {23, y}, 2.4f), withAlpha(pal::kWhite, 0.9f));
    dash.fill(line({x0 + 1, y}, {12, y}, 1.0f), withAlpha(rgb(0x9fd8ff), 0.9f));
  }
  ctx.pack.png("Neko/Effect/Dush.png", dash);
  // A puff of dust kicked up by the dash.
  Canvas puff(16, 12);
  puff.fill(unite(unite(circle(5, 7, 4), circle(10, 6, 4.5f)), circle(8, 4, 3.5f)),
            withAlpha(rgb(0xe8ddc8), 0.85f));
  ctx.pack.png("Neko/Effect/Kemuri.png", puff);
  // The shadow under a walking cat: it shrinks as the cat springs up, so the steps read.
  Canvas shadow(30, 8);
  shadow.fill(ellipse(15, 4, 14, 3.5f), withAlpha(pal::kInk, 0.35f));
  ctx.pack.png("Neko/Effect/Kage.png", shadow);
}

// The view bones' opacity keys: only `shown` is visible.
void views(Movement& m, const std::string& shown, std::vector<nlohmann::json> shownKeys) {
  for (const char* v : {"front", "back", "side"}) {
    if (shown == v) continue;
    m.track(v, {key(0, {{"opacity", 0}})});
  }
  m.track(shown, std::move(shownKeys));
}

// The bones every cat carries besides its three views, and the bones a movement leaves
// hidden (each movement gives every bone a track).
const char* const kEffectBones[] = {"shadow", "bristle", "dash",  "puff", "sweat",
                                    "mark",   "star0",   "star1", "star2"};

void hideAllBut(Movement& m, std::initializer_list<const char*> used) {
  for (const char* b : kEffectBones) {
    bool keep = false;
    for (const char* u : used) keep = keep || std::string(u) == b;
    if (!keep) m.track(b, {key(0, {{"opacity", 0}})});
  }
}

void makeCatArmature(Ctx& ctx, int k) {
  std::string dir = "Neko/Zumiro_" + std::to_string(k) + "/";
  ArmatureBuilder a("Zumiro_" + std::to_string(k), kCatSize, kCatSize);
  a.bone("shadow", "Neko/Effect/Kage.png", 0)
      .bone("bristle", "Neko/Effect/Bristle.png", 0)
      .bone("dash", "Neko/Effect/Dush.png", 0)
      .bone("puff", "Neko/Effect/Kemuri.png", 0)
      .bone("front", dir + "front.png", 1)
      .bone("back", dir + "back.png", 1)
      .bone("side", dir + "side.png", 1)
      .bone("sweat", "Neko/Effect/Ase.png", 2)
      .bone("mark", "Neko/Effect/Bikkuri.png", 3)
      .bone("star0", "Neko/Effect/Kira.png", 4)
      .bone("star1", "Neko/Effect/Kira.png", 4)
      .bone("star2", "Neko/Effect/Kira.png", 4);
  const std::string ks = std::to_string(k);
  for (int d = 0; d < 4; ++d) {
    const std::string view = d == 0 ? "back" : d == 2 ? "front" : "side";
    const double sx = d == 3 ? -1.0 : 1.0;  // walking left mirrors the side view
    const double ahead = d == 3 ? -1.0 : 1.0;

    // Walk: two steps a round; the cat springs up on each step (squashed as the paw lands,
    // stretched at the top), sways from side to side, and its shadow shrinks under it.
    Movement& walk = a.movement(std::string("Normal_") + kDirections[d] + ks, 0.6, true);
    const double sway = d == 1 || d == 3 ? 3.0 : 4.5;
    views(walk, view,
          {key(0, {{"x", 0},
                   {"y", 0},
                   {"rotation", 0},
                   {"scaleX", sx * 1.05},
                   {"scaleY", 0.94},
                   {"opacity", 255}}),
           key(0.15, {{"y", 3}, {"rotation", -sway}, {"scaleX", sx * 0.98}, {"scaleY", 1.04}}),
           key(0.3, {{"y", 0}, {"rotation", 0}, {"scaleX", sx * 1.05}, {"scaleY", 0.94}}),
           key(0.45, {{"y", 3}, {"rotation", sway}, {"scaleX", sx * 0.98}, {"scaleY", 1.04}}),
           key(0.6, {{"y", 0}, {"rotation", 0}, {"scaleX", sx * 1.05}, {"scaleY", 0.94}})});
    walk.track("shadow",
               {key(0, {{"x", 0}, {"y", -17}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                key(0.15, {{"scaleX", 0.8}, {"scaleY", 0.8}, {"opacity", 170}}),
                key(0.3, {{"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                key(0.45, {{"scaleX", 0.8}, {"scaleY", 0.8}, {"opacity", 170}}),
                key(0.6, {{"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}})});
    hideAllBut(walk, {"shadow"});

    // Scared walk: cowering low and wide, trembling fast, with a drop of sweat.
    Movement& scared = a.movement(std::string("Bibiri_") + kDirections[d] + ks, 0.4, true);
    {
      std::vector<nlohmann::json> keys = {key(0, {{"x", -0.8},
                                                  {"y", -1.5},
                                                  {"rotation", -1.5 * ahead},
                                                  {"scaleX", sx * 1.06},
                                                  {"scaleY", 0.88},
                                                  {"opacity", 255}})};
      for (int i = 1; i <= 8; ++i)
        keys.push_back(key(0.05 * i, {{"x", i % 2 ? 0.8 : -0.8},
                                      {"y", i == 4 ? -0.5 : -1.5},
                                      {"rotation", i % 2 ? 1.5 * ahead : -1.5 * ahead}}));
      views(scared, view, std::move(keys));
    }
    scared.track("sweat",
                 {key(0, {{"x", 11 * ahead}, {"y", 13}, {"opacity", 255}}),
                  key(0.3, {{"y", 9}, {"opacity", 120}}), key(0.4, {{"y", 13}, {"opacity", 255}})});
    scared.track(
        "shadow",
        {key(0, {{"x", 0}, {"y", -17}, {"scaleX", 1.05}, {"scaleY", 1}, {"opacity", 255}})});
    hideAllBut(scared, {"sweat", "shadow"});

    // Startled: the cat crouches, leaps with its fur on end, a bold "!" and little stars
    // burst over its head; it lands with a squash, shivers, and ends standing still (once).
    Movement& startled = a.movement(std::string("Bikkuri_") + kDirections[d] + ks, 1.0, false);
    views(startled, view,
          {key(0, {{"x", 0},
                   {"y", 0},
                   {"rotation", 0},
                   {"scaleX", sx * 1.12},
                   {"scaleY", 0.84},
                   {"opacity", 255}}),
           key(0.07, {{"y", -1}, {"scaleX", sx * 1.14}, {"scaleY", 0.8}}),
           key(0.17, {{"y", 14}, {"rotation", -8 * ahead}, {"scaleX", sx * 0.88}, {"scaleY", 1.2}}),
           key(0.26, {{"y", 16}, {"rotation", 6 * ahead}, {"scaleX", sx * 0.95}, {"scaleY", 1.1}}),
           key(0.38, {{"y", 0}, {"rotation", 0}, {"scaleX", sx * 1.16}, {"scaleY", 0.82}}),
           key(0.48, {{"scaleX", sx}, {"scaleY", 1}}), key(0.55, {{"x", -1.2}}),
           key(0.62, {{"x", 1.2}}), key(0.69, {{"x", -1.2}}), key(0.76, {{"x", 1.2}}),
           key(0.83, {{"x", 0}}), key(1.0, {{"x", 0}})});
    startled.track(
        "bristle",
        {key(0, {{"x", 0}, {"y", 0}, {"scaleX", 0.6}, {"scaleY", 0.6}, {"opacity", 0}}),
         key(0.07, {{"y", -1}, {"scaleX", 0.8}, {"scaleY", 0.8}, {"opacity", 255}}),
         key(0.17, {{"y", 14}, {"scaleX", 1.0}, {"scaleY", 1.0}}),
         key(0.26, {{"y", 16}, {"scaleX", 0.95}, {"scaleY", 0.95}}),
         key(0.38, {{"y", 0}, {"scaleX", 1.0}, {"scaleY", 0.9}, {"opacity", 200}}),
         key(0.7, {{"scaleX", 0.9}, {"scaleY", 0.9}, {"opacity", 0}}), key(1.0, {{"opacity", 0}})});
    startled.track(
        "shadow", {key(0, {{"x", 0}, {"y", -17}, {"scaleX", 1.1}, {"scaleY", 1}, {"opacity", 255}}),
                   key(0.17, {{"scaleX", 0.6}, {"scaleY", 0.6}, {"opacity", 120}}),
                   key(0.26, {{"scaleX", 0.55}, {"scaleY", 0.55}}),
                   key(0.38, {{"scaleX", 1.15}, {"scaleY", 1.1}, {"opacity", 255}}),
                   key(0.5, {{"scaleX", 1}, {"scaleY", 1}})});
    // A cat startled facing up has the gimmick over its head (gimmicks are drawn over the
    // visitors): its mark pops up beside it, to the right, instead of overhead.
    const double mx = d == 0 ? 24 : 0, my = d == 0 ? -8 : 0;
    startled.track(
        "mark", {key(0, {{"x", mx},
                         {"y", 30 + my},
                         {"rotation", 0},
                         {"scaleX", 0},
                         {"scaleY", 0},
                         {"opacity", 255}}),
                 key(0.12, {{"y", 40 + my}, {"scaleX", 1.5}, {"scaleY", 1.5}, {"rotation", -10}}),
                 key(0.22, {{"y", 38 + my}, {"scaleX", 1.1}, {"scaleY", 1.1}, {"rotation", 8}}),
                 key(0.32, {{"y", 34 + my}, {"scaleX", 1.2}, {"scaleY", 1.2}, {"rotation", -4}}),
                 key(0.42, {{"scaleX", 1.1}, {"scaleY", 1.1}, {"rotation", 0}}),
                 key(0.85, {{"opacity", 255}}), key(1.0, {{"y", 38 + my}, {"opacity", 0}})});
    // Three stars fly out from the head and spin away.
    const double sxs[3] = {-22, 0, 22}, sys[3] = {28, 44, 30};
    for (int i = 0; i < 3; ++i) {
      const std::string bone = "star" + std::to_string(i);
      startled.track(
          bone,
          {key(0, {{"x", 0},
                   {"y", 20},
                   {"rotation", 0},
                   {"scaleX", 0.3},
                   {"scaleY", 0.3},
                   {"opacity", 0}}),
           key(0.08, {{"opacity", 255}}),
           key(0.3,
               {{"x", sxs[i]}, {"y", sys[i]}, {"rotation", 120}, {"scaleX", 1.3}, {"scaleY", 1.3}}),
           key(0.6, {{"x", sxs[i] * 1.25},
                     {"y", sys[i] + 3},
                     {"rotation", 240},
                     {"scaleX", 0.8},
                     {"scaleY", 0.8},
                     {"opacity", 0}}),
           key(1.0, {{"opacity", 0}})});
    }
    hideAllBut(startled, {"bristle", "shadow", "mark", "star0", "star1", "star2"});
  }
  // Dash: running right, leaning hard forward with long strides, speed lines and dust.
  Movement& dash = a.movement("Dush_" + ks, 0.3, true);
  views(dash, "side",
        {key(0, {{"x", 0},
                 {"y", 0},
                 {"rotation", 10},
                 {"scaleX", 1.12},
                 {"scaleY", 0.92},
                 {"opacity", 255}}),
         key(0.075, {{"y", 4}, {"scaleX", 0.96}, {"scaleY", 1.04}}),
         key(0.15, {{"y", 0}, {"scaleX", 1.12}, {"scaleY", 0.92}}),
         key(0.225, {{"y", 4}, {"scaleX", 0.96}, {"scaleY", 1.04}}),
         key(0.3, {{"y", 0}, {"scaleX", 1.12}, {"scaleY", 0.92}})});
  dash.track("dash",
             {key(0, {{"x", -22}, {"y", 2}, {"scaleX", 1.2}, {"scaleY", 1}, {"opacity", 255}}),
              key(0.15, {{"x", -26}, {"opacity", 150}}), key(0.3, {{"x", -22}, {"opacity", 255}})});
  dash.track(
      "puff",
      {key(0, {{"x", -12}, {"y", -14}, {"scaleX", 0.5}, {"scaleY", 0.5}, {"opacity", 230}}),
       key(0.15, {{"x", -22}, {"y", -11}, {"scaleX", 1.2}, {"scaleY", 1.2}, {"opacity", 0}}),
       key(0.16, {{"x", -12}, {"y", -14}, {"scaleX", 0.5}, {"scaleY", 0.5}, {"opacity", 230}}),
       key(0.3, {{"x", -22}, {"y", -11}, {"scaleX", 1.2}, {"scaleY", 1.2}, {"opacity", 0}})});
  dash.track("sweat", {key(0, {{"x", 12}, {"y", 14}, {"opacity", 255}})});
  dash.track("shadow",
             {key(0, {{"x", 0}, {"y", -17}, {"scaleX", 1.1}, {"scaleY", 1}, {"opacity", 255}}),
              key(0.075, {{"scaleX", 0.85}, {"opacity", 180}}),
              key(0.15, {{"scaleX", 1.1}, {"opacity", 255}}),
              key(0.225, {{"scaleX", 0.85}, {"opacity", 180}}),
              key(0.3, {{"scaleX", 1.1}, {"opacity", 255}})});
  hideAllBut(dash, {"dash", "puff", "sweat", "shadow"});

  ctx.pack.json(dir + "Zumiro_" + ks + ".ExportJson", armatureFile({a}));
}

void makeCatViews(Ctx& ctx, int k) {
  std::string dir = "Neko/Zumiro_" + std::to_string(k) + "/";
  const std::array<std::pair<CatView, const char*>, 3> views = {
      {{CatView::Front, "front.png"}, {CatView::Back, "back.png"}, {CatView::Side, "side.png"}}};
  for (const auto& [view, file] : views) {
    Canvas c(kCatSize, kCatSize);
    drawCat(c, k, view, Box{1, 1, kCatSize - 1.0f, kCatSize - 1.0f});
    ctx.pack.png(dir + file, c);
  }
}

// Encyclopedia pictures: 80 x 80, drawn over the star-class backdrop of the same size.
void makeZukanPictures(Ctx& ctx, int k) {
  Canvas found(80, 80);
  drawCat(found, k, CatView::Front, Box{5, 5, 75, 75});
  ctx.pack.png("back/Zukan/Neko/Zukan_1" + std::to_string(k) + ".png", found);

  Canvas unknown(80, 80);
  drawCat(unknown, k, CatView::Front, Box{5, 5, 75, 75});
  unknown.recolor(withAlpha(rgb(0x241a3a), 0.9f));
  ctx.fonts.draw(unknown, "？", 40, 46, [] {
    TextStyle st;
    st.size = 30;
    st.color = rgb(0xd9d0f0);
    return st;
  }());
  ctx.pack.png("back/Zukan/Neko/Zukan_0" + std::to_string(k) + ".png", unknown);
}

void makeRareBackdrops(Ctx& ctx) {
  const std::array<uint32_t, 5> colors = {0x8fa3bf, 0x72c47a, 0x55a8e8, 0xb07ad9, 0xf2c14e};
  for (int s = 1; s <= 5; ++s) {
    Color col = rgb(colors[static_cast<size_t>(s - 1)]);
    Canvas c(80, 80);
    c.outlined(circle(40, 40, 38), vgradient(2, lighter(col, 0.35f), 78, darker(col, 0.15f)),
               darker(col, 0.5f), 2);
    // Rays, more of them for rarer cats.
    int rays = 4 + 2 * s;
    for (int i = 0; i < rays; ++i) {
      float deg = 360.0f * static_cast<float>(i) / static_cast<float>(rays);
      Shape ray = rotate(triangle({40, 40}, {35, 2}, {45, 2}), 40, 40, deg);
      c.fill(intersect(ray, circle(40, 40, 36)), withAlpha(pal::kWhite, 0.16f));
    }
    for (int i = 0; i < s; ++i) {
      float x = 40.0f + (static_cast<float>(i) - (static_cast<float>(s) - 1) / 2) * 11.0f;
      c.outlined(star(x, 70, 5, 2.2f, 5), rgb(0xffe066), pal::kInk, 0.8f);
    }
    ctx.pack.png(neko::asset::kZukanRarePrefix + std::to_string(s) + ".png", c);
  }
}

}  // namespace

void makeCats(Ctx& ctx) {
  std::vector<std::function<void()>> jobs = {[&] { makeMarks(ctx); },
                                             [&] { makeRareBackdrops(ctx); }};
  for (int k = 0; k < kCatKinds; ++k)
    jobs.push_back([&ctx, k] {
      makeCatViews(ctx, k);
      makeCatArmature(ctx, k);
      makeZukanPictures(ctx, k);
    });
  runAll(jobs);
}

}  // namespace assetgen
