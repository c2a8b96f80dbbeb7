#include "tools/assetgen/gimmick_art.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

struct G {
  Canvas& c;
  float x, y, s;
  Mood mood;
  float lw;
  Vec2 P(float u, float v) const { return Vec2{x + u * s, y + v * s}; }
  float X(float u) const { return x + u * s; }
  float Y(float v) const { return y + v * s; }
  float L(float k) const { return k * s; }
  Shape E(float u, float v, float ru, float rv) const { return ellipse(X(u), Y(v), L(ru), L(rv)); }
  Shape C(float u0, float v0, float uc, float vc, float u1, float v1, float w) const {
    return curve(P(u0, v0), P(uc, vc), P(u1, v1), L(w));
  }
  bool hungry() const { return mood == Mood::Hungry; }
  bool scare() const { return mood == Mood::Scare; }
  // Hungry gimmicks lose their colour.
  Color tone(Color col) const {
    if (!hungry()) return col;
    float g = 0.3f * col.r + 0.59f * col.g + 0.11f * col.b;
    return darker(mix(col, Color{g, g, g, col.a}, 0.7f), 0.15f);
  }
  Color ink() const { return pal::kInk; }

  // An eye: open round, closed arc, or sleepy half-moon.
  void eye(float u, float v, float r, Color iris = rgb(0x201018)) {
    if (hungry()) {
      c.fill(C(u - r, v, u, v + r * 0.9f, u + r, v, 0.035f), ink());
      return;
    }
    if (scare()) {
      c.outlined(E(u, v, r * 1.25f, r * 1.25f), pal::kWhite, ink(), lw * 0.8f);
      c.fill(E(u, v, r * 0.55f, r * 0.55f), rgb(0xd8243a));
      c.fill(E(u, v, r * 0.25f, r * 0.25f), rgb(0x201018));
      return;
    }
    c.outlined(E(u, v, r, r), pal::kWhite, ink(), lw * 0.8f);
    c.fill(E(u + r * 0.15f, v + r * 0.1f, r * 0.55f, r * 0.6f), iris);
    c.fill(E(u - r * 0.1f, v - r * 0.25f, r * 0.2f, r * 0.2f), pal::kWhite);
  }
  void tongue(float u, float v, float len) {
    Shape t = unite(rect(X(u - 0.06f), Y(v), L(0.12f), L(len), L(0.06f)), E(u, v + len, 0.06f, 0.05f));
    c.outlined(t, tone(rgb(0xe8506a)), ink(), lw * 0.8f);
    c.fill(line(P(u, v + 0.02f), P(u, v + len * 0.8f), L(0.015f)), withAlpha(darker(rgb(0xe8506a), 0.4f), 0.7f));
  }
  void mouth(float u, float v, float w, float h) {
    if (hungry()) {
      c.fill(C(u - w / 2, v + h * 0.3f, u, v - h * 0.2f, u + w / 2, v + h * 0.3f, 0.03f), ink());
      return;
    }
    c.outlined(E(u, v, w / 2, h / 2), rgb(0x4a1020), ink(), lw * 0.8f);
    if (scare()) {
      for (int i = 0; i < 3; ++i) {
        float tu = u - w * 0.3f + w * 0.3f * static_cast<float>(i);
        c.fill(triangle(P(tu - 0.03f, v - h / 2 + 0.01f), P(tu + 0.03f, v - h / 2 + 0.01f), P(tu, v - h / 2 + 0.08f)), pal::kWhite);
      }
    }
  }
  void glow(Color col) {
    if (!scare()) return;
    for (int i = 3; i >= 1; --i) c.fill(E(0.5f, 0.5f, 0.16f * static_cast<float>(i), 0.16f * static_cast<float>(i)), withAlpha(col, 0.08f));
  }

