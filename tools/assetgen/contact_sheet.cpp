/*
 * Builds one labelled overview picture from the PNGs of a finished pack. The pack's manifest gives
 * the paths, the filters narrow them, and each readable file is decoded and turned into a canvas.
 * A first pass over the canvases only works out positions, because the sheet's height has to be
 * known before it can be created; a second pass draws them. The two passes share nothing but the
 * index, so pictures and places must stay in the same order.
 */
#include "tools/assetgen/contact_sheet.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/png_file.h"
#include "tools/assetgen/shapes.h"
#include "tools/assetgen/text.h"

namespace assetgen {

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

bool readPng(const std::string& file, Image& img) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, file.c_str())) return false;
  // Set after the header is read, which fills in the file's own format, and before the size is
  // computed from it: this makes libpng convert any PNG to four 8-bit channels.
  pi.format = PNG_FORMAT_RGBA;
  img.w = static_cast<int>(pi.width);
  img.h = static_cast<int>(pi.height);
  img.rgba.assign(PNG_IMAGE_SIZE(pi), 0);
  if (!png_image_finish_read(&pi, nullptr, img.rgba.data(), 0, nullptr)) {
    png_image_free(&pi);
    return false;
  }
  return true;
}

// A canvas holding the image's pixels (the canvas is at the pack's scale, so an image of
// w x h pixels is a canvas of w/2 x h/2 points).
Canvas toCanvas(const Image& img) {
  // An odd width or height loses its last pixel column or row here, so the source rows below are
  // stepped by the image's width, not the canvas's.
  Canvas c(img.w / 2, img.h / 2);
  for (int y = 0; y < c.heightPx(); ++y)
    for (int x = 0; x < c.widthPx(); ++x) {
      const uint8_t* p =
          &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)) *
                    4];
      if (p[3] == 0) continue;
      // The centre of the pixel in points: at scale 2, x = 3 gives 1.75, and the half-point square
      // around it covers 1.5 to 2.0, exactly that pixel.
      float px = (static_cast<float>(x) + 0.5f) / Canvas::kScale;
      float py = (static_cast<float>(y) + 0.5f) / Canvas::kScale;
      c.fill(rect(px - 0.25f, py - 0.25f, 0.5f, 0.5f),
             Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
    }
  return c;
}

}  // namespace

bool writeContactSheet(const std::string& packDir, const std::string& outFile,
                       const std::vector<std::string>& filters, Fonts& fonts, float zoom) {
  std::ifstream manifest(packDir + "/MANIFEST.txt");
  if (!manifest) {
    std::fprintf(stderr, "assetgen: no MANIFEST.txt in %s\n", packDir.c_str());
    return false;
  }
  std::vector<std::string> paths;
  for (std::string line; std::getline(manifest, line);) {
    if (line.size() < 4 || line.substr(line.size() - 4) != ".png") continue;
    bool match = filters.empty();
    // Filters are plain substrings of the path, and one match is enough.
    for (const std::string& f : filters) match = match || line.find(f) != std::string::npos;
    if (match) paths.push_back(line);
  }
  std::vector<std::pair<std::string, Canvas>> pictures;
  for (const std::string& p : paths) {
    Image img;
    if (!readPng(packDir + "/" + p, img)) {
      std::fprintf(stderr, "assetgen: cannot read %s\n", p.c_str());
      // An unreadable picture is reported and left out; the sheet fails only if none remain.
      continue;
    }
    pictures.emplace_back(p, toCanvas(img));
  }
  if (pictures.empty()) {
    std::fprintf(stderr, "assetgen: no pictures match\n");
    return false;
  }
  // Shelf layout: rows of pictures, at most kWidth points wide.
  const float kWidth = 900, kGap = 8, kLabel = 12;
  struct Place {
    float x, y;
  };
  std::vector<Place> places;
  float x = kGap, y = kGap, rowH = 0;
  for (const auto& [name, c] : pictures) {
    // Small pictures still take 60 points, to leave their label some room.
    float w = std::max(static_cast<float>(c.widthPoints()) * zoom, 60.0f);
    float h = static_cast<float>(c.heightPoints()) * zoom + kLabel;
    // At zoom 1, 400-point pictures start at x = 8 and 416; the third would end at 1224, past 900,
    // so it wraps. The second test keeps a picture wider than the sheet from wrapping off an empty
    // row.
    if (x + w > kWidth && x > kGap) {
      x = kGap;
      y += rowH + kGap;
      rowH = 0;
    }
    places.push_back({x, y});
    x += w + kGap;
    rowH = std::max(rowH, h);
  }
  Canvas sheet(static_cast<int>(kWidth), static_cast<int>(std::ceil(y + rowH + kGap)));
  sheet.clear(rgb(0x505058));
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Canvas& c = pictures[i].second;
    float w = static_cast<float>(c.widthPoints()) * zoom,
          h = static_cast<float>(c.heightPoints()) * zoom;
    // Checkerboard under the picture so transparency shows.
    for (float cy = 0; cy < h; cy += 5)
      for (float cx = 0; cx < w; cx += 5)
        if ((static_cast<int>(cx / 5) + static_cast<int>(cy / 5)) % 2 == 0)
          sheet.fill(rect(places[i].x + cx, places[i].y + cy, std::min(5.0f, w - cx),
                          std::min(5.0f, h - cy)),
                     rgb(0x60606a));
    sheet.drawCanvas(c, places[i].x, places[i].y, zoom);
    std::string label = pictures[i].first;
    size_t slash = label.find_last_of('/');
    // A label keeps the last folder and the file name: "Neko/Effect/Kira.png" becomes
    // "Effect/Kira.png".
    if (slash != std::string::npos && slash > 0) {
      size_t prev = label.find_last_of('/', slash - 1);
      label = label.substr(prev == std::string::npos ? 0 : prev + 1);
    }
    TextStyle st;
    st.size = 8;
    st.color = rgb(0xe0e0e0);
    st.h = HAlign::Left;
    st.v = VAlign::Top;
    fonts.draw(sheet, label, places[i].x, places[i].y + h + 1, st);
  }
  const auto png = encodePng(sheet.toRGBA8(), sheet.widthPx(), sheet.heightPx());
  if (!png) {
    std::fprintf(stderr, "assetgen: %s\n", png.why().c_str());
    return false;
  }
  const std::vector<uint8_t>& bytes = *png;
  std::ofstream out(outFile, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace assetgen
