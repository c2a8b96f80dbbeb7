#pragma once
// The desktop window platform: an SDL window that a person plays in. Mouse and fingers are
// touches, losing focus or minimising sends the application to the background, frames get
// the measured time between them (clamped), and sound plays through SDL_mixer.
// Keys: Escape is the device's back key (the running scene's layers get onKeyBack: the game
// closes its top window); F12 saves a screenshot as screenshots/screenshot-NNNN.png in the
// writable directory. Closing the window quits: the application goes to the background
// first (as on a phone), then the save is flushed.
// The Java host's calls are answered by the desktop host (desktop_host.h): links open in the
// browser, tweets are kept in share/ and open the web composer, and an interstitial stands
// the flyer over the whole window for `flyerSeconds` or until clicked (or Escape), with the
// game in the background meanwhile, as behind an advertisement's activity on a phone.
#include <functional>
#include <string>

#include "engine/platform/headless.h"

namespace engine {

class Application;
class DriverHost;

struct WindowOptions {
  // Data directory, assets, seed, device clock, HTTP timeout and Java host class, as the
  // command line gives them to either platform.
  LaunchOptions services;
  std::string title;  // the application's name
  // Window size in screen points; the frame is the window's drawable size in pixels. A size
  // larger than the screen's usable area shrinks to the largest that fits, same shape.
  int width = 480;
  int height = 960;
  // The longest time a frame is given (a stall must not make the game jump).
  double maxFrameSeconds = 0.1;
  // The size is in pixels of a browser's canvas (the viewport at the device's pixel ratio,
  // which the page scales to the viewport): no high-density scaling of SDL's, no fitting to
  // the screen, and resizing only through WindowSession::resizeTo.
  bool canvasPixels = false;
  // 0: every frame is one step of the measured time. More: the game moves in steps of this
  // many seconds, as many whole ones as the measured time holds (the browser's animation
  // frames).
  double fixedStep = 0;
  // The interstitial's picture (an asset path; "" or a missing file: a dark window) and how
  // long it stands at most, in seconds of real time.
  std::string flyerImage;
  double flyerSeconds = 5;
  // Runs once the application has launched (for example to prepare a save).
  std::function<void()> afterLaunch;
  // Runs after every frame, before it is shown; returning false closes the window.
  std::function<bool()> afterFrame;
  // Remote control: JSON lines on stdin, answers on stdout (see control.h). `host` answers
  // "state" (without it only the scene's absence is told).
  bool control = false;
  DriverHost* host = nullptr;
};

// The largest size of the same shape as (width, height) that fits (maxWidth, maxHeight);
// (width, height) itself when it fits, or when the limits are not known (0 or less).
void fitWindowSize(int& width, int& height, int maxWidth, int maxHeight);

// The window's title: the game's, and a warning while progress is not being saved (a
// read-only save, or one another program holds).
std::string windowTitle(const std::string& title, bool saving);

// Whether a window can open: SDL's video starts with a driver that shows something (not the
// dummy or off-screen one). When not, the failure says why.
Status windowAvailable();

// Opens the window, prepares the director, launches the application and runs until the
// window closes. Returns the exit code (1 when the window cannot be made, 2 when the data
// folder is in use by another running game).
int runWindow(Application& app, const WindowOptions& options);

}  // namespace engine
