// The house: night sky, outer walls and garden, the corridor board, the gates, the bottom
// bar and the two dimming masks.
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/shapes.h"

namespace assetgen {

namespace {

// The visitors' route through house 0, column first (the same cells the game walks).
const std::vector<std::pair<int, int>> kRoute = {
    {0, 12}, {0, 11}, {0, 10}, {0, 9}, {0, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3},
    {1, 3},  {2, 3},  {2, 2},  {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1},
    {9, 1},  {9, 2},  {9, 3},  {8, 3}, {7, 3}, {6, 3}, {6, 4}, {6, 5}, {7, 5}, {8, 5},
    {8, 6},  {8, 7},  {7, 7},  {6, 7}, {5, 7}, {4, 7}, {4, 8}, {4, 9}, {5, 9}, {6, 9},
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

void drawFloorCell(Canvas& c, float x, float y) {
  c.fill(rect(x, y, kCell, kCell), vgradient(y, rgb(0xc89b62), y + kCell, rgb(0xb5864f)));
  for (int i = 1; i < 4; ++i)
    c.fill(rect(x, y + 10.0f * static_cast<float>(i) - 0.5f, kCell, 1.0f), withAlpha(pal::kWoodDark, 0.45f));
  // Plank joints, staggered per row.
  float jx = (static_cast<int>(y / 10) % 2 == 0) ? 12.0f : 28.0f;
  for (int i = 0; i < 4; ++i) {
    float px = x + std::fmod(jx + 16.0f * static_cast<float>(i), kCell);
    c.fill(rect(px, y + 10.0f * static_cast<float>(i) + 1, 1.0f, 8.0f), withAlpha(pal::kWoodDark, 0.35f));
  }
}

void drawWallCell(Canvas& c, float x, float y) {
  c.fill(rect(x, y, kCell, kCell), vgradient(y, pal::kWall, y + kCell, darker(pal::kWall, 0.12f)));
  // Wallpaper: small diamonds.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      float cx = x + 10 + 20.0f * static_cast<float>(i), cy = y + 10 + 20.0f * static_cast<float>(j);
      c.fill(polygon({{cx, cy - 3}, {cx + 3, cy}, {cx, cy + 3}, {cx - 3, cy}}), withAlpha(rgb(0x6d5a95), 0.55f));
    }
}

void makeGame1(Ctx& ctx) {
  Canvas c(440, 560);
  std::set<std::pair<int, int>> floor(kRoute.begin(), kRoute.end());
  for (int r = 0; r < 13; ++r)
    for (int col = 0; col < 11; ++col) {
      float x = kCell * static_cast<float>(col), y = kCell * static_cast<float>(r);
      if (floor.count({col, r}))
        drawFloorCell(c, x, y);
      else
        drawWallCell(c, x, y);
    }
  // Shadows where the corridor meets a wall, so the path reads as sunk into the house.
  auto isFloor = [&](int col, int r) {
    if (r == 12 && (col == -1 || col == 11)) return true;  // the way in and out
    return floor.count({col, r}) != 0;
  };
  for (const auto& [col, r] : kRoute) {
    float x = kCell * static_cast<float>(col), y = kCell * static_cast<float>(r);
    Color shadow = withAlpha(pal::kInk, 0.45f);
    if (!isFloor(col, r - 1)) c.fill(rect(x, y, kCell, 4), shadow);
    if (!isFloor(col - 1, r)) c.fill(rect(x, y, 3, kCell), shadow);
    if (!isFloor(col + 1, r)) c.fill(rect(x + kCell - 2, y, 2, kCell), withAlpha(pal::kInk, 0.3f));
    if (!isFloor(col, r + 1)) c.fill(rect(x, y + kCell - 2, kCell, 2), withAlpha(pal::kInk, 0.3f));
  }
  // The foundation below the last row: stones.
  c.fill(rect(0, 520, 440, 40), vgradient(520, rgb(0x5d5a6e), 560, rgb(0x3f3c4f)));
  for (int i = 0; i < 11; ++i) {
    float x = 40.0f * static_cast<float>(i) + (i % 2 ? 0.0f : 0.0f);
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
  // Moon with a faint halo.
  c.fill(circle(390, 178, 46), withAlpha(rgb(0xfff3c4), 0.10f));
  c.fill(circle(390, 178, 36), withAlpha(rgb(0xfff3c4), 0.16f));
  c.fill(circle(390, 178, 26), rgb(0xfff1bd));
  c.fill(circle(382, 171, 5), withAlpha(rgb(0xe8d69a), 0.8f));
  c.fill(circle(398, 188, 3.5f), withAlpha(rgb(0xe8d69a), 0.8f));
  // Bats.
  for (int i = 0; i < 3; ++i) {
    float bx = 90.0f + 70.0f * static_cast<float>(i), by = 160.0f + 25.0f * static_cast<float>(i % 2);
    c.fill(polygon({{bx - 11, by - 3}, {bx - 5, by}, {bx, by - 4}, {bx + 5, by}, {bx + 11, by - 3},
                    {bx + 6, by + 4}, {bx, by + 2}, {bx - 6, by + 4}}),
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
  // board are the house's outer walls; below the board lies the garden.
  Canvas c(480, 920);
  // Garden.
  c.fill(rect(0, 540, 480, 380), vgradient(540, rgb(0x2f4a3a), 920, rgb(0x1a2a24)));
  Scatter s{11};
  for (int i = 0; i < 70; ++i) {
    float x = s.next() * 480, y = 575 + s.next() * 330;
    Color g = withAlpha(rgb(0x4f7a55), 0.6f + 0.3f * s.next());
    c.fill(triangle({x - 3, y}, {x - 1, y - 7}, {x + 1, y}), g);
    c.fill(triangle({x, y}, {x + 2.5f, y - 9}, {x + 4, y}), g);
  }
  // Stepping stones out of the doors.
  for (int i = 0; i < 5; ++i) {
    float y = 585.0f + 55.0f * static_cast<float>(i);
    c.outlined(ellipse(40 + 6 * static_cast<float>(i % 2), y, 16, 8), rgb(0x7d7a8f), rgb(0x2e2b3b), 1.0f);
    c.outlined(ellipse(440 - 6 * static_cast<float>(i % 2), y, 16, 8), rgb(0x7d7a8f), rgb(0x2e2b3b), 1.0f);
  }
  // Outer walls: dark timber with posts, as high as the board.
  for (float x0 : {0.0f, 460.0f}) {
    c.fill(rect(x0, 0, 20, 540), hgradient(x0, rgb(0x4a3426), x0 + 20, rgb(0x3a281c)));
    for (int i = 0; i < 9; ++i)
      c.fill(rect(x0, 60.0f * static_cast<float>(i) + 20, 20, 2), withAlpha(pal::kInk, 0.5f));
    // The doorway at the bottom row, where visitors come in and go out.
    c.fill(rect(x0, 455, 20, 40), vgradient(455, rgb(0xc89b62), 495, rgb(0xb5864f)));
    c.fill(rect(x0, 455, 20, 3), withAlpha(pal::kInk, 0.45f));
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

void makeMasks(Ctx& ctx) {
  // Both masks are centred on the screen and must cover the tallest screens.
  Canvas window(480, 1200);
  window.clear(withAlpha(rgb(0x0a0614), 0.6f));
  ctx.pack.png("back/mask.png", window);
  Canvas tutorial(480, 1200);
  tutorial.clear(withAlpha(rgb(0x0a0614), 0.45f));
  ctx.pack.png("back/Tutorial/Mask.png", tutorial);
}

void makeMenuBack(Ctx& ctx) {
  Canvas c(480, 94);
  c.fill(rect(0, 0, 480, 94), vgradient(0, rgb(0x5a3d2b), 94, rgb(0x3a2619)));
  for (int i = 1; i < 4; ++i)
    c.fill(rect(0, 23.5f * static_cast<float>(i), 480, 1), withAlpha(pal::kInk, 0.35f));
  c.fill(rect(0, 0, 480, 4), pal::kGold);
  c.fill(rect(0, 4, 480, 2), darker(pal::kGold, 0.5f));
  // The inset behind the money, level, EXP and food captions (from x = 229).
  c.outlined(rect(229, 9, 245, 80, 10), withAlpha(rgb(0x1d1233), 0.85f), withAlpha(pal::kGold, 0.6f), 1.5f);
  ctx.pack.png("back/Menu/MenuBack.png", c);
}

}  // namespace

void makeBoard(Ctx& ctx) {
  runAll({[&] { makeGame1(ctx); }, [&] { makeSky(ctx); }, [&] { makeGrounds(ctx); },
          [&] { makeGate(ctx); }, [&] { makeMasks(ctx); }, [&] { makeMenuBack(ctx); }});
}

}  // namespace assetgen
