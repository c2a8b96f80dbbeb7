// The house: night sky, outer walls and garden, the corridor board, the gates, the bottom
// bar and the two dimming masks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"
#include "tools/assetgen/ui.h"

namespace assetgen {

namespace {

// The visitors' route through house 0, column first (the same cells the game walks).
const std::vector<std::pair<int, int>> kRoute = {
    {0, 12}, {0, 11}, {0, 10}, {0, 9},  {0, 8},   {0, 7},   {0, 6},  {0, 5}, {0, 4}, {0, 3},
    {1, 3},  {2, 3},  {2, 2},  {2, 1},  {3, 1},   {4, 1},   {5, 1},  {6, 1}, {7, 1}, {8, 1},
    {9, 1},  {9, 2},  {9, 3},  {8, 3},  {7, 3},   {6, 3},   {6, 4},  {6, 5}, {7, 5}, {8, 5},
    {8, 6},  {8, 7},  {7, 7},  {6, 7},  {5, 7},   {4, 7},   {4, 8},  {4, 9}, {5, 9}, {6, 9},
    {7, 9},  {8, 9},  {9, 9},  {10, 9}, {10, 10}, {10, 11}, {10, 12}};

constexpr float kCell = 40;

// A fixed pseudo-random sequence for scattering stars and tufts.
struct Scatter {
  uint32_t s;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
};

// A hash of two ints to 0..1, for per-plank and per-tile variation that stays put.
float hash01(int a, int b) {
  uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

// Floor boards run across the corridor, 10 points wide; their joints follow the whole
// board, not the cell, so neighbouring cells line up.
void drawFloorCell(Canvas& c, float x, float y) {
  constexpr float kPlank = 10, kLength = 52;
  for (int i = 0; i < 4; ++i) {
    float py = y + kPlank * static_cast<float>(i);
    int row = static_cast<int>(py / kPlank);
    float shift = hash01(row, 7) * kLength;
    int k0 = static_cast<int>(std::floor((x - shift) / kLength));
    for (int k = k0; k <= k0 + 2; ++k) {
      float j0 = shift + kLength * static_cast<float>(k), j1 = j0 + kLength;
      float a = std::max(j0, x), b = std::min(j1, x + kCell);
      if (b <= a) continue;
      float v = hash01(row, k);
      Color base = mix(rgb(0xc99b60), rgb(0xb07f4a), v);
      c.fill(rect(a, py, b - a, kPlank),
             vgradient(py, lighter(base, 0.1f), py + kPlank, darker(base, 0.06f)));
      // Grain: two faint lines along the board.
      for (int g = 0; g < 2; ++g) {
        float gy = py + 2.5f + 5.0f * static_cast<float>(g) + hash01(row * 3 + g, k) * 1.5f;
        c.fill(intersect(rect(a, py, b - a, kPlank),
                         curve({j0 + 4, gy}, {(j0 + j1) / 2, gy + (v - 0.5f) * 2.5f}, {j1 - 4, gy},
                               0.5f, 8)),
               withAlpha(pal::kWoodDark, 0.22f));
      }
      // The joint at the board's start, with two nails beside it.
      if (j0 >= x && j0 < x + kCell) {
        c.fill(rect(j0, py, 0.9f, kPlank), withAlpha(rgb(0x5a3a1c), 0.7f));
        c.fill(circle(j0 + 2.6f, py + 2.6f, 0.7f), withAlpha(rgb(0x4a3020), 0.55f));
        c.fill(circle(j0 + 2.6f, py + kPlank - 2.6f, 0.7f), withAlpha(rgb(0x4a3020), 0.55f));
      }
    }
    // The gap between two boards.
    c.fill(rect(x, py + kPlank - 0.8f, kCell, 0.8f), withAlpha(rgb(0x5a3a1c), 0.6f));
  }
}

// Walls: dark indigo plaster printed with a wave-scale pattern, continuous over the board.
void drawWallCell(Canvas& c, float x, float y) {
  c.fill(rect(x, y, kCell, kCell), waves(vgradient(y, rgb(0x342752), y + kCell, rgb(0x2c2147)),
                                         withAlpha(rgb(0x6c58a0), 0.3f), 20));
  // A rare crack in the plaster.
  if (hash01(static_cast<int>(x), static_cast<int>(y)) < 0.07f) {
    float cx = x + 8 + hash01(static_cast<int>(y), 3) * 20, cy = y + 8;
    c.fill(stroke({{cx, cy}, {cx + 4, cy + 7}, {cx + 1, cy + 13}, {cx + 6, cy + 22}}, 0.8f),
           withAlpha(rgb(0x120c22), 0.7f));
  }
}

void makeGame1(Ctx& ctx) {
  Canvas c(440, 560);
  std::set<std::pair<int, int>> floor(kRoute.begin(), kRoute.end());
  for (int r = 0; r < 13; ++r)
    for (int col = 0; col < 11; ++col)
      if (!floor.count({col, r}))
        drawWallCell(c, kCell * static_cast<float>(col), kCell * static_cast<float>(r));
  // Where the corridor meets a wall: a wooden skirting on the wall's side (drawn before the
  // floor, which covers its ends at inner corners) and a soft shadow on the floor below the
  // upper and left walls, so the path reads as sunk into the house.
  auto isFloor = [&](int col, int r) {
    if (r == 12 && (col == -1 || col == 11)) return true;  // the way in and out
    return floor.count({col, r}) != 0;
  };
  Color trim = rgb(0x5b3b24), trimLight = rgb(0x8a6038);
  for (const auto& [col, r] : kRoute) {
    float x = kCell * static_cast<float>(col), y = kCell * static_cast<float>(r);
    if (!isFloor(col, r - 1)) {
      c.fill(rect(x - 1.5f, y - 3, kCell + 3, 3), trim);
      c.fill(rect(x - 1.5f, y - 3, kCell + 3, 0.8f), trimLight);
    }
    if (!isFloor(col, r + 1) && r < 12) {
      c.fill(rect(x - 1.5f, y + kCell, kCell + 3, 3), trim);
      c.fill(rect(x - 1.5f, y + kCell + 2.2f, kCell + 3, 0.8f), darker(trim, 0.4f));
    }
    if (!isFloor(col - 1, r)) {
      c.fill(rect(x - 3, y - 1.5f, 3, kCell + 3), trim);
      c.fill(rect(x - 3, y - 1.5f, 0.8f, kCell + 3), trimLight);
    }
    if (!isFloor(col + 1, r)) {
      c.fill(rect(x + kCell, y - 1.5f, 3, kCell + 3), trim);
      c.fill(rect(x + kCell + 2.2f, y - 1.5f, 0.8f, kCell + 3), darker(trim, 0.4f));
    }
  }
  for (const auto& [col, r] : kRoute)
    drawFloorCell(c, kCell * static_cast<float>(col), kCell * static_cast<float>(r));
  for (const auto& [col, r] : kRoute) {
    float x = kCell * static_cast<float>(col), y = kCell * static_cast<float>(r);
    if (!isFloor(col, r - 1))
      c.fill(rect(x, y, kCell, 7),
             vgradient(y, withAlpha(pal::kInk, 0.55f), y + 7, withAlpha(pal::kInk, 0.0f)));
    if (!isFloor(col - 1, r))
      c.fill(rect(x, y, 6, kCell),
             hgradient(x, withAlpha(pal::kInk, 0.45f), x + 6, withAlpha(pal::kInk, 0.0f)));
  }
  // The foundation below the last row: stones.
  c.fill(rect(0, 520, 440, 40), vgradient(520, rgb(0x5d5a6e), 560, rgb(0x3f3c4f)));
  for (int i = 0; i < 11; ++i) {
    float x = 40.0f * static_cast<float>(i);
    c.outlined(rect(x + 2, 523, 36, 15, 4), rgb(0x77748a), rgb(0x2e2b3b), 1.0f);
    c.outlined(rect(x + 22, 541, 36, 15, 4), rgb(0x6a677d), rgb(0x2e2b3b), 1.0f);
  }
  c.outlined(rect(-18, 541, 36, 15, 4), rgb(0x6a677d), rgb(0x2e2b3b), 1.0f);
  // Cobwebs in the two top corners.
  for (int side = 0; side < 2; ++side) {
    float ox = side == 0 ? 0.0f : 440.0f;
    float dir = side == 0 ? 1.0f : -1.0f;
    Color web = withAlpha(rgb(0xd9d4ee), 0.55f);
    for (int k = 0; k < 4; ++k) {
      float a = 0.15f + 0.4f * static_cast<float>(k);
      c.fill(line({ox, 0}, {ox + dir * 34 * std::cos(a), 34 * std::sin(a)}, 0.8f), web);
    }
    for (int k = 1; k <= 3; ++k) {
      float rr = 9.0f * static_cast<float>(k);
      std::vector<Vec2> pts;
      for (int j = 0; j <= 8; ++j) {
        float a = 0.15f + 1.2f * static_cast<float>(j) / 8.0f;
        pts.push_back({ox + dir * rr * std::cos(a), rr * std::sin(a)});
      }
      c.fill(stroke(pts, 0.7f), web);
    }
  }
  c.outlined(rect(0, 0, 440, 560), Color{0, 0, 0, 0}, pal::kInk, 2.0f);
  ctx.pack.png("back/Game1.png", c);
}

void makeSky(Ctx& ctx) {
  // Placed with its top 115 points above the screen's top, so the sky shows from y = 115.
  Canvas c(480, 600);
  c.fill(rect(0, 0, 480, 600), vgradient(100, pal::kNight0, 420, pal::kNight1));
  Scatter s{7};
  for (int i = 0; i < 90; ++i) {
    float x = s.next() * 480, y = 100 + s.next() * 330, r = 0.6f + s.next() * 1.1f;
    c.fill(circle(x, y, r), withAlpha(rgb(0xfff6d8), 0.45f + 0.5f * s.next()));
  }
  // A few bright stars twinkle with a cross of light.
  for (int i = 0; i < 9; ++i) {
    float x = 20 + s.next() * 440, y = 125 + s.next() * 200, r = 3 + 2.5f * s.next();
    Color glow = withAlpha(rgb(0xfff6d8), 0.85f);
    c.fill(polygon({{x, y - r}, {x + r * 0.22f, y}, {x, y + r}, {x - r * 0.22f, y}}), glow);
    c.fill(polygon({{x - r, y}, {x, y - r * 0.22f}, {x + r, y}, {x, y + r * 0.22f}}), glow);
    c.fill(circle(x, y, r * 0.6f), withAlpha(rgb(0xfff6d8), 0.15f));
  }
  // A full moon high enough to show above the board on short screens, with its halo,
  // soft seas and a wisp of cloud across it.
  const float mx = 396, my = 160;
  c.fill(circle(mx, my, 64), [=](float x, float y) {
    float t = std::clamp(1.0f - std::hypot(x - mx, y - my) / 64.0f, 0.0f, 1.0f);
    return withAlpha(rgb(0xfff3c4), 0.4f * t * t);
  });
  c.fill(circle(mx, my, 24), vgradient(my - 24, rgb(0xfff8d6), my + 24, rgb(0xf6dc92)));
  c.fill(ellipse(mx - 8, my - 6, 7, 5), withAlpha(rgb(0xe6cc84), 0.7f));
  c.fill(ellipse(mx + 7, my + 8, 5, 4), withAlpha(rgb(0xe6cc84), 0.7f));
  c.fill(circle(mx + 9, my - 9, 2.5f), withAlpha(rgb(0xe6cc84), 0.6f));
  auto cloud = [&](float cx, float cy, float w, float alpha) {
    Shape sh = unite(unite(ellipse(cx, cy, w * 0.5f, w * 0.09f),
                           ellipse(cx - w * 0.15f, cy - w * 0.06f, w * 0.2f, w * 0.1f)),
                     ellipse(cx + w * 0.12f, cy - w * 0.08f, w * 0.16f, w * 0.1f));
    c.fill(sh, withAlpha(rgb(0x6a5a9a), alpha));
    c.fill(offset(sh, 0, 2), withAlpha(rgb(0x231c48), alpha * 0.6f));
  };
  cloud(mx - 4, my + 21, 90, 0.6f);
  cloud(120, 215, 130, 0.35f);
  cloud(300, 260, 110, 0.25f);
  // Bats.
  for (int i = 0; i < 3; ++i) {
    float bx = 90.0f + 70.0f * static_cast<float>(i),
          by = 160.0f + 25.0f * static_cast<float>(i % 2);
    c.fill(polygon({{bx - 11, by - 3},
                    {bx - 5, by},
                    {bx, by - 4},
                    {bx + 5, by},
                    {bx + 11, by - 3},
                    {bx + 6, by + 4},
                    {bx, by + 2},
                    {bx - 6, by + 4}}),
           rgb(0x0e0b22));
  }
  // Far hills along the lower part.
  std::vector<Vec2> hill{{0, 600}};
  for (int i = 0; i <= 24; ++i) {
    float x = 20.0f * static_cast<float>(i);
    hill.push_back({x, 470 + 25 * std::sin(x * 0.018f) + 12 * std::sin(x * 0.051f + 1)});
  }
  hill.push_back({480, 600});
  c.fill(polygon(hill), rgb(0x1d1840));
  ctx.pack.png("back/gBack1.png", c);
}

void makeGrounds(Ctx& ctx) {
  // Placed with its top 25 points below the board's top edge: the side strips beside the
  // board are the house's outer walls; below the board lies the moonlit garden.
  Canvas c(480, 920);
  // Lawn, with darker and lighter patches so it does not read as a flat fill.
  c.fill(rect(0, 540, 480, 380), vgradient(540, rgb(0x2f4a3a), 920, rgb(0x17261f)));
  Scatter s{11};
  for (int i = 0; i < 14; ++i) {
    float x = s.next() * 480, y = 570 + s.next() * 340, rx = 40 + 50 * s.next();
    Color patch = i % 2 ? rgb(0x3a5a44) : rgb(0x1c2e25);
    c.fill(ellipse(x, y, rx, rx * 0.35f), [=](float px, float py) {
      float d = std::hypot((px - x) / rx, (py - y) / (rx * 0.35f));
      float t = std::clamp(1.0f - d, 0.0f, 1.0f);
      return withAlpha(patch, 0.45f * t);
    });
  }
  for (int i = 0; i < 90; ++i) {
    float x = s.next() * 480, y = 560 + s.next() * 350;
    Color g = withAlpha(mix(rgb(0x4f7a55), rgb(0x6a9a68), s.next()), 0.6f + 0.3f * s.next());
    c.fill(triangle({x - 3, y}, {x - 1, y - 7}, {x + 1, y}), g);
    c.fill(triangle({x, y}, {x + 2.5f, y - 9}, {x + 4, y}), g);
    c.fill(triangle({x + 2, y}, {x + 5.5f, y - 6}, {x + 5, y}), darker(g, 0.2f));
  }
  // Little pale flowers.
  for (int i = 0; i < 26; ++i) {
    float x = s.next() * 480, y = 570 + s.next() * 340;
    Color petal = i % 3 ? rgb(0xe8e4ff) : rgb(0xb8d8ff);
    for (int k = 0; k < 5; ++k) {
      float an = 1.2566f * static_cast<float>(k);
      c.fill(circle(x + 1.8f * std::cos(an), y + 1.8f * std::sin(an), 1.3f),
             withAlpha(petal, 0.85f));
    }
    c.fill(circle(x, y, 0.9f), rgb(0xf5d76e));
  }
  // Stepping stones out of the doors: flat, uneven, lit from above.
  for (int i = 0; i < 6; ++i) {
    float y = 580.0f + 56.0f * static_cast<float>(i);
    for (int side = 0; side < 2; ++side) {
      float x =
          side == 0 ? 42 + 7 * static_cast<float>(i % 2) : 438 - 7 * static_cast<float>(i % 2);
      float rx = 14 + 4 * s.next(), ry = 7 + 2 * s.next();
      c.fill(ellipse(x + 1, y + 2.5f, rx, ry), withAlpha(pal::kInk, 0.45f));
      c.outlined(ellipse(x, y, rx, ry), vgradient(y - ry, rgb(0x9a97ab), y + ry, rgb(0x6e6b80)),
                 rgb(0x2e2b3b), 1.0f);
      c.fill(ellipse(x - rx * 0.25f, y - ry * 0.35f, rx * 0.45f, ry * 0.3f),
             withAlpha(pal::kWhite, 0.18f));
    }
  }
  // Round bushes here and there.
  auto bush = [&](float x, float y, float r) {
    Shape b = unite(unite(circle(x - r * 0.6f, y, r * 0.7f), circle(x + r * 0.6f, y, r * 0.7f)),
                    circle(x, y - r * 0.4f, r * 0.8f));
    c.fill(ellipse(x, y + r * 0.6f, r * 1.4f, r * 0.3f), withAlpha(pal::kInk, 0.4f));
    c.outlined(b, vgradient(y - r * 1.2f, rgb(0x3f6a4a), y + r * 0.7f, rgb(0x223a2c)),
               rgb(0x101a14), 1.2f);
    c.fill(circle(x - r * 0.2f, y - r * 0.7f, r * 0.3f), withAlpha(rgb(0x8ac090), 0.25f));
  };
  for (auto [x, y, r] : {std::array<float, 3>{110, 600, 14},
                         {370, 640, 16},
                         {190, 760, 13},
                         {300, 700, 12},
                         {90, 860, 17},
                         {400, 820, 15},
                         {250, 880, 14}})
    bush(x, y, r);
  // Fireflies with a soft glow.
  for (int i = 0; i < 16; ++i) {
    float x = 20 + s.next() * 440, y = 560 + s.next() * 340;
    c.fill(circle(x, y, 7), [=](float px, float py) {
      float t = std::clamp(1.0f - std::hypot(px - x, py - y) / 7.0f, 0.0f, 1.0f);
      return withAlpha(rgb(0xd8ff8a), 0.45f * t * t);
    });
    c.fill(circle(x, y, 1.2f), rgb(0xf4ffc0));
  }
  // Outer walls: dark timber boards with beams, as high as the board.
  for (float x0 : {0.0f, 460.0f}) {
    c.fill(rect(x0, 0, 20, 540), hgradient(x0, rgb(0x4a3426), x0 + 20, rgb(0x3a281c)));
    for (int k = 1; k < 3; ++k)
      c.fill(rect(x0 + 6.7f * static_cast<float>(k), 0, 0.8f, 540), withAlpha(pal::kInk, 0.35f));
    for (int i = 0; i < 9; ++i) {
      float y = 60.0f * static_cast<float>(i) + 20;
      c.fill(rect(x0, y, 20, 4), rgb(0x2e2016));
      c.fill(rect(x0, y, 20, 1), withAlpha(rgb(0x7a5a40), 0.8f));
    }
    // The doorway at the bottom row, where visitors come in and go out.
    c.fill(rect(x0, 455, 20, 40), vgradient(455, rgb(0xc89b62), 495, rgb(0xb5864f)));
    for (int k = 1; k < 4; ++k)
      c.fill(rect(x0, 455 + 10.0f * static_cast<float>(k) - 0.8f, 20, 0.8f),
             withAlpha(rgb(0x5a3a1c), 0.6f));
    c.fill(rect(x0, 455, 20, 6),
           vgradient(455, withAlpha(pal::kInk, 0.55f), 461, withAlpha(pal::kInk, 0.0f)));
  }
  c.fill(rect(0, 535, 480, 6), rgb(0x2e2b3b));
  ctx.pack.png("back/gBack2.png", c);
}

void makeGate(Ctx& ctx) {
  // A small torii-like gate the visitors pass under; bottom centre on the doorway cell.
  Canvas c(50, 70);
  Color red = rgb(0xc8393b), ink = pal::kInk;
  c.outlined(rect(6, 14, 7, 56, 1.5f), red, ink, 1.5f);
  c.outlined(rect(37, 14, 7, 56, 1.5f), red, ink, 1.5f);
  c.outlined(rect(3, 22, 44, 6, 1.5f), red, ink, 1.5f);
  c.outlined(polygon({{0, 6}, {50, 6}, {47, 14}, {3, 14}}), darker(red, 0.15f), ink, 1.5f);
  c.fill(rect(0, 4, 50, 3, 1.5f), rgb(0x2b1d1d));
  // Paper lantern hanging from the beam.
  c.fill(line({25, 28}, {25, 33}, 1), ink);
  c.outlined(ellipse(25, 40, 6, 7.5f), rgb(0xfff0c2), ink, 1.2f);
  c.fill(rect(20, 32.5f, 10, 2, 0.5f), rgb(0x2b1d1d));
  c.fill(rect(20, 45.5f, 10, 2, 0.5f), rgb(0x2b1d1d));
  ctx.pack.png("back/Gate.png", c);
}

// Both masks are centred on the screen and must cover the tallest screens; they are the
// largest pictures of the pack, so each is written on its own.
void makeMask(Ctx& ctx, const std::string& path, float alpha) {
  Canvas c(480, 1200);
  c.clear(withAlpha(rgb(0x0a0614), alpha));
  ctx.pack.png(path, c);
}

void makeMenuBack(Ctx& ctx) {
  Canvas c(480, 94);
  c.fill(rect(0, 0, 480, 94), vgradient(0, rgb(0x5a3d2b), 94, rgb(0x3a2619)));
  for (int i = 1; i < 4; ++i)
    c.fill(rect(0, 23.5f * static_cast<float>(i), 480, 1), withAlpha(pal::kInk, 0.35f));
  c.fill(rect(0, 0, 480, 4), pal::kGold);
  c.fill(rect(0, 4, 480, 2), darker(pal::kGold, 0.5f));
  // The inset behind the money, level, EXP and food captions (from x = 229).
  c.outlined(rect(229, 9, 245, 80, 10), withAlpha(rgb(0x1d1233), 0.85f),
             withAlpha(pal::kGold, 0.6f), 1.5f);
  ctx.pack.png("back/Menu/MenuBack.png", c);
}

}  // namespace

void makeBoard(Ctx& ctx) {
  runAll({[&] { makeGame1(ctx); }, [&] { makeSky(ctx); }, [&] { makeGrounds(ctx); },
          [&] { makeGate(ctx); }, [&] { makeMask(ctx, "back/mask.png", 0.6f); },
          [&] { makeMask(ctx, "back/Tutorial/Mask.png", 0.45f); }, [&] { makeMenuBack(ctx); }});
}

}  // namespace assetgen
