#pragma once
// The titles of the windows on an X display, read back from the X server (as a window
// manager or a task bar would read them). Kept apart from the tests: Xlib's headers define
// macros (None, Bool, Status, ...) that clash with other code.
#include <string>
#include <vector>

namespace engine::testing {

// The names (WM_NAME) of every window on `display` (":N"); nothing if it cannot be opened.
std::vector<std::string> xWindowTitles(const std::string& display);

}  // namespace engine::testing
