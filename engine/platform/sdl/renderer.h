#pragma once
// Draws the running scene's node tree with an SDL_Renderer: sprites, labels, menu items and
// armatures, in drawing order, with their composed position, anchor, scale (a negative scale
// mirrors), opacity (multiplied down the tree) and tint. Hidden nodes and their subtrees are
// skipped. Design points map to pixels by the drawing area's width (the target's viewport, or
// its whole output) over the visible width; points have their origin at the bottom left, SDL
// at the top left.
//
// Pictures are decoded on first draw and cached as textures by path (shared by every node
// that shows them); beyond a byte budget the pictures drawn longest ago lose their textures
// (never one the frame being drawn uses). Text is cached by (font, pixel size, text); text
// drawn recently stays cached, the rest is dropped. The renderer draws into the target's back
// buffer and never presents: the platform presents after the frame (and after any screen
// capture has read the pixels).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/renderer.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // Draws with `target`, which the caller keeps alive for the renderer's life.
  explicit SdlRenderer(SDL_Renderer* target);
  // Draws off screen into a width x height RGBA surface with SDL's software renderer (no
  // display needed). nullptr, with a log line, when SDL cannot make one.
  static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void draw(Scene& scene) override;
  // The pixels of the frame drawn last (false when none was drawn since the last present).
  bool readPixels(Image& out) override;
  // The pixels of the whole output of the frame drawn last, the bars beside the drawing area
  // included (false when none was drawn since the last present).
  bool readOutputPixels(Image& out);
  // Draws into the rectangle (x, y, w, h) of the output, in pixels from its top left (the
  // rest is cleared to black); a rectangle of no size means the whole output again.
  void setDrawingArea(int x, int y, int w, int h);
  // Shows the frame drawn last (a window's renderer); the back buffer is undefined afterwards.
  void present();

  // Off screen, pictures are blended by our own loops where they apply; off, every picture
  // goes through SDL's software renderer (the draw benchmark's baseline).
  void setOwnBlending(bool on);
  // The window a software target draws into: our blending loops then write straight into
  // its framebuffer too. The caller keeps it alive for the renderer's life.
  void setWindow(SDL_Window* window);
  // Damage tracking: a frame redraws only the parts whose pictures changed since the last
  // frame (where our own loops draw into pixels kept between frames: off screen, or a software
  // window's framebuffer); the picture is exactly a full redraw's. Off by default.
  void setDamageTracking(bool on);
  // Pictures (and texts) that the frame would draw smaller than they were decoded, because it
  // has fewer pixels per point than the content scale (a window smaller than the design), are
  // kept scaled down once, linearly, to the frame's pixel scale: drawn at their own size they
  // are then plain copies by our loops, and damage tracking applies. A picture drawn at its own
  // size lands on whole pixels (within a pixel of where the scaled copy would have gone). Off by
  // default: off screen, pictures stay as decoded. With `larger` also those it would draw
  // larger (a frame with more pixels per point than the design, as a phone's canvas at its
  // pixel ratio), kept scaled up once at up to kMaxPrescaleUp times their decoded size.
  void setPrescaledPictures(bool on, bool larger = false);
  static constexpr float kMaxPrescaleUp = 2;
  // The next frame is drawn and shown whole (the window was uncovered, resized).
  void redrawWhole();
  // Pixels the last frame redrew (the whole area without damage tracking).
  uint64_t redrawnPixels() const;

  // Decoded pictures beyond this many bytes are evicted after a frame, oldest first.
  static constexpr size_t kDefaultTextureBudget = size_t{64} << 20;
  void setTextureBudget(size_t bytes);

  // Textures held now: pictures, texts; the pictures' pixel bytes; pictures evicted so far.
  size_t cachedPictures() const;
  size_t cachedTexts() const;
  size_t cachedPictureBytes() const;
  uint64_t evictedPictures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
