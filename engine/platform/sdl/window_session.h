#pragma once
// The desktop window's session, shared by its three files: window.cpp (opening, the loop,
// the game area, the title), window_events.cpp (SDL's events as touches, keys and lifecycle
// calls; the flyer; F12's screenshots) and window_control.cpp (the remote-control lines).
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/touch.h"
#include "engine/core/types.h"
#include "engine/platform/sdl/control.h"
#include "engine/platform/sdl/renderer.h"
#include "engine/platform/sdl/window.h"
#include "engine/services/java_bridge.h"

namespace engine {

class Application;
class Director;

namespace window_impl {

inline constexpr const char* kTag = "window";
// While the loop is stopped (in the background) the window redraws and looks at its events
// this often, in milliseconds.
inline constexpr Uint32 kStoppedWaitMs = 100;
// While the flyer stands, the same (its time is measured to this much).
inline constexpr Uint32 kFlyerWaitMs = 50;
// Window sizes outside this range (in points) fall back to the default.
inline constexpr int kMinSide = 64;
inline constexpr int kMaxSide = 8192;
// Decoded pictures the window keeps (SdlRenderer::setTextureBudget).
inline constexpr size_t kWindowTextureBudget = size_t{32} << 20;
// The same on a browser's canvas, whose pictures may be kept larger than decoded.
inline constexpr size_t kCanvasTextureBudget = size_t{64} << 20;

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// The folder (in the writable directory) and the name pattern of F12's screenshots.
inline constexpr const char* kShotFolder = "screenshots";
inline constexpr const char* kShotPrefix = "screenshot-";

class WindowSession {
 public:
  WindowSession(Application& app, const WindowOptions& options)
      : app_(app), options_(options), d_(Director::getInstance()) {}

  ~WindowSession();

  bool open();

  // SDL's software renderer drawing into the window's own framebuffer (shared memory on X11),
  // with the frame loop pacing itself: no GL library is loaded. Mesa's alone keeps some 60 MB
  // resident, a third of the game, and the frame is drawn by our software path anyway (the
  // same one as headless captures, well within a frame at the window's sizes). Where the
  // video driver has no framebuffer of its own (SDL's Wayland), or SDL_RENDER_DRIVER names a
  // renderer, SDL's own choice is taken: accelerated with vsync, else software.
  SDL_Renderer* createRenderer();

  // The desktop's loop: frames until the window closes, each paced or waiting as frame()
  // says.
  int run();

  // How a frame ended: shown (the next one is due after the frame interval), the flyer
  // standing or the game stopped (the next when something happens, or a moment later), or the
  // window closing.
  enum class FrameEnd { shown, flyer, stopped, quit };

  // The services prepared, the application launched; 0, or the exit code when it cannot.
  int start();
  // One frame: events, the game's step(s), drawing. Never waits.
  FrameEnd frame();
  // The application leaves, the save is flushed, the host and renderer are let go.
  void finish();
  bool quitting() const { return quit_; }
  // After a wait (stopped, or the flyer standing): the time waited is no game time.
  void resumeClock() { last_ = SDL_GetPerformanceCounter(); }

  // The page (a browser's tab) hidden and shown again: the game goes to the background at
  // once, not at the next frame, which a hidden page may never get.
  void pageHidden();
  void pageShown();

  // The page's canvas resized (WindowOptions::canvasPixels): the window takes the new size
  // and the game its area in it.
  void resizeTo(int width, int height) {
    if (width >= kMinSide && height >= kMinSide && width <= kMaxSide && height <= kMaxSide)
      SDL_SetWindowSize(window_, width, height);
  }

  // A scene point to window coordinates (the inverse of mousePixels; CSS pixels of the page
  // in a browser).
  SDL_Point windowPoint(Vec2 scene) const;

 private:
  // The game's time for a frame of `dt` seconds: one step of dt, or whole fixed steps
  // (WindowOptions::fixedStep). False when the director is stopped.
  bool advance(double dt);

