// One picture into the frame: an upright copy or a turned quad, blended by our own loops
// (blit.h) off screen where they apply, else by SDL.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/armature_data.h"
#include "engine/core/director.h"
#include "engine/core/font_cache.h"
#include "engine/core/image_source.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/platform/sdl/blit.h"
#include "engine/platform/sdl/renderer_impl.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "engine/services/log.h"

namespace engine {

using namespace render;

namespace {

// A frame coordinate kept where floats and ints hold it exactly: a node scaled to absurd sizes
// (a saved value gone wild) is drawn as far as the frame goes, never converted out of range.
constexpr float kFarPixels = 1 << 20;
float near(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -kFarPixels, kFarPixels); }
int below(float v) { return static_cast<int>(std::floor(near(v))); }
int above(float v) { return static_cast<int>(std::ceil(near(v))); }

}  // namespace

void SdlRenderer::Impl::quad(const Picture& p, const Affine& m, float w, float h, Color3B tint,
                             float alpha) {
  if (p.texture == nullptr || !(w > 0) || !(h > 0) || alpha <= 0) return;
  const Uint8 a = toByte(alpha);
  if (m.b == 0 && m.c == 0) {
    upright(p, m, w, h, tint, a);
    return;
  }
  if (ownAffine(p, m, w, h, tint, a)) return;
  const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
  static constexpr float kU[4] = {0, 1, 1, 0};
  static constexpr float kV[4] = {1, 1, 0, 0};
  const SDL_Color colour{tint.r, tint.g, tint.b, a};
  SDL_Vertex v[4];
  float minX = corners[0].x * scale, maxX = minX;
  float minY = outHeight - corners[0].y * scale, maxY = minY;
  for (int i = 0; i < 4; ++i) {
    const float x = near(corners[i].x * scale);
    const float y = near(outHeight - corners[i].y * scale);
    v[i].position = SDL_FPoint{x, y};
    v[i].color = colour;
    v[i].tex_coord = SDL_FPoint{kU[i], kV[i]};
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  if (maxX < 0 || maxY < 0 || minX > outWidth || minY > outHeight) return;  // off screen
  if (farLargerThanFrame(maxX - minX, maxY - minY)) return;
  // SDL's software renderer draws an exactly upright quad as a copy between two opposite
  // corners, which loses a quarter turn (the picture's across running up the screen); a
  // corner moved by a thousandth of a pixel keeps it on the triangle path.
  if (v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y) {
    v[2].position.x += 1.0f / 1024;
  }
  Op op;
  op.kind = Op::Kind::SdlGeometry;
  op.picture = &p;
  // The vertices carry the tint; the texture's own mods stay white.
  op.tint = blit::Tint{255, 255, 255, 255};
  // An opaque picture drawn fully opaque is copied without blending.
  op.blend = !(p.opaque && a == 255);
  std::copy(std::begin(v), std::end(v), std::begin(op.v));
  op.x0 = below(minX) - 1;
  op.y0 = below(minY) - 1;
  op.x1 = above(maxX) + 2;
  op.y1 = above(maxY) + 2;
  ops.push_back(op);
}

// SDL scales a picture that crosses the frame's edge (or is mirrored) through a copy the
// size of the whole destination: one many times the frame's size (a scale gone wild) would
// cost gigabytes for a few pixels, and is not drawn.
bool SdlRenderer::Impl::farLargerThanFrame(float w, float h) {
  if (w <= 8 * outWidth + 8192 && h <= 8 * outHeight + 8192) return false;
  tellOnce("far larger", "a picture far larger than the frame is not drawn");
  return true;
}

void SdlRenderer::Impl::upright(const Picture& p, const Affine& m, float w, float h, Color3B tint,
                                Uint8 a) {
  float x0 = near(m.tx * scale);
  float x1 = near((m.a * w + m.tx) * scale);
  float y0 = near(outHeight - (m.d * h + m.ty) * scale);  // the picture's top, from the top
  float y1 = near(outHeight - m.ty * scale);
  int flip = SDL_FLIP_NONE;
  if (x1 < x0) {
    std::swap(x0, x1);
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (y1 < y0) {
    std::swap(y0, y1);
    flip |= SDL_FLIP_VERTICAL;
  }
  if (x1 < 0 || y1 < 0 || x0 > outWidth || y0 > outHeight) return;  // off screen
  if (p.prescaled && std::fabs(x1 - x0 - static_cast<float>(p.width)) < 1.0f &&
      std::fabs(y1 - y0 - static_cast<float>(p.height)) < 1.0f) {
    // Scaled down to the frame's pixels, a picture drawn at its own size is copied as it is,
    // onto whole pixels (its size rounded when it was scaled).
    x0 = std::round(x0);
    y0 = std::round(y0);
    x1 = x0 + static_cast<float>(p.width);
    y1 = y0 + static_cast<float>(p.height);
  } else if (software) {
    // The software renderer copies whole pixels: a rectangle a hair off the pixel grid
    // (float noise) is put on it, so a picture drawn at its own size stays a plain copy.
    const float pw = std::round(x1 - x0);
    const float ph = std::round(y1 - y0);
    if (std::fabs(pw - (x1 - x0)) < 0.01f && std::fabs(ph - (y1 - y0)) < 0.01f) {
      x0 = std::round(x0);
      y0 = std::round(y0);
      x1 = x0 + pw;
      y1 = y0 + ph;
    }
  }
  if (flip == SDL_FLIP_NONE && ownBlit(p, x0, y0, x1, y1, tint, a)) return;
  if (farLargerThanFrame(x1 - x0, y1 - y0)) return;
  Op op;
  op.kind = Op::Kind::SdlCopy;
  op.picture = &p;
  op.tint = blit::Tint{tint.r, tint.g, tint.b, a};
  op.blend = !(p.opaque && a == 255);
  op.to = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  op.flip = flip;
  op.x0 = below(x0) - 1;
  op.y0 = below(y0) - 1;
  op.x1 = above(x1) + 2;
  op.y1 = above(y1) + 2;
  ops.push_back(op);
}

bool SdlRenderer::Impl::ownBlit(const Picture& p, float x0, float y0, float x1, float y1,
                                Color3B tint, Uint8 a) {
  if (!p.readable || drawSurface == nullptr || !ownBlending) return false;
  if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 - x0 != static_cast<float>(p.width) ||
      y1 - y0 != static_cast<float>(p.height)) {
    return false;
  }
  // Clipped to the drawing area.
  const int left = static_cast<int>(x0);
  const int top = static_cast<int>(y0);
  const int fromX = std::max(0, -left);
  const int fromY = std::max(0, -top);
  const int toX = std::min(p.width, area.w - left);
  const int toY = std::min(p.height, area.h - top);
  if (toX <= fromX || toY <= fromY) return true;  // nothing of it is on the frame
  Op op;
  op.kind = Op::Kind::Copy;
  op.picture = &p;
  op.tint = blit::Tint{tint.r, tint.g, tint.b, a};
  op.blend = !(p.opaque && a == 255);
  op.left = left;
  op.top = top;
  op.fromX = fromX;
  op.fromY = fromY;
  op.toX = toX;
  op.toY = toY;
  op.x0 = left + fromX;
  op.y0 = top + fromY;
  op.x1 = left + toX;
  op.y1 = top + toY;
  ops.push_back(op);
  return true;
}

bool SdlRenderer::Impl::ownAffine(const Picture& p, const Affine& m, float w, float h, Color3B tint,
                                  Uint8 a) {
  if (!p.readable || drawSurface == nullptr || !ownBlending) return false;
  const double pw = p.width;
  const double ph = p.height;
  const double sc = scale;
  // Picture pixel (tx, ty), from its top left, to frame pixel (X, Y), from the top left.
  const double A = sc * m.a * w / pw;
  const double C = -sc * m.c * h / ph;
  const double E = sc * (static_cast<double>(m.c) * h + m.tx);
  const double B = -sc * m.b * w / pw;
  const double D = sc * m.d * h / ph;
  const double F = outHeight - sc * (static_cast<double>(m.d) * h + m.ty);
  const double det = A * D - B * C;
  if (!(std::fabs(det) > 1e-12)) return true;  // flat: nothing to draw
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (const auto& [tx, ty] :
       {std::pair{0.0, 0.0}, std::pair{pw, 0.0}, std::pair{0.0, ph}, std::pair{pw, ph}}) {
    const double X = A * tx + C * ty + E;
    const double Y = B * tx + D * ty + F;
    minX = std::min(minX, X);
    maxX = std::max(maxX, X);
    minY = std::min(minY, Y);
    maxY = std::max(maxY, Y);
  }
  const int bx0 = static_cast<int>(std::max(0.0, std::floor(minX)));
  const int by0 = static_cast<int>(std::max(0.0, std::floor(minY)));
  const int bx1 = static_cast<int>(std::min<double>(area.w, std::ceil(maxX)));
  const int by1 = static_cast<int>(std::min<double>(area.h, std::ceil(maxY)));
  if (bx1 <= bx0 || by1 <= by0) return true;  // off the frame
  const double inverse[6] = {D / det,  -C / det, (C * F - D * E) / det,
                             -B / det, A / det,  (B * E - A * F) / det};
  Op op;
  op.kind = Op::Kind::Affine;
  op.picture = &p;
  op.tint = blit::Tint{tint.r, tint.g, tint.b, a};
  op.blend = !(p.opaque && a == 255);
  std::copy(std::begin(inverse), std::end(inverse), std::begin(op.inverse));
  op.x0 = bx0;
  op.y0 = by0;
  op.x1 = bx1;
  op.y1 = by1;
  ops.push_back(op);
  return true;
}

void SdlRenderer::Impl::execute(const Op& op, const SDL_Rect* clip) {
  const Picture& p = *op.picture;
  switch (op.kind) {
    case Op::Kind::Copy:
    case Op::Kind::Affine: {
      int cx0 = op.x0, cy0 = op.y0, cx1 = op.x1, cy1 = op.y1;
      if (clip != nullptr) {
        cx0 = std::max(cx0, clip->x);
        cy0 = std::max(cy0, clip->y);
        cx1 = std::min(cx1, clip->x + clip->w);
        cy1 = std::min(cy1, clip->y + clip->h);
      }
      if (cx1 <= cx0 || cy1 <= cy0) return;
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(p.texture, nullptr, &pixels, &pitch) != 0) {
        tellOnce("lock", std::string("cannot read a picture's pixels: ") + SDL_GetError());
        return;
      }
      // What SDL has queued must land first.
      SDL_RenderFlush(target);
      const auto* src = static_cast<const uint32_t*>(pixels);
      const int srcPitch = pitch / 4;
      const int dstPitch = drawSurface->pitch / 4;
      uint32_t* dst = static_cast<uint32_t*>(drawSurface->pixels) +
                      static_cast<long>(area.y) * dstPitch + area.x;
      if (op.kind == Op::Kind::Copy) {
        // The block of the picture that lands inside the clip.
        const int fx = cx0 - op.left;
        const int fy = cy0 - op.top;
        blit::copy(src + static_cast<long>(fy) * srcPitch + fx, srcPitch,
                   dst + static_cast<long>(cy0) * dstPitch + cx0, dstPitch, cx1 - cx0, cy1 - cy0,
                   op.tint, op.blend);
      } else {
        blit::affine(src, srcPitch, p.width, p.height, dst, dstPitch, cx0, cy0, cx1, cy1,
                     op.inverse, op.tint, op.blend);
      }
      SDL_UnlockTexture(p.texture);
      return;
    }
    case Op::Kind::SdlCopy: {
      SDL_SetTextureBlendMode(p.texture, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(p.texture, op.tint.r, op.tint.g, op.tint.b);
      SDL_SetTextureAlphaMod(p.texture, op.tint.alpha);
      const int status = op.flip == SDL_FLIP_NONE
                             ? SDL_RenderCopyF(target, p.texture, nullptr, &op.to)
                             : SDL_RenderCopyExF(target, p.texture, nullptr, &op.to, 0, nullptr,
                                                 static_cast<SDL_RendererFlip>(op.flip));
      if (status != 0) tellOnce("copy", std::string("cannot draw a picture: ") + SDL_GetError());
      return;
    }
    case Op::Kind::SdlGeometry: {
      SDL_SetTextureBlendMode(p.texture, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(p.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(p.texture, 255);
      static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
      if (SDL_RenderGeometry(target, p.texture, op.v, 4, kIndices, 6) != 0) {
        tellOnce("geometry", std::string("cannot draw a picture: ") + SDL_GetError());
      }
      return;
    }
  }
}

void SdlRenderer::Impl::pictureQuad(const Picture& p, const Affine& m, Color3B tint, float alpha) {
  quad(p, m, p.pointWidth, p.pointHeight, tint, alpha);
}

}  // namespace engine
