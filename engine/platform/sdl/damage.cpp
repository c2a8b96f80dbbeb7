// Damage tracking: a frame redraws only the tiles of the drawing area whose pictures differ
// from the last frame's. Each tile keeps a hash of every picture that touches it, in drawing
// order, with all that decides its pixels (which picture, where, how turned, tint, opacity,
// blending); a tile whose hash stands keeps its pixels. A picture SDL draws (stretched,
// mirrored, as triangles) is drawn whole, so the tiles it touches are all redrawn together;
// our own loops draw exactly the pixels of a tile, the same as in a full frame.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/sdl/renderer_impl.h"

namespace engine {

using namespace render;

namespace {

constexpr int kTile = 32;  // pixels

inline uint64_t mix(uint64_t h, uint64_t v) {
  // splitmix64 over the running value and the next field.
  uint64_t z = h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline uint64_t bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

inline uint64_t bits(double d) {
  uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

uint64_t hashOf(const Op& op) {
  uint64_t h = mix(static_cast<uint64_t>(op.kind), op.picture->serial);
  h = mix(h, (uint64_t{op.tint.r} << 24) | (uint64_t{op.tint.g} << 16) |
                 (uint64_t{op.tint.b} << 8) | op.tint.alpha | (uint64_t{op.blend} << 32));
  switch (op.kind) {
    case Op::Kind::Copy:
      h = mix(h, static_cast<uint32_t>(op.left) |
                     (static_cast<uint64_t>(static_cast<uint32_t>(op.top)) << 32));
      break;
    case Op::Kind::Affine:
      for (double d : op.inverse) h = mix(h, bits(d));
      break;
    case Op::Kind::SdlCopy:
      h = mix(h, bits(op.to.x) | (bits(op.to.y) << 32));
      h = mix(h, bits(op.to.w) | (bits(op.to.h) << 32));
      h = mix(h, static_cast<uint64_t>(op.flip));
      break;
    case Op::Kind::SdlGeometry:
      for (const SDL_Vertex& v : op.v) {
        h = mix(h, bits(v.position.x) | (bits(v.position.y) << 32));
        h = mix(h, bits(v.tex_coord.x) | (bits(v.tex_coord.y) << 32));
        h = mix(h, (uint64_t{v.color.r} << 24) | (uint64_t{v.color.g} << 16) |
                       (uint64_t{v.color.b} << 8) | v.color.a);
      }
      break;
  }
  // Where it is clipped to matters too (a copy cut at the frame's edge).
  h = mix(h, static_cast<uint32_t>(op.x0) |
                 (static_cast<uint64_t>(static_cast<uint32_t>(op.y0)) << 32));
  return mix(h, static_cast<uint32_t>(op.x1) |
                    (static_cast<uint64_t>(static_cast<uint32_t>(op.y1)) << 32));
}

bool isSdl(const Op& op) {
  return op.kind == Op::Kind::SdlCopy || op.kind == Op::Kind::SdlGeometry;
}

// The drawing area's tiles, row by row.
struct Tiles {
  Tiles(int width, int height)
      : w(width), h(height), cols((w + kTile - 1) / kTile), rows((h + kTile - 1) / kTile) {}
  size_t count() const { return static_cast<size_t>(cols) * static_cast<size_t>(rows); }
  size_t at(int r, int c) const {
    return static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c);
  }
  // Tile ranges an op touches, clipped to the area; false when it touches none.
  bool range(const Op& op, int& c0, int& r0, int& c1, int& r1) const {
    c0 = std::max(0, op.x0) / kTile;
    r0 = std::max(0, op.y0) / kTile;
    c1 = (std::min(w, op.x1) + kTile - 1) / kTile;
    r1 = (std::min(h, op.y1) + kTile - 1) / kTile;
    return c1 > c0 && r1 > r0 && op.x1 > 0 && op.y1 > 0 && op.x0 < w && op.y0 < h;
  }

  int w;
  int h;
  int cols;
  int rows;
};

// Every tile's hash of the ops that touch it, in drawing order.
void hashTiles(const Tiles& t, const std::vector<Op>& ops, std::vector<uint64_t>& tileHash) {
  tileHash.assign(t.count(), 0);
  for (const Op& op : ops) {
    int c0, r0, c1, r1;
    if (!t.range(op, c0, r0, c1, r1)) continue;
    const uint64_t oh = hashOf(op);
    for (int r = r0; r < r1; ++r) {
      for (int c = c0; c < c1; ++c) {
        uint64_t& th = tileHash[t.at(r, c)];
        th = mix(th, oh);
      }
    }
  }
}

// A picture SDL draws cannot be cut at a tile's edge: where it touches a redrawn tile, all of
// its tiles are redrawn. Repeated until no such picture reaches a kept tile.
void growOverPictures(const Tiles& t, const std::vector<Op>& ops, std::vector<uint8_t>& damaged) {
  for (bool grew = true; grew;) {
    grew = false;
    for (const Op& op : ops) {
      if (!isSdl(op)) continue;
      int c0, r0, c1, r1;
      if (!t.range(op, c0, r0, c1, r1)) continue;
      bool touches = false;
      bool partial = false;
      for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
          const bool d = damaged[t.at(r, c)] != 0;
          touches |= d;
          partial |= !d;
        }
      }
      if (!touches || !partial) continue;
      for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) damaged[t.at(r, c)] = 1;
      }
      grew = true;
    }
  }
}