  // The answer to the host activity's calls (desktop_host.h; the browser's in web/).
  std::unique_ptr<JavaBridge> makeHost();

  // The drawable size in pixels (larger than the window's points on a high-density screen).
  Size outputSize() const;

  // The game keeps the shape it was laid out for at launch: after a resize it fills the
  // largest centred rectangle of that shape, and the view's frame is that rectangle.
  void fitGameArea();

  // The title says so while the save is not written (a flush may make it writable again).
  void showSavingInTitle();

  bool minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

  // Sleeps out the rest of the director's frame interval (vsync usually has done it already).
  void pace(Uint64 frameStart, double frequency) const;

  void pollEvents();

  static double secondsSince(Uint64 counter);

  // How long the flyer stands at most (a time that is no number of seconds: the default).
  double flyerSeconds() const;

  // The flyer stands over the game, which goes to the background meanwhile.
  void standFlyer();

  void takeFlyerDown();

  // The flyer across the window's width, centred (the renderer clears the rest to black).
  void drawFlyer();

  void windowEvent(const SDL_WindowEvent& w);

  void toBackground();

  void toForeground();

  // A press that was going on when the game left the screen never ends on anything.
  void cancelTouches();

  // Drawable pixels per window point, across and down (1 where the window has no size).
  Vec2 pixelsPerPoint() const {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size out = outputSize();
    return {ww > 0 ? out.width / static_cast<float>(ww) : 1.0f,
            wh > 0 ? out.height / static_cast<float>(wh) : 1.0f};
  }

  // Window coordinates (points) to pixels of the game's area.
  Vec2 mousePixels(int x, int y) const {
    const Vec2 scale = pixelsPerPoint();
    return inArea({static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y});
  }

  Vec2 inArea(Vec2 drawable) const {
    return {drawable.x - static_cast<float>(area_.x), drawable.y - static_cast<float>(area_.y)};
  }

  void finger(const SDL_TouchFingerEvent& f);

  // The lowest touch id that neither the mouse nor another finger holds.
  int freeTouchId() const;

  void touch(TouchPhase phase, int id, Vec2 pixels);

  // F12: the next frame as screenshots/screenshot-NNNN.png in the writable directory.
  void screenshot();

  // --- remote control ------------------------------------------------------------------

  static void answer(const ojson& a);
  static void fail(const std::string& why) { answer(ojson{{"ok", false}, {"error", why}}); }

  void pushMouse(Uint32 type, SDL_Point at) const;

  void pushKey(SDL_Keycode key) const;

  static bool finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

  // One line of remote control (null: the input ended, which closes the window).
  void controlLine(const std::string* line);

  static constexpr int kMouseTouch = 0;

  Application& app_;
  const WindowOptions& options_;
  Director& d_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  Uint64 last_ = 0;
  double frequency_ = 1;  // performance counter ticks a second
  double maxDt_ = 0.1;    // the longest frame, seconds
  double stepDebt_ = 0;   // game time measured and not yet stepped (fixed steps)
  float aspect_ = 1;      // the game area's height over its width, from launch
  SDL_Rect area_{0, 0, 0, 0};
  bool quit_ = false;
  bool background_ = false;  // the application was told it is in the background
  bool away_ = false;        // the window is minimised, hidden or has lost the focus
  bool hadFocus_ = false;
  bool titleSaving_ = true;  // the title as the window was made: no warning
  bool mouseDown_ = false;
  Vec2 lastPoint_;
  std::map<SDL_FingerID, int> fingers_;
  int nextShot_ = 0;           // F12's next screenshot number (0: not looked up yet)
  bool flyerAsked_ = false;    // the game asked for an interstitial during a frame
  bool flyerUp_ = false;       // the flyer stands (the game is in the background)
  bool flyerClicked_ = false;  // a click or the back key, to take it down
  Uint64 flyerStart_ = 0;
  std::unique_ptr<Scene> flyerScene_;
  ControlReader control_;
};

}  // namespace window_impl
}  // namespace engine
