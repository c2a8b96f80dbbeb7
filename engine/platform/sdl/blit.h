#pragma once
// Pixel copies for the off-screen software frame, where SDL's own per-pixel blending is the
// slowest part of a frame: a picture drawn at its own size (one picture pixel on one frame
// pixel) is blended straight into the frame. Both are 32-bit ARGB, straight (not
// premultiplied) alpha, as SDL's blend mode BLEND: colour = src * a + dst * (1 - a),
// alpha = a + dst alpha * (1 - a).
#include <cstdint>

namespace engine::blit {

struct Tint {
  uint8_t r = 255, g = 255, b = 255;
  uint8_t alpha = 255;  // the whole picture's opacity
};

// Copies a w x h block of `src` onto `dst` (pitches in pixels). `blend` false: the source
// replaces the frame's pixels (an opaque picture drawn fully opaque, no tint).
void copy(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, Tint tint,
          bool blend);

// Draws a sw x sh picture turned, scaled or sheared onto a dw x dh frame, nearest picture
// pixel (as SDL's software triangles). `inverse` maps a frame point (x, y) to the picture
// point (u, v) = (i[0] x + i[1] y + i[2], i[3] x + i[4] y + i[5]); only the frame pixels
// inside [bx0, bx1) x [by0, by1) are looked at.
void affine(const uint32_t* src, int srcPitch, int sw, int sh, uint32_t* dst, int dstPitch, int bx0,
            int by0, int bx1, int by1, const double inverse[6], Tint tint, bool blend);

}  // namespace engine::blit
