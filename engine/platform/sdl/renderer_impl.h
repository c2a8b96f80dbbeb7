#pragma once
// The software renderer's inner parts, shared by its files:
//   picture_cache.cpp  decoded pictures and texts as textures, their budget and sweeping;
//   quads.cpp          one picture into the frame (our own blending loops or SDL's);
//   node_walk.cpp      the walk over the node tree in drawing order, labels and armatures;
//   renderer.cpp       the public SdlRenderer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/label.h"
#include "engine/platform/sdl/affine.h"
#include "engine/platform/sdl/blit.h"
#include "engine/platform/sdl/renderer.h"

namespace engine {

class Armature;

namespace render {

inline constexpr const char* kTag = "Renderer";
// A text not drawn for this many frames loses its texture (the money label rolls through a
// new text every frame).
inline constexpr uint64_t kTextKeepFrames = 300;
// Caches are swept this often (in frames).
inline constexpr uint64_t kSweepEvery = 60;
// Text pixel sizes beyond this are not drawn (the label refuses to measure them too).
inline constexpr float kMaxTextPixels = 2048;
// Byte buffers larger than this cannot be handed to SDL's reader.
inline constexpr size_t kMaxImageBytes = static_cast<size_t>(INT32_MAX);

inline uint8_t toByte(float unit) {
  return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

struct Picture {
  SDL_Texture* texture = nullptr;  // null: the picture could not be made (kept, so it is told once)
  int width = 0;                   // pixels
  int height = 0;
  float pointWidth = 0;  // its size in design points (decoded pixels / content scale)
  float pointHeight = 0;
  bool prescaled = false;  // kept at the frame's pixel scale, not as decoded
  uint64_t lastFrame = 0;  // the frame that drew it last
  bool opaque = false;     // every pixel fully opaque
  bool readable = false;   // a streaming texture whose pixels can be read (off screen)
  float margin = 0;        // a text's edge beyond its box on every side, in points
  uint64_t serial = 0;     // tells this picture's pixels from any other's, ever
  size_t bytes() const {
    return texture != nullptr ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
  }
};

// One picture drawn into the frame, as the node walk asked for it: by our own loops (a plain
// copy, a turned quad) or by SDL (a stretched or mirrored copy, triangles). Frames are drawn
// from these, so that a frame can redraw only where they differ from the last frame's.
struct Op {
  enum class Kind : uint8_t { Copy, Affine, SdlCopy, SdlGeometry };
  Kind kind = Kind::Copy;
  const Picture* picture = nullptr;
  blit::Tint tint;     // SDL: the colour and alpha mods
  bool blend = false;  // SDL: blend mode BLEND, else NONE
  // Copy: the picture's block [fromX, toX) x [fromY, toY) lands at (left, top) + (x, y).
  int left = 0, top = 0, fromX = 0, fromY = 0, toX = 0, toY = 0;
  double inverse[6] = {};  // Affine: frame point to picture point
  SDL_FRect to{};          // SdlCopy
  int flip = 0;
  SDL_Vertex v[4] = {};  // SdlGeometry
  // The pixels it may write, in the drawing area: [x0, x1) x [y0, y1).
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether every pixel of the surface is fully opaque (then it is copied without blending,
// which the software renderer does several times faster).
bool opaque(SDL_Surface* s);
void destroy(Picture& p);

}  // namespace render

struct SdlRenderer::Impl {
  using Affine = render::Affine;
  using Picture = render::Picture;
  SDL_Renderer* target = nullptr;
  SDL_Surface* surface = nullptr;  // the off-screen target's pixels, owned with the target
  SDL_Window* window = nullptr;    // a window whose framebuffer the software target draws into
  // The frame being drawn: the pixels our own blending loops write (the off-screen surface or
  // the window's framebuffer; null when they cannot), and the drawing area within them.
  SDL_Surface* drawSurface = nullptr;
  SDL_Rect area{0, 0, 0, 0};
  bool ownsTarget = false;
  Uint32 pixelFormat = SDL_PIXELFORMAT_ARGB8888;  // the format pictures are kept in
  bool software = false;                          // the target draws with SDL's software renderer
  // Decoded pictures (files and in-memory) beyond this many bytes lose their textures,
  // those drawn longest ago first; what the frame being drawn uses always stays.
  size_t budget = SdlRenderer::kDefaultTextureBudget;
  size_t pictureBytes = 0;
  uint64_t evicted = 0;
  bool areaSet = false;  // a drawing area (viewport) is set
  bool ownBlending = true;
  uint64_t nextSerial = 1;
  // A frame with fewer pixels per point than the pictures were made for (a window smaller
  // than the design) can keep its pictures scaled down once to its own pixel scale, so that
  // they are copied 1:1 rather than scaled as they are drawn. pictureScale: frame pixels per
  // decoded pixel (1: kept as decoded).
  bool prescale = false;
  bool prescaleUp = false;  // also larger than decoded (setPrescaledPictures)
  float pictureScale = 1;
  // The frame about to be drawn has this many pixels per point: pictures made for another
  // pixel scale are dropped (made again when drawn).
  void fitPictureScale();
  // The picture's pixels at the pixel scale (a new surface), or s itself.
  SDL_Surface* toPictureScale(SDL_Surface* s, bool& scaled);

  // This frame's pictures in drawing order, and what damage tracking keeps between frames:
  // a hash per tile of the drawing area of every picture that touches it (in order, with all
  // that decides its pixels), so that a tile whose hash stands has the same pixels as before.
  std::vector<render::Op> ops;
  bool damageTracking = false;
  bool haveLastFrame = false;  // the frame's pixels are those of the last tracked frame
  int tilesX = 0;
  int tilesY = 0;
  SDL_Rect lastArea{0, 0, 0, 0};
  SDL_Surface* lastSurface = nullptr;
  std::vector<uint64_t> tileHash;
  std::vector<uint64_t> lastTileHash;
  std::vector<uint8_t> damaged;
  std::vector<SDL_Rect> damageRects;  // this frame's redrawn rectangles, in area pixels
  std::vector<SDL_Rect> shownRects;   // the same in the window's pixels, for showing them
  bool showWhole = false;             // this frame cleared the whole surface: show all of it
  uint64_t redrawnPixels = 0;
  void execute(const render::Op& op, const SDL_Rect* clip);
  void runOps();
  void runOpsWithDamage();

  // Pictures by the path the game gave.
  std::unordered_map<std::string, Picture> pictures;
  // In-memory pictures by their bytes; an entry whose bytes are gone is dropped.
  struct DataPicture {
    std::weak_ptr<const std::vector<uint8_t>> bytes;
    Picture picture;
  };
  std::unordered_map<const std::vector<uint8_t>*, DataPicture> dataPictures;
  // Texts by font, pixel size, alignment and text; drawn white and tinted when drawn.
  struct Text {
    Picture picture;
    uint64_t lastFrame = 0;
  };
  // Looked up by views of the label's own strings, so drawing a cached text copies nothing.
  // `edge`: 0 for a plain text (drawn white, tinted as drawn); for a text with an edge, its
  // width in pixels and the fill and edge colours, both drawn into the picture.
  struct TextKey {
    std::string font;
    int pixels;
    int align;
    uint64_t edge;
    std::string text;
  };
  struct TextKeyView {
    std::string_view font;
    int pixels;
    int align;
    uint64_t edge;
    std::string_view text;
  };
  struct TextKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (a.pixels != b.pixels) return a.pixels < b.pixels;
      if (a.align != b.align) return a.align < b.align;
      if (a.edge != b.edge) return a.edge < b.edge;
      if (const int c = std::string_view(a.text).compare(b.text); c != 0) return c < 0;
      return std::string_view(a.font) < std::string_view(b.font);
    }
  };
  std::map<TextKey, Text, TextKeyLess> texts;
  std::set<std::string> told;  // log lines written once

  uint64_t frame = 0;
  bool drawn = false;  // a frame was drawn since the last present
  // The frame being drawn: points to pixels.
  float scale = 1;
  float outWidth = 0;
  float outHeight = 0;
  std::vector<size_t> boneOrder;

  ~Impl();

  void tellOnce(const std::string& key, const std::string& text);
  bool farLargerThanFrame(float width, float height);

  // --- textures ------------------------------------------------------------------

  // perPoint: the picture's pixels per point (0: the content scale).
  Picture fromSurface(SDL_Surface* s, const std::string& what, float perPoint = 0);

  Picture decode(const uint8_t* bytes, size_t size, const std::string& what, float perPoint = 0);

  const Picture& picture(const std::string& path);

  const Picture& dataPicture(const std::shared_ptr<const std::vector<uint8_t>>& bytes);

  // Fonts come from the engine's cache, the one the labels are measured with.
  static TTF_Font* font(const std::string& fullPath, int pixels);

  // White text, line by line as the label measures it: lines cut at '\n', each line the font's
  // line skip below the last, aligned within the widest.
  // With an edge of `edge` pixels (0: none), the text is drawn in `fill` over an edge in
  // `edgeColor`, the picture `edge` pixels larger on every side.
  Picture renderText(TTF_Font* f, const std::string& text, TextHAlignment align, int edge = 0,
                     Color3B fill = Color3B::white(), Color3B edgeColor = {});
  SDL_Surface* renderLine(TTF_Font* f, const std::string& line, int edge, Color3B fill,
                          Color3B edgeColor);

  const Picture* text(const Label& label);

  // Frees a cached picture's texture and takes it off the byte count.
  void drop(Picture& p);

  // Over the budget: the pictures drawn longest ago lose their textures (decoded again when
  // drawn again) until the rest fits; pictures of the frame just drawn always stay.
  void evict();

  void sweep();

  // --- drawing -------------------------------------------------------------------

  // Draws a picture over (0, 0)-(w, h) of a space that m maps to scene points.
  void quad(const Picture& p, const Affine& m, float w, float h, Color3B tint, float alpha);

  // A picture neither turned nor sheared (possibly mirrored): a plain copy into a rectangle,
  // which the software renderer does as a blit, many times faster than two triangles.
  void upright(const Picture& p, const Affine& m, float w, float h, Color3B tint, Uint8 a);

  // Off screen, a picture at its own pixel size on whole pixels is blended into the frame by
  // our own loop (SDL's per-pixel blending is several times slower). False when it does not
  // apply; SDL draws it then.
  bool ownBlit(const Picture& p, float x0, float y0, float x1, float y1, Color3B tint, Uint8 a);

  // Off screen, a turned or sheared picture is drawn by our own loop too (nearest pixel, as
  // SDL's software triangles, at a fraction of their cost). False when it does not apply.
  bool ownAffine(const Picture& p, const Affine& m, float w, float h, Color3B tint, Uint8 a);

  // A picture at its own point size from the content origin.
  void pictureQuad(const Picture& p, const Affine& m, Color3B tint, float alpha);

  void drawLabel(const Label& label, const Affine& m, float alpha);

  void drawArmature(const Armature& arm, const Affine& m, float alpha);

  void drawContent(const Node& n, const Affine& m, float alpha);

  void drawNode(const Node& n, const Affine& parent, float parentAlpha);
};

}  // namespace engine