// The redrawn tiles as rectangles: runs of tiles along each row, a run that continues the one
// above it (same columns) joined to it.
void damageRectsOf(const Tiles& t, const std::vector<uint8_t>& damaged,
                   std::vector<SDL_Rect>& rects) {
  rects.clear();
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.cols;) {
      if (!damaged[t.at(r, c)]) {
        ++c;
        continue;
      }
      int e = c;
      while (e < t.cols && damaged[t.at(r, e)]) ++e;
      SDL_Rect rect{c * kTile, r * kTile, std::min(t.w, e * kTile) - c * kTile,
                    std::min(t.h, (r + 1) * kTile) - r * kTile};
      if (!rects.empty()) {
        SDL_Rect& last = rects.back();
        if (last.x == rect.x && last.w == rect.w && last.y + last.h == rect.y) {
          last.h += rect.h;
          c = e;
          continue;
        }
      }
      rects.push_back(rect);
      c = e;
    }
  }
}

}  // namespace

void SdlRenderer::Impl::runOps() {
  for (const Op& op : ops) execute(op, nullptr);
}

void SdlRenderer::Impl::runOpsWithDamage() {
  const Tiles t(area.w, area.h);
  const size_t tiles = t.count();
  hashTiles(t, ops, tileHash);

  // Tiles whose hash changed, or all of them when the frame is not comparable to the last.
  const bool whole = !haveLastFrame || t.cols != tilesX || t.rows != tilesY ||
                     lastArea.x != area.x || lastArea.y != area.y || lastArea.w != t.w ||
                     lastArea.h != t.h || lastSurface != drawSurface ||
                     lastTileHash.size() != tiles;
  damaged.assign(tiles, whole ? 1 : 0);
  if (!whole) {
    for (size_t i = 0; i < tiles; ++i) damaged[i] = tileHash[i] != lastTileHash[i];
    growOverPictures(t, ops, damaged);
  }
  tilesX = t.cols;
  tilesY = t.rows;
  lastArea = area;
  lastSurface = drawSurface;
  lastTileHash.swap(tileHash);
  haveLastFrame = true;

  damageRectsOf(t, damaged, damageRects);
  redrawnPixels = 0;
  showWhole = whole;
  if (damageRects.empty()) return;

  // Cleared as a full frame clears (black), then every picture drawn inside the rectangles.
  // A frame drawn whole clears the whole surface, as a full frame does: what lies outside
  // the area (the bars beside it, where a resize or a move of the area left old pixels) is
  // black again, and the whole surface is shown.
  SDL_RenderFlush(target);
  const Uint32 black = SDL_MapRGBA(drawSurface->format, 0, 0, 0, 255);
  if (whole) SDL_FillRect(drawSurface, nullptr, black);
  for (const SDL_Rect& r : damageRects) {
    if (whole) {
      redrawnPixels += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
      continue;
    }
    SDL_Rect inSurface{r.x + area.x, r.y + area.y, r.w, r.h};
    SDL_FillRect(drawSurface, &inSurface, black);
    redrawnPixels += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
  }
  for (const Op& op : ops) {
    if (isSdl(op)) {
      int c0, r0, c1, r1;
      if (!t.range(op, c0, r0, c1, r1)) continue;
      // Its tiles are all redrawn or all kept.
      if (damaged[t.at(r0, c0)]) execute(op, nullptr);
      continue;
    }
    for (const SDL_Rect& r : damageRects) {
      if (op.x1 <= r.x || op.x0 >= r.x + r.w || op.y1 <= r.y || op.y0 >= r.y + r.h) continue;
      execute(op, &r);
    }
  }
}

}  // namespace engine
