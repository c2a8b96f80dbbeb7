#pragma once
// The shared look of windows, buttons and cards, and the context every picture group is
// drawn with.
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pack.h"
#include "tools/assetgen/text.h"

namespace assetgen {

struct Ctx {
  Pack& pack;
  Fonts& fonts;
};

// Something drawn into a box (an icon on a button or card).
using Painter = std::function<void(Canvas&, Box)>;

enum class WindowStyle {
  Night,  // dark panel for white labels
  Paper,  // light panel for black labels
};

// Runs the jobs side by side and returns when all are done (pictures are independent).
void runAll(const std::vector<std::function<void()>>& jobs);

// The house pattern: rows of overlapping wave scales (three rings each, `size` points
// across) in `line` over what `under` paints. Used on the walls and inside windows.
Paint waves(Paint under, Color line, float size);

// A window: a rounded panel with a gold border and, if `title` is not empty, a title band
// `titleHeight` points high across its top.
void drawWindow(Ctx& ctx, Canvas& c, const std::string& title, float titleHeight = 56,
                WindowStyle style = WindowStyle::Night);

// A rounded button face filling the canvas; pressed faces are darker and sit lower.
void drawButton(Ctx& ctx, Canvas& c, const std::string& label, Color base, bool pressed,
                const Painter& icon = {}, float labelSize = 20);
// Writes a normal and a pressed button picture of the given size.
void writeButton(Ctx& ctx, const std::string& normalPath, const std::string& pressedPath, int w,
                 int h, const std::string& label, Color base, const Painter& icon = {},
                 float labelSize = 20);

// White text with a dark outline, the house style for captions on pictures.
TextStyle titleText(float size, HAlign h = HAlign::Center);
TextStyle bodyText(float size, Color color = Color{1, 1, 1, 1}, HAlign h = HAlign::Center);

}  // namespace assetgen
