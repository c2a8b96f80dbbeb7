#pragma once
// The house on show as the visitors walk it: the route, its turns and dash cells, copied from
// CommonItem at creation and never changed after, and the reception stop of each house. The
// scene fills it; the walk is handed a const reference.
#include <array>
#include <vector>

#include "game/data/cell.h"
#include "game/data/limits.h"

namespace neko {

struct HouseLayout {
  int rootCnt = 0;             // cells on the route
  std::vector<Cell> rootCell;  // the route, entrance to exit
  int turnCnt = 0;             // cells where a visitor turns
  std::vector<Cell> turnCell;
  std::vector<int> turnDir;  // the facing each turn cell gives
  int dushCnt = 0;           // cells where a scared visitor dashes
  std::vector<Cell> dushCell;
  // Route index of the reception stop and the facing after it, per house.
  std::array<int, kStages> animeChgIdx{};
  std::array<int, kStages> animeChgDir{};
};

}  // namespace neko
