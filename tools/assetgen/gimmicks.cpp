// Scare gimmicks: pictures in three moods, their armatures (at rest, scaring, hungry) and
// the pictures of the food window.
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

void makeGimmick(Ctx& ctx, int i) {
  const std::string id = "0" + std::to_string(i);  // house 0, slot i
  const std::string dir = "Neko/Shikake" + id + "/";
  const std::pair<Mood, const char*> moods[] = {
      {Mood::Rest, "body.png"}, {Mood::Scare, "scare.png"}, {Mood::Hungry, "hungry.png"}};
  for (const auto& [mood, file] : moods) {
    Canvas c(kGimmickSize, kGimmickSize);
    drawGimmick(c, i, mood, Box{1, 1, kGimmickSize - 1.0f, kGimmickSize - 1.0f});
    ctx.pack.png(dir + file, c);
  }

  ArmatureBuilder a("Shikake" + id, kGimmickSize, kGimmickSize);
  a.bone("rest", dir + "body.png", 0)
      .bone("scare", dir + "scare.png", 1)
      .bone("hungry", dir + "hungry.png", 0)
      .bone("bubble", "Neko/Effect/Hungry.png", 2);

  // At rest: floating gently.
  Movement& rest = a.movement("AnimeN" + id, 1.6, true);
  rest.track("rest", {key(0, {{"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                      key(0.4, {{"y", 1.5}, {"rotation", -2}}), key(0.8, {{"y", 0}, {"rotation", 0}}),
                      key(1.2, {{"y", 1.5}, {"rotation", 2}}), key(1.6, {{"y", 0}, {"rotation", 0}})});
  rest.track("scare", {key(0, {{"opacity", 0}})});
  rest.track("hungry", {key(0, {{"opacity", 0}})});
  rest.track("bubble", {key(0, {{"opacity", 0}})});

  // Scaring: once, about a second; it ends back at rest, which the figure then holds.
  Movement& scare = a.movement("AnimeS" + id, 1.2, false);
  scare.track("scare", {key(0, {{"x", 0}, {"y", 0}, {"scaleX", 0.6}, {"scaleY", 0.6}, {"opacity", 255}}),
                        key(0.12, {{"scaleX", 1.3}, {"scaleY", 1.3}, {"y", 4}}),
                        key(0.24, {{"scaleX", 1.15}, {"scaleY", 1.15}, {"x", -1.5}}),
                        key(0.36, {{"x", 1.5}}), key(0.48, {{"x", -1.5}}), key(0.6, {{"x", 1.5}}),
                        key(0.8, {{"x", 0}, {"y", 0}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                        key(1.0, {{"opacity", 0}})});
  scare.track("rest", {key(0, {{"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 0}}),
                       key(0.8, {{"opacity", 0}}), key(1.0, {{"opacity", 255}})});
  scare.track("hungry", {key(0, {{"opacity", 0}})});
  scare.track("bubble", {key(0, {{"opacity", 0}})});

  // Hungry: drooping, with a bubble that asks for food.
  Movement& hungry = a.movement("AnimeK" + id, 2.0, true);
  hungry.track("hungry", {key(0, {{"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                          key(1.0, {{"y", -1.5}, {"scaleY", 0.95}}), key(2.0, {{"y", 0}, {"scaleY", 1}})});
  hungry.track("bubble", {key(0, {{"x", 18}, {"y", 20}, {"scaleX", 1}, {"scaleY", 1}, {"opacity", 255}}),
                          key(1.0, {{"y", 23}}), key(2.0, {{"y", 20}})});
  hungry.track("rest", {key(0, {{"opacity", 0}})});
  hungry.track("scare", {key(0, {{"opacity", 0}})});

  ctx.pack.json(dir + "Shikake" + id + ".ExportJson", armatureFile({a}));

  // The food window's picture of the gimmick (house 0, gimmick i).
  Canvas big(100, 100);
  drawGimmick(big, i, Mood::Rest, Box{4, 4, 96, 96});
  ctx.pack.png("back/Esa/Esa" + id + ".png", big);
}

}  // namespace

void makeGimmicks(Ctx& ctx) {
  makeHungryBubble(ctx);
  for (int i = 0; i < kGimmickKinds; ++i) makeGimmick(ctx, i);
}

}  // namespace assetgen
