#pragma once
// A grid cell of the house: (column, row), column first. Columns grow to the right, rows
// downward on the screen; column -1 is the entrance, column 11 the exit of the route.
#include <array>

namespace neko {

using Cell = std::array<int, 2>;

// Direction codes of the walk: 0 up (row - 1), 1 right (column + 1), 2 down (row + 1),
// 3 left (column - 1).
enum Dir : int { kDirUp = 0, kDirRight = 1, kDirDown = 2, kDirLeft = 3 };

}  // namespace neko
