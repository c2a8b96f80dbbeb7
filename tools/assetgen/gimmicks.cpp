// Scare gimmicks: pictures in three moods, their armatures (at rest, scaring, hungry) and
// the pictures of the food window.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/armature_doc.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/gimmick_art.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

constexpr int kGimmickSize = 50;  // points

void makeHungryBubble(Ctx& ctx) {
  // A thought bubble with a fish bone: "I'm hungry".
  Canvas c(24, 22);
  c.outlined(unite(ellipse(13, 9, 10, 8), circle(4, 19, 2.2f)), pal::kWhite, pal::kInk, 1.0f);
  c.fill(line({7, 9}, {18, 9}, 1.2f), rgb(0x6a6a7a));
  for (int i = 0; i < 3; ++i) {
    float x = 10.0f + 2.6f * static_cast<float>(i);
    c.fill(line({x, 5.5f}, {x, 12.5f}, 1.0f), rgb(0x6a6a7a));
  }
  c.fill(triangle({18, 9}, {21, 6}, {21, 12}), rgb(0x6a6a7a));
  c.fill(circle(7, 9, 1.8f), rgb(0x6a6a7a));
  ctx.pack.png("Neko/Effect/Hungry.png", c);
}

// Soft radial lights behind a gimmick: a pale flash when it scares, a warm glow when fed.
void makeGlows(Ctx& ctx) {
  auto glow = [](Color col, float core) {
    Canvas c(64, 64);
    c.fill(circle(32, 32, 31.5f), [=](float x, float y) {
      const float d = std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32)) / 31.5f;
      const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
      return withAlpha(col, std::min(1.0f, t * t * core));
    });
    return c;
  };
  Canvas flash = glow(rgb(0xf4f0ff), 1.6f);
  // Sharp rays through the flash: the scare's jolt.
  for (int i = 0; i < 12; ++i) {
    const float deg = 30.0f * static_cast<float>(i) + 15.0f;
    flash.fill(rotate(triangle({32, 32}, {29.5f, 1}, {34.5f, 1}), 32, 32, deg),
               withAlpha(rgb(0xffffff), 0.45f));
  }
  ctx.pack.png("Neko/Effect/Flash.png", flash);
  ctx.pack.png("Neko/Effect/Glow.png", glow(rgb(0xffd77a), 1.1f));
}

