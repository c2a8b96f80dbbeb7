// assetgen: writes the game's whole asset pack (pictures, armature descriptions, sounds,
// font and MANIFEST.txt) into the folder given on the command line. The output depends
// only on this program and the font: no clocks, no unseeded randomness.
//
//   assetgen <pack-dir> --font <file.ttf> --soundfont <file.sf2> [--sizes] [--times]
//   assetgen --contact-sheet <pack-dir> <out.png> --font <file.ttf> [--zoom z] [filter...]
//   assetgen --banner <out.png> --font <file.ttf>   (the reference server's banner)
//
// --sizes prints the table of picture sizes (in points) as Markdown after generating;
// --times prints how long each group took. --contact-sheet writes no pack: it lays the
// pack's pictures (those whose path contains one of the filters) out on one PNG to look at.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/data/assets.h"
#include "tools/assetgen/banner_art.h"
#include "tools/assetgen/contact_sheet.h"
#include "tools/assetgen/groups.h"
#include "tools/assetgen/soundfont.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: assetgen <pack-dir> --font <file.ttf> --soundfont <file.sf2> [--sizes] "
               "[--times]\n"
               "       assetgen --contact-sheet <pack-dir> <out.png> --font <file.ttf> [--zoom z] "
               "[filter...]\n");
}

int contactSheet(int argc, char** argv) {
  std::string font;
  std::vector<std::string> positional;
  float zoom = 1.0f;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--font" && i + 1 < argc) {
      font = argv[++i];
    } else if (a == "--zoom" && i + 1 < argc) {
      zoom = std::strtof(argv[++i], nullptr);
    } else {
      positional.push_back(a);
    }
  }
  if (font.empty() || positional.size() < 2 || !(zoom > 0.0f)) {
    usage();
    return 2;
  }
  assetgen::Fonts fonts(font);
  if (!fonts.ok()) return 1;
  std::vector<std::string> filters(positional.begin() + 2, positional.end());
  return assetgen::writeContactSheet(positional[0], positional[1], filters, fonts, zoom) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--contact-sheet") return contactSheet(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--banner") return assetgen::bannerMain(argc, argv);
  std::string out, font, sf2;
  bool sizes = false, times = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--font" && i + 1 < argc) {
      font = argv[++i];
    } else if (a == "--soundfont" && i + 1 < argc) {
      sf2 = argv[++i];
    } else if (a == "--sizes") {
      sizes = true;
    } else if (a == "--times") {
      times = true;
    } else if (!a.empty() && a[0] != '-' && out.empty()) {
      out = a;
    } else {
      usage();
      return 2;
    }
  }
  if (out.empty() || font.empty() || sf2.empty()) {
    usage();
    return 2;
  }
  assetgen::setSoundfont(sf2);
  auto start = std::chrono::steady_clock::now();

  assetgen::Pack pack(out);
  assetgen::Fonts fonts(font);
  if (!fonts.ok()) return 1;
  assetgen::Ctx ctx{pack, fonts};

  struct Group {
    const char* name;
    void (*make)(assetgen::Ctx&);
    double seconds;
  };
  Group groups[] = {
      {"board", assetgen::makeBoard, 0},         {"hud", assetgen::makeHud, 0},
      {"cats", assetgen::makeCats, 0},           {"gimmicks", assetgen::makeGimmicks, 0},
      {"furniture", assetgen::makeFurniture, 0}, {"windows", assetgen::makeWindows, 0},
      {"shop", assetgen::makeShop, 0},           {"tutorial", assetgen::makeTutorial, 0},
      {"effects", assetgen::makeEffects, 0},     {"sounds", assetgen::makeSounds, 0},
      {"flyer", assetgen::makeFlyer, 0},         {"app icons", assetgen::makeAppIcons, 0}};
  std::vector<std::thread> workers;
  for (Group& g : groups) {
    workers.emplace_back([&g, &ctx] {
      auto t0 = std::chrono::steady_clock::now();
      try {
        g.make(ctx);
        g.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        std::fflush(stderr);
        std::_Exit(1);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  if (const std::vector<uint32_t> missing = fonts.missingGlyphs(); !missing.empty()) {
    std::fprintf(stderr, "assetgen: %s has no glyph for", font.c_str());
    for (uint32_t cp : missing) std::fprintf(stderr, " U+%04X", cp);
    std::fprintf(stderr, " (drawn on pictures)\n");
    return 1;
  }
  pack.copy(neko::asset::kFont, font);

  if (!pack.finish()) {
    std::fprintf(stderr, "assetgen: the pack in %s is incomplete\n", out.c_str());
    return 1;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu pictures written to %s in %.2f s\n", pack.pictureSizes().size(),
              out.c_str(), secs);
  if (times)
    for (const Group& g : groups) std::printf("  %-10s %.2f s\n", g.name, g.seconds);
  if (sizes) {
    std::printf("\n| Picture | Points (w x h) |\n|---|---|\n");
    for (const auto& [path, size] : pack.pictureSizes())
      std::printf("| %s | %g x %g |\n", path.c_str(), static_cast<double>(size.x),
                  static_cast<double>(size.y));
  }
  return 0;
}
