#pragma once
// The desktop window platform: an SDL window that a person plays in. Mouse and fingers are
// touches, losing focus or minimising sends the application to the background, frames get
// the measured time between them (clamped), and sound plays through SDL_mixer.
// Escape or closing the window quits; F12 saves a screenshot in the writable directory.
#include <functional>
#include <string>

#include "engine/platform/headless.h"

namespace engine {

class Application;

struct WindowOptions {
  // Data directory, assets, seed, device clock, HTTP timeout and Java host class, as the
  // command line gives them to either platform.
  HeadlessOptions services;
  std::string title = "nekoyashiki";
  // Window size in screen points; the frame is the window's drawable size in pixels.
  int width = 480;
  int height = 853;
  // The longest time a frame is given (a stall must not make the game jump).
  double maxFrameSeconds = 0.1;
  // Runs once the application has launched (for example to prepare a save).
  std::function<void()> afterLaunch;
  // Runs after every frame, before it is shown; returning false closes the window.
  std::function<bool()> afterFrame;
};

// Whether a window can open: SDL's video starts with a driver that shows something (not the
// dummy or off-screen one). When not, `why` says why.
bool windowAvailable(std::string* why = nullptr);

// Opens the window, prepares the director, launches the application and runs until the
// window closes. Returns the exit code (1 when the window cannot be made).
int runWindow(Application& app, const WindowOptions& options);

}  // namespace engine
