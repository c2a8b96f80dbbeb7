/*
 * Lists the titles of an X display's windows by walking the tree from the root, each window before
 * its children; a display that can't be opened gives an empty list.
 */
#include "tests/x_window_titles.h"

#include <X11/Xlib.h>

namespace engine::testing {
namespace {

// A window that goes away while we walk the tree is no error of the test's.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

void collect(Display* d, Window w, std::vector<std::string>& titles, int depth) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    titles.emplace_back(name);
    XFree(name);
  }
  // The root is depth 0, so titles are read down to depth 9.
  if (depth > 8) return;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return;
  for (unsigned i = 0; i < count; ++i) collect(d, children[i], titles, depth + 1);
  if (children != nullptr) XFree(children);
}

}  // namespace

std::vector<std::string> xWindowTitles(const std::string& display) {
  std::vector<std::string> titles;
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return titles;
  XErrorHandler previous = XSetErrorHandler(ignoreXError);
  collect(d, DefaultRootWindow(d), titles, 0);
  // Waits until the server has answered everything, so late errors still meet ignoreXError and not
  // the restored handler.
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return titles;
}

}  // namespace engine::testing