  // 0: paper lantern ghost.
  void lantern() {
    glow(rgb(0xffb347));
    float tilt = hungry() ? 10.0f : 0.0f;
    Shape body = rotate(E(0.5f, 0.52f, 0.3f, 0.34f), X(0.5f), Y(0.5f), tilt);
    Color paper = scare() ? rgb(0xfff0b8) : rgb(0xfbe9c8);
    c.outlined(body, vgradient(Y(0.2f), tone(paper), Y(0.86f), tone(darker(paper, 0.12f))), ink(), lw);
    for (int i = 1; i <= 4; ++i) {
      float v = 0.22f + 0.12f * static_cast<float>(i);
      c.fill(intersect(grow(body, -lw), rotate(rect(X(0.1f), Y(v), L(0.8f), L(0.018f)), X(0.5f), Y(0.5f), tilt)),
             withAlpha(tone(rgb(0xb08a5a)), 0.7f));
    }
    c.outlined(rotate(rect(X(0.34f), Y(0.13f), L(0.32f), L(0.08f), L(0.02f)), X(0.5f), Y(0.5f), tilt), tone(rgb(0x2b1d1d)), ink(), lw * 0.7f);
    c.outlined(rotate(rect(X(0.34f), Y(0.83f), L(0.32f), L(0.08f), L(0.02f)), X(0.5f), Y(0.5f), tilt), tone(rgb(0x2b1d1d)), ink(), lw * 0.7f);
    c.fill(line(P(0.5f, 0.02f), P(0.5f, 0.13f), L(0.03f)), ink());
    eye(0.5f, 0.4f, 0.085f);
    if (scare()) {
      mouth(0.5f, 0.6f, 0.34f, 0.16f);
      tongue(0.5f, 0.62f, 0.3f);
    } else if (hungry()) {
      mouth(0.5f, 0.62f, 0.2f, 0.06f);
    } else {
      c.fill(C(0.38f, 0.6f, 0.5f, 0.7f, 0.62f, 0.6f, 0.035f), ink());
      tongue(0.56f, 0.63f, 0.1f);
    }
  }

  // 1: will-o'-the-wisp.
  void wisp() {
    Color core = scare() ? rgb(0xbff4ff) : rgb(0x9fe2ff);
    Color edge = scare() ? rgb(0x3f8cff) : rgb(0x4aa8e8);
    float k = hungry() ? 0.75f : (scare() ? 1.12f : 1.0f);
    glow(rgb(0x8fe0ff));
    float cy = hungry() ? 0.62f : 0.58f;
    Shape flame = unite(E(0.5f, cy, 0.26f * k, 0.26f * k),
                        polygon({P(0.5f - 0.25f * k, cy - 0.04f), P(0.62f, cy - 0.5f * k), P(0.66f, cy - 0.36f * k),
                                 P(0.5f + 0.25f * k, cy - 0.04f)}));
    c.outlined(flame, vgradient(Y(cy - 0.4f), tone(lighter(core, 0.4f)), Y(cy + 0.26f), tone(edge)), tone(darker(edge, 0.5f)), lw);
    c.fill(E(0.44f, cy - 0.06f, 0.08f * k, 0.1f * k), withAlpha(pal::kWhite, 0.45f));
    if (scare()) {
      c.fill(triangle(P(0.34f, cy - 0.08f), P(0.46f, cy - 0.02f), P(0.36f, cy + 0.02f)), ink());
      c.fill(triangle(P(0.66f, cy - 0.08f), P(0.54f, cy - 0.02f), P(0.64f, cy + 0.02f)), ink());
      mouth(0.5f, cy + 0.12f, 0.2f, 0.12f);
    } else {
      eye(0.41f, cy, 0.05f);
      eye(0.59f, cy, 0.05f);
      if (!hungry()) c.fill(C(0.45f, cy + 0.1f, 0.5f, cy + 0.15f, 0.55f, cy + 0.1f, 0.03f), ink());
      else mouth(0.5f, cy + 0.12f, 0.12f, 0.05f);
    }
  }

  // 2: umbrella ghost on one leg.
  void umbrella() {
    float tilt = hungry() ? -12.0f : (scare() ? 6.0f : 0.0f);
    Color cloth = rgb(0x8e5cc8);
    Shape canopy = rotate(polygon({P(0.5f, 0.04f), P(0.84f, 0.72f), P(0.7f, 0.68f), P(0.6f, 0.74f), P(0.5f, 0.68f),
                                   P(0.4f, 0.74f), P(0.3f, 0.68f), P(0.16f, 0.72f)}),
                          X(0.5f), Y(0.9f), tilt);
    c.fill(rotate(line(P(0.5f, 0.7f), P(0.5f, 0.88f), L(0.05f)), X(0.5f), Y(0.9f), tilt), tone(rgb(0xe8c9a0)));
    c.outlined(rect(X(0.36f), Y(0.88f), L(0.28f), L(0.07f), L(0.02f)), tone(rgb(0x8a5f33)), ink(), lw * 0.7f);
    c.outlined(canopy, vgradient(Y(0.04f), tone(lighter(cloth, 0.2f)), Y(0.74f), tone(darker(cloth, 0.1f))), ink(), lw);
    for (float u : {0.36f, 0.64f})
      c.fill(intersect(grow(canopy, -lw), rotate(line(P(0.5f, 0.05f), P(u, 0.72f), L(0.015f)), X(0.5f), Y(0.9f), tilt)),
             withAlpha(darker(tone(cloth), 0.4f), 0.8f));
    eye(0.5f + tilt * 0.004f, 0.36f, 0.09f);
    if (scare()) {
      mouth(0.5f, 0.54f, 0.24f, 0.12f);
      tongue(0.5f, 0.56f, 0.32f);
    } else if (hungry()) {
      mouth(0.46f, 0.55f, 0.18f, 0.06f);
    } else {
      tongue(0.52f, 0.52f, 0.14f);
    }
  }