void makeGimmick(Ctx& ctx, int i) {
  const std::string id = "0" + std::to_string(i);  // house 0, slot i
  const std::string dir = "Neko/Shikake" + id + "/";
  const std::pair<Mood, const char*> moods[] = {
      {Mood::Rest, "body.png"}, {Mood::Scare, "scare.png"}, {Mood::Hungry, "hungry.png"}};
  // The skull (slot 3) stands 12 points right of its cell's centre in the last column: drawn
  // 9 points left of its picture's centre, it stays inside the board's right edge.
  const float shift = i == 3 ? -9.0f : 0.0f;
  for (const auto& [mood, file] : moods) {
    Canvas c(kGimmickSize, kGimmickSize);
    drawGimmick(c, i, mood, Box{1 + shift, 1, kGimmickSize - 1.0f + shift, kGimmickSize - 1.0f});
    ctx.pack.png(dir + file, c);
  }

  ArmatureBuilder a("Shikake" + id, kGimmickSize, kGimmickSize);
  a.bone("glow", "Neko/Effect/Glow.png", 0)
      .bone("flash", "Neko/Effect/Flash.png", 0)
      .bone("rest", dir + "body.png", 1)
      .bone("scare", dir + "scare.png", 2)
      .bone("hungry", dir + "hungry.png", 1)
      .bone("bubble", "Neko/Effect/Hungry.png", 3)
      .bone("spark0", "Neko/Effect/Kira.png", 3)
      .bone("spark1", "Neko/Effect/Kira.png", 3)
      .bone("spark2", "Neko/Effect/Kira.png", 3);
  auto off = [](Movement& m, std::initializer_list<const char*> bones) {
    for (const char* b : bones) m.track(b, {key(0, {{"opacity", 0}})});
  };

  // At rest, floating gently. When it is played (bought, or just fed) a warm glow blooms
  // behind the figure and three sparkles rise from it, for a moment only: those tracks run
  // once and then hold, invisible, while the float goes on round after round.
  Movement& rest = a.movement("AnimeN" + id, 1.6, true);
  rest.track(
      "rest",
      {key(0,
           {{"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
       key(0.4, {{"y", 2}, {"rotation", -2.5}}), key(0.8, {{"y", 0}, {"rotation", 0}}),
       key(1.2, {{"y", 2}, {"rotation", 2.5}}), key(1.6, {{"y", 0}, {"rotation", 0}})});
  rest.trackOnce("glow",
                 {key(0, {{"x", 0}, {"y", 0}, {"scaleX", 0.6}, {"scaleY", 0.6}, {"opacity", 255}}),
                  key(0.25, {{"scaleX", 1.55}, {"scaleY", 1.55}}),
                  key(0.55, {{"scaleX", 1.3}, {"scaleY", 1.3}, {"opacity", 230}}),
                  key(0.85, {{"scaleX", 1.45}, {"scaleY", 1.45}, {"opacity", 200}}),
                  key(1.6, {{"scaleX", 1.1}, {"scaleY", 1.1}, {"opacity", 0}})});
  const float sparkles[][3] = {{-16, 4, 0.0f}, {15, 10, 0.15f}, {2, 18, 0.3f}};  // x, y, delay
  for (int k = 0; k < 3; ++k) {
    const double x = sparkles[k][0], y = sparkles[k][1], d = sparkles[k][2];
    rest.trackOnce("spark" + std::to_string(k),
                   {key(0, {{"x", x},
                            {"y", y - 8},
                            {"rotation", 0},
                            {"scaleX", 0.3},
                            {"scaleY", 0.3},
                            {"opacity", 0}}),
                    key(d, {{"opacity", 0}}),
                    key(d + 0.15, {{"y", y}, {"scaleX", 1.2}, {"scaleY", 1.2}, {"opacity", 255}}),
                    key(d + 1.1, {{"y", y + 16},
                                  {"rotation", 120},
                                  {"scaleX", 0.7},
                                  {"scaleY", 0.7},
                                  {"opacity", 0}})});
  }
  off(rest, {"flash", "scare", "hungry", "bubble"});

  // Scaring: a white flash, then the figure lunges at the visitor (looming large), shakes,
  // and shrinks back to rest, which it then holds (once, 1.2 s).
  Movement& scare = a.movement("AnimeS" + id, 1.2, false);
  scare.track(
      "flash",
      {key(0, {{"x", 0},
               {"y", 0},
               {"rotation", 0},
               {"scaleX", 0.6},
               {"scaleY", 0.6},
               {"opacity", 255}}),
       key(0.15, {{"scaleX", 1.7}, {"scaleY", 1.7}, {"rotation", 20}, {"opacity", 230}}),
       key(0.3, {{"scaleX", 1.5}, {"scaleY", 1.5}, {"opacity", 60}}), key(0.35, {{"opacity", 200}}),
       key(0.6, {{"scaleX", 1.9}, {"scaleY", 1.9}, {"rotation", 40}, {"opacity", 0}}),
       key(1.2, {{"opacity", 0}})});
  scare.track("scare",
              {key(0, {{"x", 0},
                       {"y", 0},
                       {"rotation", 0},
                       {"scaleX", 0.7},
                       {"scaleY", 0.7},
                       {"opacity", 255}}),
               key(0.08, {{"y", 5}, {"scaleX", 1.5}, {"scaleY", 1.5}}),
               key(0.16, {{"y", -3}, {"scaleX", 1.35}, {"scaleY", 1.4}, {"rotation", -8}}),
               key(0.26, {{"x", -2}, {"rotation", 8}}), key(0.36, {{"x", 2}, {"rotation", -6}}),
               key(0.46, {{"x", -2}, {"rotation", 4}}), key(0.56, {{"x", 1}, {"rotation", 0}}),
               key(0.8, {{"x", 0}, {"y", 0}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
               key(1.0, {{"opacity", 0}})});
  scare.track(
      "rest",
      {key(0, {{"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 0}}),
       key(0.8, {{"opacity", 0}}), key(1.0, {{"opacity", 255}})});
  scare.track("glow",
              {key(0, {{"x", 0}, {"y", 0}, {"scaleX", 1.15}, {"scaleY", 1.15}, {"opacity", 0}}),
               key(1.2, {{"opacity", 0}})});
  off(scare, {"hungry", "bubble", "spark0", "spark1", "spark2"});

  // Hungry: sagging low and tilting, grey, with a bubble that swells and pulses for food.
  Movement& hungry = a.movement("AnimeK" + id, 2.0, true);
  hungry.track("hungry",
               {key(0, {{"x", 0},
                        {"y", -2},
                        {"rotation", -3},
                        {"scaleX", 1.04},
                        {"scaleY", 0.94},
                        {"opacity", 255}}),
                key(1.0, {{"y", -5}, {"rotation", -7}, {"scaleX", 1.08}, {"scaleY", 0.86}}),
                key(2.0, {{"y", -2}, {"rotation", -3}, {"scaleX", 1.04}, {"scaleY", 0.94}})});
  hungry.track("bubble",
               {key(0, {{"x", 19}, {"y", 21}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                key(0.25, {{"scaleX", 1.35}, {"scaleY", 1.35}, {"y", 23}}),
                key(0.5, {{"scaleX", 1}, {"scaleY", 1}, {"y", 21}}),
                key(0.75, {{"scaleX", 1.25}, {"scaleY", 1.25}, {"y", 23}}),
                key(1.0, {{"scaleX", 1}, {"scaleY", 1}, {"y", 21}}),
                key(2.0, {{"y", 24}, {"opacity", 200}})});
  off(hungry, {"glow", "flash", "rest", "scare", "spark0", "spark1", "spark2"});

  ctx.pack.json(dir + "Shikake" + id + ".ExportJson", armatureFile({a}));

  // The food window's picture of the gimmick (house 0, gimmick i).
  Canvas big(100, 100);
  drawGimmick(big, i, Mood::Rest, Box{4, 4, 96, 96});
  ctx.pack.png("back/Esa/Esa" + id + ".png", big);
}

}  // namespace

void makeGimmicks(Ctx& ctx) {
  makeHungryBubble(ctx);
  makeGlows(ctx);
  for (int i = 0; i < kGimmickKinds; ++i) makeGimmick(ctx, i);
}

}  // namespace assetgen
