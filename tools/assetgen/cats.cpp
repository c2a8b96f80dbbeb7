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

// A cat's pictures: three views, each in four poses (the file name's suffix).
const char* const kViews[] = {"front", "back", "side"};
const std::array<std::pair<CatPose, const char*>, 4> kPoses = {{{CatPose::Stand, ""},
                                                                {CatPose::StepA, "_a"},
                                                                {CatPose::StepB, "_b"},
                                                                {CatPose::Startled, "_s"}}};

// One full key frame of the body: every field given, so that frames merged from several
// timelines interpolate as the body's own keys do.
struct Pose {
  double t, x, y, rotation, scaleX, scaleY;
};

Pose poseAt(const std::vector<Pose>& keys, double t) {
  if (t <= keys.front().t) return keys.front();
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].t) continue;
    const Pose& a = keys[i - 1];
    const Pose& b = keys[i];
    const double u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0;
    auto mix = [u](double p, double q) { return p + (q - p) * u; };
    return {t,
            mix(a.x, b.x),
            mix(a.y, b.y),
            mix(a.rotation, b.rotation),
            mix(a.scaleX, b.scaleX),
            mix(a.scaleY, b.scaleY)};
  }
  Pose last = keys.back();
  last.t = t;
  return last;
}

// The view bones of a movement as a flip book: the body moves by `body`, and the picture on
// show is the pose suffix of `frames` (start time, suffix) from its start until the next
// one; every other view and pose is hidden. A swap is a step (1 ms of cross-fade).
void flipbook(Movement& m, const std::string& view, const std::vector<Pose>& body,
              const std::vector<std::pair<double, std::string>>& frames) {
  constexpr double kSwap = 0.001;
  std::vector<double> times;
  for (const Pose& p : body) times.push_back(p.t);
  for (const auto& [t, suffix] : frames) {
    times.push_back(t);
    if (t > kSwap) times.push_back(t - kSwap);
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  auto shownAt = [&](double t) {
    std::string shown = frames.front().second;
    for (const auto& [ft, suffix] : frames)
      if (ft <= t + 1e-9) shown = suffix;
    return shown;
  };
  for (const char* v : kViews) {
    for (const auto& [pose, suffix] : kPoses) {
      const std::string bone = std::string(v) + suffix;
      if (view != v) {
        m.track(bone, {key(0, {{"opacity", 0}})});
        continue;
      }
      std::vector<nlohmann::json> keys;
      for (double t : times) {
        const Pose p = poseAt(body, t);
        keys.push_back(key(t, {{"x", p.x},
                               {"y", p.y},
                               {"rotation", p.rotation},
                               {"scaleX", p.scaleX},
                               {"scaleY", p.scaleY},
                               {"opacity", shownAt(t) == suffix ? 255 : 0}}));
      }
      m.track(bone, std::move(keys));
    }
  }
}

// The bones every cat carries besides its views, and the bones a movement leaves hidden
// (each movement gives every bone a track).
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
      .bone("puff", "Neko/Effect/Kemuri.png", 0);
  for (const char* v : kViews)
    for (const auto& [pose, suffix] : kPoses)
      a.bone(std::string(v) + suffix, dir + v + suffix + ".png", 1);
  a.bone("sweat", "Neko/Effect/Ase.png", 2)
      .bone("mark", "Neko/Effect/Bikkuri.png", 3)
      .bone("star0", "Neko/Effect/Kira.png", 4)
      .bone("star1", "Neko/Effect/Kira.png", 4)
      .bone("star2", "Neko/Effect/Kira.png", 4);
  const std::string ks = std::to_string(k);
  for (int d = 0; d < 4; ++d) {
    const std::string view = d == 0 ? "back" : d == 2 ? "front" : "side";
    const double sx = d == 3 ? -1.0 : 1.0;  // walking left mirrors the side view
    const double ahead = d == 3 ? -1.0 : 1.0;
    // The way back from where the cat faces, in points per point of recoil.
    const double backX = d == 1 ? -1.0 : d == 3 ? 1.0 : 0.0;
    const double backY = d == 0 ? -1.0 : d == 2 ? 1.0 : 0.0;

    // Walk: two steps a round. The legs step (a contact pose, the passing stance, the other
    // contact pose, the stance again); the body is lowest and squashed as a paw lands, highest
    // and stretched as the legs pass, swaying from side to side; the shadow shrinks under it.
    Movement& walk = a.movement(std::string("Normal_") + kDirections[d] + ks, 0.6, true);
    const double sway = d == 1 || d == 3 ? 2.5 : 4.0;
    flipbook(walk, view,
             {{0, 0, 0, 0, sx * 1.05, 0.94},
              {0.15, 0, 3.5, -sway, sx * 0.98, 1.05},
              {0.3, 0, 0, 0, sx * 1.05, 0.94},
              {0.45, 0, 3.5, sway, sx * 0.98, 1.05},
              {0.6, 0, 0, 0, sx * 1.05, 0.94}},
             {{0, "_a"}, {0.075, ""}, {0.225, "_b"}, {0.375, ""}, {0.525, "_a"}});
    walk.track("shadow",
               {key(0, {{"x", 0}, {"y", -17}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                key(0.15, {{"scaleX", 0.78}, {"scaleY", 0.78}, {"opacity", 160}}),
                key(0.3, {{"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                key(0.45, {{"scaleX", 0.78}, {"scaleY", 0.78}, {"opacity", 160}}),
                key(0.6, {{"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}})});
    hideAllBut(walk, {"shadow"});

    // Scared walk: cowering low and wide, creeping with quick short steps and trembling, with
    // a drop of sweat.
    Movement& scared = a.movement(std::string("Bibiri_") + kDirections[d] + ks, 0.4, true);
    {
      std::vector<Pose> body;
      for (int i = 0; i <= 8; ++i) {
        const double t = 0.05 * i;
        const bool passing = i % 4 == 2;
        body.push_back({t, i % 2 ? 0.8 : -0.8, passing ? 0.0 : -1.5, (i % 2 ? 1.5 : -1.5) * ahead,
                        sx * (passing ? 1.02 : 1.07), passing ? 0.92 : 0.87});
      }
      flipbook(scared, view, body, {{0, "_a"}, {0.05, ""}, {0.15, "_b"}, {0.25, ""}, {0.35, "_a"}});
    }
    scared.track("sweat",
                 {key(0, {{"x", 11 * ahead}, {"y", 13}, {"opacity", 255}}),
                  key(0.3, {{"y", 9}, {"opacity", 120}}), key(0.4, {{"y", 13}, {"opacity", 255}})});
    scared.track(
        "shadow",
        {key(0, {{"x", 0}, {"y", -17}, {"scaleX", 1.05}, {"scaleY", 1}, {"opacity", 255}})});
    hideAllBut(scared, {"sweat", "shadow"});

    // Startled: the cat crouches, then leaps up and back from what scared it, stretched tall
    // with its paws splayed, its tail straight up and its fur on end, while a bold "!" and
    // little stars burst over its head; it lands further back with a squash, shivers, and
    // creeps back to where it stood (once).
    Movement& startled = a.movement(std::string("Bikkuri_") + kDirections[d] + ks, 1.0, false);
    auto recoil = [&](double t, double up, double back, double rot, double scx, double scy) {
      return Pose{t, backX * back, up + backY * back, rot, sx * scx, scy};
    };
    const std::vector<Pose> jump = {recoil(0, 0, 0, 0, 1.12, 0.84),
                                    recoil(0.07, -1, 0, 0, 1.18, 0.76),
                                    recoil(0.17, 13, 6, -8 * ahead, 0.8, 1.26),
                                    recoil(0.26, 15, 9, 5 * ahead, 0.92, 1.12),
                                    recoil(0.38, 0, 9, 0, 1.22, 0.78),
                                    recoil(0.48, 0, 9, 0, 0.96, 1.05),
                                    recoil(0.55, 0, 9, 0, 1, 1),
                                    recoil(0.62, 0, 9, 0, 1, 1),
                                    recoil(0.69, 0, 9, 0, 1, 1),
                                    recoil(0.76, 0, 9, 0, 1, 1),
                                    recoil(1.0, 0, 0, 0, 1, 1)};
    std::vector<Pose> shaken = jump;
    for (Pose& p : shaken) {
      // The shiver after landing, across the way it faces.
      if (p.t >= 0.55 && p.t <= 0.76) {
        const double s = (static_cast<int>(std::lround(p.t / 0.07)) % 2) ? 1.3 : -1.3;
        if (backX != 0) p.y += s * 0.6;
        else p.x += s;
      }
    }
    flipbook(startled, view, shaken, {{0, ""}, {0.1, "_s"}, {0.72, ""}});
    {
      std::vector<nlohmann::json> fur;
      const double scales[] = {0.6, 0.8, 1.05, 0.98, 1.0, 0.95, 0.9, 0.9, 0.9, 0.9, 0.9};
      const double alphas[] = {0, 255, 255, 255, 210, 160, 110, 60, 0, 0, 0};
      for (size_t i = 0; i < jump.size(); ++i)
        fur.push_back(key(jump[i].t, {{"x", jump[i].x},
                                      {"y", jump[i].y},
                                      {"scaleX", scales[i]},
                                      {"scaleY", scales[i]},
                                      {"opacity", alphas[i]}}));
      startled.track("bristle", std::move(fur));
    }
    startled.track(
        "shadow",
        {key(0, {{"x", 0}, {"y", -17}, {"scaleX", 1.1}, {"scaleY", 1}, {"opacity", 255}}),
         key(0.17, {{"x", backX * 6},
                    {"y", -17 + backY * 6},
                    {"scaleX", 0.6},
                    {"scaleY", 0.6},
                    {"opacity", 120}}),
         key(0.26, {{"x", backX * 9}, {"y", -17 + backY * 9}, {"scaleX", 0.55}, {"scaleY", 0.55}}),
         key(0.38, {{"scaleX", 1.2}, {"scaleY", 1.1}, {"opacity", 255}}),
         key(0.5, {{"scaleX", 1}, {"scaleY", 1}}), key(0.76, {}),
         key(1.0, {{"x", 0}, {"y", -17}})});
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
  // Dash: running right in long bounds, leaning hard into the run, the legs flying from one
  // stride to the other; the speed lines trail close behind at the same slant, with dust.
  Movement& dash = a.movement("Dush_" + ks, 0.3, true);
  flipbook(dash, "side",
           {{0, 1, 0, 16, 1.14, 0.9},
            {0.075, 1, 4, 12, 0.96, 1.05},
            {0.15, 1, 0, 16, 1.14, 0.9},
            {0.225, 1, 4, 12, 0.96, 1.05},
            {0.3, 1, 0, 16, 1.14, 0.9}},
           {{0, "_a"}, {0.075, "_b"}, {0.15, "_a"}, {0.225, "_b"}});
  dash.track("dash",
             {key(0, {{"x", -19},
                      {"y", 3},
                      {"rotation", 14},
                      {"scaleX", 1.25},
                      {"scaleY", 1},
                      {"opacity", 255}}),
              key(0.15, {{"x", -23}, {"opacity", 150}}), key(0.3, {{"x", -19}, {"opacity", 255}})});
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
  const CatView views[] = {CatView::Front, CatView::Back, CatView::Side};
  for (size_t v = 0; v < 3; ++v) {
    for (const auto& [pose, suffix] : kPoses) {
      Canvas c(kCatSize, kCatSize);
      drawCat(c, k, views[v], Box{1, 1, kCatSize - 1.0f, kCatSize - 1.0f}, pose);
      ctx.pack.png(dir + kViews[v] + suffix + ".png", c);
    }
  }
}

// Encyclopedia pictures: 80 x 80, drawn over the star-class backdrop of the same size. The new
// cat's window shows them at scale 2, so they are drawn twice as fine (a 160-point canvas):
// the big reveal has every pixel of a window at twice the design size.
constexpr int kZukanFine = 2;

void makeZukanPictures(Ctx& ctx, int k) {
  constexpr float f = kZukanFine;
  // The cat and its backdrop keep 6 points clear of the picture's right edge, where the
  // encyclopedia's name and stars begin.
  Canvas found(80 * kZukanFine, 80 * kZukanFine);
  drawCat(found, k, CatView::Front, Box{8 * f, 8 * f, 72 * f, 72 * f});
  ctx.pack.finePng("back/Zukan/Neko/Zukan_1" + std::to_string(k) + ".png", found, kZukanFine);

  Canvas unknown(80 * kZukanFine, 80 * kZukanFine);
  drawCat(unknown, k, CatView::Front, Box{8 * f, 8 * f, 72 * f, 72 * f});
  unknown.recolor(withAlpha(rgb(0x241a3a), 0.9f));
  ctx.fonts.draw(unknown, "？", 40 * f, 46 * f, [] {
    TextStyle st;
    st.size = 30 * f;
    st.color = rgb(0xd9d0f0);
    return st;
  }());
  ctx.pack.finePng("back/Zukan/Neko/Zukan_0" + std::to_string(k) + ".png", unknown, kZukanFine);
}

void makeRareBackdrops(Ctx& ctx) {
  const std::array<uint32_t, 5> colors = {0x8fa3bf, 0x72c47a, 0x55a8e8, 0xb07ad9, 0xf2c14e};
  for (int s = 1; s <= 5; ++s) {
    Color col = rgb(colors[static_cast<size_t>(s - 1)]);
    constexpr float f = kZukanFine;  // drawn as fine as the pictures over it
    Canvas c(80 * kZukanFine, 80 * kZukanFine);
    c.outlined(circle(40 * f, 40 * f, 34 * f),
               vgradient(2 * f, lighter(col, 0.35f), 78 * f, darker(col, 0.15f)), darker(col, 0.5f),
               2 * f);
    // Rays, more of them for rarer cats.
    int rays = 4 + 2 * s;
    for (int i = 0; i < rays; ++i) {
      float deg = 360.0f * static_cast<float>(i) / static_cast<float>(rays);
      Shape ray =
          rotate(triangle({40 * f, 40 * f}, {35 * f, 2 * f}, {45 * f, 2 * f}), 40 * f, 40 * f, deg);
      c.fill(intersect(ray, circle(40 * f, 40 * f, 32 * f)), withAlpha(pal::kWhite, 0.16f));
    }
    for (int i = 0; i < s; ++i) {
      float x = 40.0f + (static_cast<float>(i) - (static_cast<float>(s) - 1) / 2) * 11.0f;
      c.outlined(star(x * f, 67 * f, 5 * f, 2.2f * f, 5), rgb(0xffe066), pal::kInk, 0.8f * f);
    }
    ctx.pack.finePng(neko::asset::kZukanRarePrefix + std::to_string(s) + ".png", c, kZukanFine);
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