  // 3: skull.
  void skull() {
    glow(rgb(0xff4a4a));
    float tilt = hungry() ? 14.0f : 0.0f;
    float jawDrop = scare() ? 0.1f : (hungry() ? 0.06f : 0.0f);
    Color bone = rgb(0xf2ecd8);
    Shape jaw = rotate(rect(X(0.32f), Y(0.62f + jawDrop), L(0.36f), L(0.18f), L(0.06f)), X(0.5f), Y(0.5f), tilt);
    c.outlined(jaw, tone(bone), ink(), lw);
    for (int i = 0; i < 4; ++i)
      c.fill(rotate(rect(X(0.36f + 0.075f * static_cast<float>(i)), Y(0.62f + jawDrop), L(0.012f), L(0.07f)), X(0.5f), Y(0.5f), tilt), ink());
    Shape head = rotate(unite(E(0.5f, 0.4f, 0.3f, 0.28f), rect(X(0.3f), Y(0.5f), L(0.4f), L(0.16f), L(0.05f))), X(0.5f), Y(0.5f), tilt);
    c.outlined(head, vgradient(Y(0.12f), tone(lighter(bone, 0.3f)), Y(0.66f), tone(darker(bone, 0.1f))), ink(), lw);
    Color socket = scare() ? rgb(0x300808) : rgb(0x2a2030);
    for (float u : {0.39f, 0.61f}) {
      c.fill(rotate(E(u, 0.42f, 0.08f, 0.085f), X(0.5f), Y(0.5f), tilt), socket);
      if (scare()) c.fill(rotate(E(u, 0.43f, 0.035f, 0.035f), X(0.5f), Y(0.5f), tilt), rgb(0xff3a3a));
      if (!scare() && !hungry()) c.fill(rotate(E(u + 0.015f, 0.43f, 0.025f, 0.025f), X(0.5f), Y(0.5f), tilt), rgb(0x9fe2ff));
    }
    c.fill(rotate(triangle(P(0.5f, 0.5f), P(0.46f, 0.57f), P(0.54f, 0.57f)), X(0.5f), Y(0.5f), tilt), socket);
    for (int i = 0; i < 4; ++i)
      c.fill(rotate(rect(X(0.36f + 0.075f * static_cast<float>(i)), Y(0.6f), L(0.012f), L(0.06f)), X(0.5f), Y(0.5f), tilt), ink());
    c.fill(rotate(C(0.34f, 0.2f, 0.4f, 0.16f, 0.42f, 0.26f, 0.015f), X(0.5f), Y(0.5f), tilt), withAlpha(ink(), 0.5f));
  }

