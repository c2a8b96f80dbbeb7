#pragma once
// Where the shop's item cards stand: rows from 80 below the shop window's top edge, each
// further row 15 below the card above it; two columns a quarter of the window's width (less
// 20) either side of its centre, or one column on the centre.
#include <cstddef>
#include <vector>

#include "engine/core/types.h"
#include "game/scene/window_parts.h"

namespace neko {

// Centres of cards of the given sizes, in order (left, right, left, ... with two columns).
inline std::vector<engine::Vec2> shopCardPositions(engine::Vec2 window, engine::Size windowSize,
                                                   const std::vector<engine::Size>& cards,
                                                   bool twoColumns) {
  const size_t columns = twoColumns ? 2 : 1;
  const float top = window.y + windowSize.height / 2;
  std::vector<engine::Vec2> out;
  out.reserve(cards.size());
  for (size_t i = 0; i < cards.size(); ++i) {
    const float x = twoColumns ? sideBySideX(window.x, windowSize.width)[i % 2] : window.x;
    float y = top - 80;
    if (i >= columns) {
      const size_t above = i - columns;
      y = out[above].y - cards[above].height / 2 - 15 - cards[i].height / 2;
    }
    out.push_back({x, y});
  }
  return out;
}

}  // namespace neko
