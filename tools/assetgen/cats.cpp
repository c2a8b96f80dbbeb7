// Visitor cats: three views per kind, their armatures (walk, scared walk, startled, dash),
// the marks they show, and the encyclopedia's pictures and star-class backdrops.
#include <array>
#include <string>

#include "tools/assetgen/armature_doc.h"
#include "tools/assetgen/cat_art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

constexpr int kCatSize = 40;  // points: one grid cell

const char* const kDirections[4] = {"Up_", "Right_", "Down_", "Left_"};

void makeMarks(Ctx& ctx) {
  // "!" over a startled cat.
  Canvas bang(18, 22);
  bang.outlined(star(9, 11, 10, 6, 8, 22.5f), rgb(0xffe14d), pal::kInk, 1.2f);
  bang.fill(rect(7.6f, 4, 2.8f, 9, 1.4f), rgb(0xd8243a));
  bang.fill(circle(9, 16.5f, 1.6f), rgb(0xd8243a));
  ctx.pack.png("Neko/Effect/Bikkuri.png", bang);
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
    float x0 = (i % 2) ? 2.0f : 7.0f;
    dash.fill(line({x0, y}, {22, y}, 2.0f), withAlpha(pal::kWhite, 0.85f));
  }
  ctx.pack.png("Neko/Effect/Dush.png", dash);
}

// The view bones' opacity keys: only `shown` is visible.
void views(Movement& m, const std::string& shown, std::vector<nlohmann::json> shownKeys) {
  for (const char* v : {"front", "back", "side"}) {
    if (shown == v) continue;
    m.track(v, {key(0, {{"opacity", 0}})});
  }
  m.track(shown, std::move(shownKeys));
}

void hide(Movement& m, std::initializer_list<const char*> bones) {
  for (const char* b : bones) m.track(b, {key(0, {{"opacity", 0}})});
}