  // 4: sheet ghost.
  void ghost() {
    float up = scare() ? -0.04f : (hungry() ? 0.05f : 0.0f);
    Color sheet = scare() ? rgb(0xffffff) : rgb(0xf4f2fb);
    std::vector<Vec2> hem;
    hem.push_back(P(0.2f, 0.5f + up));
    for (int i = 0; i <= 6; ++i) {
      float u = 0.2f + 0.1f * static_cast<float>(i);
      hem.push_back(P(u, (i % 2 ? 0.82f : 0.9f) + up));
    }
    hem.push_back(P(0.8f, 0.5f + up));
    Shape body = unite(E(0.5f, 0.42f + up, 0.3f, 0.3f), polygon(hem));
    float armY = scare() ? 0.3f : 0.55f;
    Shape arms = unite(C(0.24f, 0.55f + up, 0.1f, armY + 0.05f + up, 0.06f, armY + up, 0.1f),
                       C(0.76f, 0.55f + up, 0.9f, armY + 0.05f + up, 0.94f, armY + up, 0.1f));
    if (hungry()) arms = unite(C(0.24f, 0.55f + up, 0.16f, 0.68f + up, 0.18f, 0.76f + up, 0.1f),
                               C(0.76f, 0.55f + up, 0.84f, 0.68f + up, 0.82f, 0.76f + up, 0.1f));
    Color fill = tone(sheet);
    float alpha = hungry() ? 0.8f : 1.0f;
    c.outlined(arms, withAlpha(fill, alpha), ink(), lw);
    c.outlined(body, vgradient(Y(0.1f), withAlpha(fill, alpha), Y(0.9f), withAlpha(darker(fill, 0.1f), alpha)), ink(), lw);
    eye(0.4f, 0.4f + up, 0.06f);
    eye(0.6f, 0.4f + up, 0.06f);
    if (scare()) mouth(0.5f, 0.56f + up, 0.22f, 0.16f);
    else if (hungry()) mouth(0.5f, 0.55f + up, 0.14f, 0.05f);
    else c.fill(E(0.5f, 0.54f + up, 0.05f, 0.04f), rgb(0x4a1020));
    c.fill(E(0.3f, 0.5f + up, 0.05f, 0.03f), withAlpha(rgb(0xff8fa8), 0.5f));
    c.fill(E(0.7f, 0.5f + up, 0.05f, 0.03f), withAlpha(rgb(0xff8fa8), 0.5f));
  }

  // 5: one-eyed goblin.
  void oneEye() {
    glow(rgb(0xff6a3a));
    Color skin = rgb(0x9fd49a);
    float droop = hungry() ? 0.04f : 0.0f;
    c.outlined(E(0.5f, 0.86f, 0.3f, 0.12f), tone(rgb(0x5a4a8a)), ink(), lw);
    Shape head = E(0.5f, 0.48f + droop, 0.34f, 0.34f);
    c.outlined(head, vgradient(Y(0.14f), tone(lighter(skin, 0.2f)), Y(0.82f), tone(darker(skin, 0.1f))), ink(), lw);
    float r = scare() ? 0.2f : 0.16f;
    if (hungry()) {
      c.outlined(E(0.5f, 0.42f + droop, 0.16f, 0.09f), pal::kWhite, ink(), lw);
      c.fill(intersect(E(0.5f, 0.42f + droop, 0.15f, 0.08f), rect(X(0.3f), Y(0.3f), L(0.4f), L(0.12f + droop))), tone(skin));
      c.fill(line(P(0.34f, 0.42f + droop), P(0.66f, 0.42f + droop), L(0.03f)), ink());
    } else {
      c.outlined(E(0.5f, 0.42f, r, r), pal::kWhite, ink(), lw);
      if (scare())
        for (int i = 0; i < 6; ++i) {
          float a = static_cast<float>(i) * 1.047f + 0.3f;
          c.fill(line(P(0.5f + r * 0.95f * std::cos(a), 0.42f + r * 0.95f * std::sin(a)),
                      P(0.5f + r * 0.55f * std::cos(a + 0.2f), 0.42f + r * 0.55f * std::sin(a + 0.2f)), L(0.012f)),
                 rgb(0xe04040));
        }
      c.fill(E(0.5f, 0.43f, r * 0.5f, r * 0.5f), scare() ? rgb(0xd8243a) : rgb(0x6a3a1a));
      c.fill(E(0.5f, 0.43f, r * 0.24f, r * 0.24f), rgb(0x100808));
      c.fill(E(0.46f, 0.38f, r * 0.14f, r * 0.14f), pal::kWhite);
    }
    if (scare()) {
      mouth(0.5f, 0.68f, 0.26f, 0.12f);
      tongue(0.5f, 0.7f, 0.22f);
    } else if (hungry()) {
      mouth(0.5f, 0.68f + droop, 0.16f, 0.06f);
    } else {
      c.fill(C(0.4f, 0.67f, 0.5f, 0.74f, 0.6f, 0.67f, 0.035f), ink());
    }
  }
};

}  // namespace

void drawGimmick(Canvas& c, int i, Mood mood, Box b) {
  float s = std::min(b.x1 - b.x0, b.y1 - b.y0);
  G g{c, (b.x0 + b.x1 - s) / 2, (b.y0 + b.y1 - s) / 2, s, mood, std::max(0.8f, s * 0.03f)};
  switch (i) {
    case 0: g.lantern(); break;
    case 1: g.wisp(); break;
    case 2: g.umbrella(); break;
    case 3: g.skull(); break;
    case 4: g.ghost(); break;
    default: g.oneEye(); break;
  }
}

}  // namespace assetgen