void makeCatArmature(Ctx& ctx, int k) {
  std::string dir = "Neko/Zumiro_" + std::to_string(k) + "/";
  ArmatureBuilder a("Zumiro_" + std::to_string(k), kCatSize, kCatSize);
  a.bone("dash", "Neko/Effect/Dush.png", 0)
      .bone("front", dir + "front.png", 1)
      .bone("back", dir + "back.png", 1)
      .bone("side", dir + "side.png", 1)
      .bone("sweat", "Neko/Effect/Ase.png", 2)
      .bone("mark", "Neko/Effect/Bikkuri.png", 3);
  const std::string ks = std::to_string(k);
  for (int d = 0; d < 4; ++d) {
    const std::string view = d == 0 ? "back" : d == 2 ? "front" : "side";
    const double sx = d == 3 ? -1.0 : 1.0;   // walking left mirrors the side view
    const double ahead = d == 3 ? -1.0 : 1.0;

    // Walk: two steps a round; the cat bounces on each step (squashed as the paw lands,
    // stretched at the top) and sways from side to side.
    Movement& walk = a.movement(std::string("Normal_") + kDirections[d] + ks, 0.6, true);
    const double sway = d == 1 || d == 3 ? 2.5 : 3.5;
    views(walk, view,
          {key(0, {{"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", sx * 1.03}, {"scaleY", 0.96}, {"opacity", 255}}),
           key(0.15, {{"y", 2}, {"rotation", -sway}, {"scaleX", sx}, {"scaleY", 1.02}}),
           key(0.3, {{"y", 0}, {"rotation", 0}, {"scaleX", sx * 1.03}, {"scaleY", 0.96}}),
           key(0.45, {{"y", 2}, {"rotation", sway}, {"scaleX", sx}, {"scaleY", 1.02}}),
           key(0.6, {{"y", 0}, {"rotation", 0}, {"scaleX", sx * 1.03}, {"scaleY", 0.96}})});
    hide(walk, {"dash", "sweat", "mark"});

    // Scared walk: cowering low and wide, trembling fast, with a drop of sweat.
    Movement& scared = a.movement(std::string("Bibiri_") + kDirections[d] + ks, 0.4, true);
    {
      std::vector<nlohmann::json> keys = {
          key(0, {{"x", -0.8}, {"y", -1.5}, {"rotation", -1.5 * ahead}, {"scaleX", sx * 1.06}, {"scaleY", 0.88}, {"opacity", 255}})};
      for (int i = 1; i <= 8; ++i)
        keys.push_back(key(0.05 * i, {{"x", i % 2 ? 0.8 : -0.8},
                                      {"y", i == 4 ? -0.5 : -1.5},
                                      {"rotation", i % 2 ? 1.5 * ahead : -1.5 * ahead}}));
      views(scared, view, std::move(keys));
    }
    scared.track("sweat", {key(0, {{"x", 11 * ahead}, {"y", 13}, {"opacity", 255}}),
                           key(0.3, {{"y", 9}, {"opacity", 120}}), key(0.4, {{"y", 13}, {"opacity", 255}})});
    hide(scared, {"dash", "mark"});

    // Startled: a jump with "!" overhead, once; it ends standing still.
    Movement& startled = a.movement(std::string("Bikkuri_") + kDirections[d] + ks, 1.0, false);
    views(startled, view,
          {key(0, {{"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", sx}, {"scaleY", 1}, {"opacity", 255}}),
           key(0.08, {{"y", 9}, {"scaleY", 1.12}}), key(0.22, {{"y", 0}, {"scaleY", 0.88}}),
           key(0.32, {{"y", 0}, {"scaleY", 1}}), key(0.45, {{"x", -1}}), key(0.55, {{"x", 1}}),
           key(0.65, {{"x", -1}}), key(0.75, {{"x", 0}}), key(1.0, {{"x", 0}})});
    startled.track("mark", {key(0, {{"x", 0}, {"y", 24}, {"scaleX", 0}, {"scaleY", 0}, {"opacity", 255}}),
                            key(0.1, {{"scaleX", 1.3}, {"scaleY", 1.3}}), key(0.2, {{"scaleX", 1}, {"scaleY", 1}}),
                            key(0.85, {{"opacity", 255}}), key(1.0, {{"opacity", 0}})});
    hide(startled, {"dash", "sweat"});
  }
  // Dash: running right, leaning forward, with speed lines.
  Movement& dash = a.movement("Dush_" + ks, 0.3, true);
  views(dash, "side",
        {key(0, {{"x", 0}, {"y", 0}, {"rotation", 6}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
         key(0.075, {{"y", 3}, {"scaleY", 0.94}}), key(0.15, {{"y", 0}, {"scaleY", 1}}),
         key(0.225, {{"y", 3}, {"scaleY", 0.94}}), key(0.3, {{"y", 0}, {"scaleY", 1}})});
  dash.track("dash", {key(0, {{"x", -20}, {"y", 0}, {"opacity", 255}}), key(0.15, {{"x", -23}, {"opacity", 140}}),
                      key(0.3, {{"x", -20}, {"opacity", 255}})});
  dash.track("sweat", {key(0, {{"x", 12}, {"y", 14}, {"opacity", 255}})});
  hide(dash, {"mark"});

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
    c.outlined(circle(40, 40, 38), vgradient(2, lighter(col, 0.35f), 78, darker(col, 0.15f)), darker(col, 0.5f), 2);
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
    ctx.pack.png("back/Zukan/rare" + std::to_string(s) + ".png", c);
  }
}

}  // namespace

void makeCats(Ctx& ctx) {
  std::vector<std::function<void()>> jobs = {[&] { makeMarks(ctx); }, [&] { makeRareBackdrops(ctx); }};
  for (int k = 0; k < kCatKinds; ++k)
    jobs.push_back([&ctx, k] {
      makeCatViews(ctx, k);
      makeCatArmature(ctx, k);
      makeZukanPictures(ctx, k);
    });
  runAll(jobs);
}

}  // namespace assetgen
